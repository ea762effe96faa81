// Where the page's main thread waits on Chromium's GPU path at the heavy scene: a trace of a few
// frames with the GPU client's events, the main thread's busy and processor time, the GPU
// client's calls by name and time, and per frame the canvases drawn from and the canvases made.
// The kernel's own count of the page's main thread (run, and ready but not run) tells a wait on
// the GPU from a core shared with the GPU process's raised threads.
//   node bench/gpu-waits.mjs [--frames 10] [--module-dir dir] [--runs 3] [--top 14]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

import { markedFrames, openBenchPage, option } from './page-bench.mjs';
import { launchFor, selfTimes } from './page-profile.mjs';
import { startServer } from '../tests/browser/harness.mjs';

// wraps the canvas calls that tell what a frame draws from and makes
function countSources() {
  const seen = { sources: new Set(), targets: new Set(), made: 0, sized: 0 };
  const create = Document.prototype.createElement;
  Document.prototype.createElement = function (name, ...rest) {
    if (String(name).toLowerCase() === 'canvas') seen.made++;
    return create.call(this, name, ...rest);
  };
  // a canvas made or given back and taken again is sized
  const width = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, 'width');
  Object.defineProperty(HTMLCanvasElement.prototype, 'width', {
    get: width.get,
    set(v) {
      seen.sized++;
      width.set.call(this, v);
    },
  });
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function (src, ...rest) {
    seen.sources.add(src);
    seen.targets.add(this.canvas);
    return draw.call(this, src, ...rest);
  };
  for (const name of ['fill', 'stroke', 'fillRect', 'clearRect', 'fillText', 'strokeText']) {
    const f = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...a) {
      seen.targets.add(this.canvas);
      return f.apply(this, a);
    };
  }
  window.klSeen = seen;
}

// per frame, replayed on its own: the canvases and still images drawn from, their pixels, and
// the canvases made
function sourcesOfFrames(n) {
  const b = window.bench, seen = window.klSeen;
  const out = [];
  for (let k = 0; k < n; k++) {
    b._bench_top_up(k + 1);
    b._bench_update(1 / 60);
    b._bench_record(20 + k / 60);
    seen.sources.clear();
    seen.targets.clear();
    seen.made = 0;
    seen.sized = 0;
    b._bench_replay();
    let canvases = 0, bitmaps = 0, area = 0;
    for (const s of seen.sources) {
      if (s instanceof HTMLCanvasElement) { canvases++; area += s.width * s.height; } else bitmaps++;
    }
    const both = [...seen.targets].filter((t) => seen.sources.has(t)).map((t) => `${t.width}x${t.height}`);
    out.push(`drawn on ${seen.targets.size} (${both.join(',')} also drawn from) ${canvases}c/${bitmaps}b/${(area / 1e6).toFixed(2)}Mpx/${seen.made}new/${seen.sized}sized`);
  }
  return out.join('\n    ');
}

// The busiest threads of the browser's processes (this script's descendants) with their nice
// values: a thread's share of a core it shares goes by them, and the GPU process's main and
// compositor threads run raised, above the page's main thread.
function descendants() {
  const ps = (...args) => execFileSync('ps', args, { encoding: 'utf8' });
  const parents = ps('-e', '-o', 'pid=,ppid=').trim().split('\n').map((l) => l.trim().split(/\s+/).map(Number));
  const mine = new Set([process.pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, ppid] of parents) if (mine.has(ppid) && !mine.has(pid)) mine.add(pid), grown = true;
  }
  mine.delete(process.pid);
  return [...mine];
}

// Of each of the browser's processes, its main thread's processor time and the time it stood
// ready to run while another thread had the core (the kernel's schedstat), in nanoseconds.
function mainThreadSchedule() {
  const out = new Map();
  for (const pid of descendants()) {
    try {
      const [run, ready] = readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').trim().split(/\s+/).map(Number);
      out.set(pid, { run, ready });
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

function threadPriorities() {
  const ps = (...args) => execFileSync('ps', args, { encoding: 'utf8' });
  const rows = [];
  for (const pid of descendants()) {
    try {
      const type = (execFileSync('cat', [`/proc/${pid}/cmdline`], { encoding: 'utf8' }).match(/--type=([a-z-]+)/) || [])[1] || 'browser';
      for (const l of ps('-L', '-o', 'ni=,pcpu=,comm=', '-p', String(pid)).trim().split('\n')) {
        const [ni, cpu, ...name] = l.trim().split(/\s+/);
        if (Number(cpu) >= 5) rows.push({ type, ni: Number(ni), cpu: Number(cpu), name: name.join(' ') });
      }
    } catch {
      // gone meanwhile
    }
  }
  return rows.sort((a, b) => b.cpu - a.cpu).map((r) => `${r.name}@${r.type} nice ${r.ni} ${r.cpu}%`).join(', ');
}

const frames = Number(option('--frames', '10'));
const runs = Number(option('--runs', '3'));
const moduleDir = option('--module-dir', '');
const server = await startServer();
try {
  for (let r = 0; r < runs; r++) {
    const { browser, close } = await launchFor(true);
    try {
      const { page } = await openBenchPage(browser, server.url, moduleDir, countSources);
      await page.evaluate(() => {
        window.bench._bench_look(1, 1);
        window.bench._bench_stage(500, 300, 240, 60);
      });
      await page.evaluate(markedFrames, 30);
      await browser.startTracing(page, { categories: ['toplevel', 'blink.user_timing', 'gpu', 'cc', 'disabled-by-default-gpu.service'] });
      const before = mainThreadSchedule();
      await page.evaluate(markedFrames, frames);
      const after = mainThreadSchedule();
      // the page's main thread: the one that ran the most meanwhile
      let sched = { run: 0, ready: 0 };
      for (const [pid, a] of after) {
        const b = before.get(pid);
        if (b && a.run - b.run > sched.run) sched = { run: a.run - b.run, ready: a.ready - b.ready };
      }
      const trace = JSON.parse((await browser.stopTracing()).toString());
      const priorities = threadPriorities();
      const ev = trace.traceEvents || trace;
      const at = (name) => ev.filter((e) => e.name === name).at(-1).ts;
      const win = [at('kl-frames-start'), at('kl-frames-end')];
      let main = null;
      const threads = [...selfTimes(trace, win)];
      const processes = new Map(ev.filter((e) => e.ph === 'M' && e.name === 'process_name').map((e) => [String(e.pid), e.args.name]));
      const procOf = (n) => processes.get(n.match(/\((\d+):/)?.[1]) || '?';
      // the other threads' processor time: what runs beside the main thread
      console.log('  threads by processor time a frame:', threads.sort((a, b) => b[1].cpu - a[1].cpu).slice(0, 8)
        .map(([n, t]) => `${n.replace(/ \(.*\)/, '')}@${procOf(n)} ${(t.cpu / frames / 1000).toFixed(1)}/${(t.busy / frames / 1000).toFixed(1)}`).join(', '));
      for (const [thread, t] of threads)
        if (thread.startsWith('CrRendererMain ') && (!main || t.busy > main[1].busy)) main = [thread, t];
      const [name, t] = main;
      console.log(`  the page's main thread by the kernel: ran ${(sched.run / frames / 1e6).toFixed(2)} ms, stood ready while others ran ${(sched.ready / frames / 1e6).toFixed(2)} ms a frame`);
      console.log(`  the browser's busiest threads (processor share over their lives): ${priorities}`);
      console.log(`run ${r}: main thread busy ${(t.busy / frames / 1000).toFixed(2)} ms, cpu ${(t.cpu / frames / 1000).toFixed(2)} ms a frame`);
      const self = [...t.self].sort((a, b) => b[1] - a[1]).slice(0, 18);
      for (const [n, us] of self) console.log(`  ${(us / frames / 1000).toFixed(3).padStart(8)} ms  ${n}`);
      // the calls of the GPU client on the main thread, with their counts
      const [pid, tid] = name.match(/\((\d+):(\d+)\)/).slice(1).map(Number);
      const byName = new Map();
      for (const e of ev) {
        if (e.pid !== pid || e.tid !== tid || e.ph !== 'X' || e.ts < win[0] || e.ts > win[1]) continue;
        const k = byName.get(e.name) || { n: 0, us: 0, cpu: 0 };
        k.n++;
        k.us += e.dur || 0;
        k.cpu += e.tdur || 0;
        byName.set(e.name, k);
      }
      // wall time beside processor time: the difference is the wait
      for (const [n, k] of [...byName].sort((a, b) => (b[1].us - b[1].cpu) - (a[1].us - a[1].cpu)).slice(0, Number(option('--top', '14'))))
        console.log(`  ${(k.n / frames).toFixed(1).padStart(6)}/frame ${(k.us / frames / 1000).toFixed(3).padStart(8)} ms wall ${(k.cpu / frames / 1000).toFixed(3).padStart(8)} ms cpu  ${n}`);
      console.log('  drawn from, a frame:', await page.evaluate(sourcesOfFrames, 8));
    } finally {
      await close();
    }
  }
} finally {
  server.stop();
}
