// Where the page's frame goes: a Chromium trace of the heavy scene's frames (one look),
// summed by event over the main thread and the compositor, the largest first.
//   node bench/page-profile.mjs [--bare] [--frames 120] [--gpu] [--module-dir dir] [--js]
// (--gpu: on Chromium's GPU path, emulated in software, as the frame goals measure it;
// --module-dir: an earlier build's bench_page.* in place of the one just built; --js: the page's
// own functions and the canvas's methods by their sampled self time as well)
import { chromium } from 'playwright-core';

import { BROWSER_ARGS, openBenchPage, option } from './page-bench.mjs';
import { launchBrowser, startServer } from '../tests/browser/harness.mjs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// Chromium's GPU path emulated in software: the raster then runs off the page's thread.
export const GPU_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--enable-gpu-rasterization', '--enable-accelerated-2d-canvas'];

// The browser for a profile or a goal: without a GPU, or on the GPU path.
export async function launchFor(gpu) {
  if (!gpu) return launchBrowser(BROWSER_ARGS);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...GPU_ARGS, ...BROWSER_ARGS],
  });
  return { browser, close: () => browser.close() };
}

// Self time per function of a CPU profile (the DevTools protocol's), in microseconds, the
// largest first: "name (url:line)" -> us.
export function profileSelfTimes(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const dt = profile.timeDeltas;
  for (let k = 0; k < profile.samples.length; k++) {
    const f = byId.get(profile.samples[k]).callFrame;
    const name = `${f.functionName || '(anonymous)'}${f.url ? ` (${path.basename(f.url)}:${f.lineNumber + 1})` : ''}`;
    self.set(name, (self.get(name) || 0) + (dt[k + 1] ?? 0));
  }
  return [...self].sort((a, b) => b[1] - a[1]);
}


// Self time per event name and thread of a Chromium trace, in microseconds: a complete
// event's duration less its children's. Gives "thread name (pid:tid)" -> { total, busy, cpu, self:
// Map name -> us }, `busy` the union of the thread's events, `cpu` the processor time of its
// outermost events (which leaves out the waits of a loaded machine); only the events inside
// `window` (trace microseconds) count.
export function selfTimes(trace, window = [-Infinity, Infinity]) {
  const events = (trace.traceEvents || trace).filter((e) => e.ph === 'M' || (e.ts >= window[0] && e.ts + (e.dur || 0) <= window[1]));
  const threads = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  }
  const byThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    // threads of the same name in several processes kept apart: their events overlap
    const id = `${e.pid}:${e.tid}`;
    const t = threads.has(id) ? `${threads.get(id)} (${id})` : id;
    if (!byThread.has(t)) byThread.set(t, []);
    byThread.get(t).push(e);
  }
  const out = new Map();
  for (const [thread, list] of byThread) {
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const self = new Map();
    const stack = [];
    let cpu = 0;
    for (const e of list) {
      while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
      if (!stack.length) cpu += e.tdur || 0;
      if (stack.length) {
        const parent = stack[stack.length - 1];
        self.set(parent.name, (self.get(parent.name) || 0) - e.dur);
      }
      self.set(e.name, (self.get(e.name) || 0) + e.dur);
      stack.push(e);
    }
    const total = [...self.values()].reduce((a, b) => a + Math.max(0, b), 0);
    // the time the thread was busy at all: the union of its events
    let busy = 0, end = -Infinity;
    for (const e of list) {
      busy += Math.max(0, e.ts + e.dur - Math.max(e.ts, end));
      end = Math.max(end, e.ts + e.dur);
    }
    out.set(thread, { total, busy, cpu, self });
  }
  return out;
}

// Prints each thread's time a frame (threads under 0.2 ms a frame left out) and its largest
// events by self time.
export function printThreads(trace, frames, top = 12) {
  for (const [thread, { total, busy, cpu, self }] of selfTimes(trace)) {
    if (total < frames * 200) continue;
    const ms = (us) => (us / frames / 1000).toFixed(2);
    console.log(`== ${thread}: ${ms(total)} ms a frame, busy ${ms(busy)} (processor ${ms(cpu)} ms)`);
    for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, top))
      console.log(`  ${(us / frames / 1000).toFixed(3).padStart(8)} ms  ${name}`);
  }
}

async function main() {
  const args = process.argv.slice(2);
  const bare = args.includes('--bare');
  const fi = args.indexOf('--frames');
  const frames = fi >= 0 ? Number(args[fi + 1]) : 120;
  const gpu = args.includes('--gpu');
  const js = args.includes('--js');
  const moduleDir = option('--module-dir', '');

  const server = await startServer();
  const chrome = await launchFor(gpu);
  try {
    const { page, context } = await openBenchPage(chrome.browser, server.url, moduleDir);
    await page.evaluate((bare) => {
      const b = window.bench;
      b._bench_look(bare ? 0 : 1, bare ? 0 : 1);
      b._bench_stage(500, 300, 240, 60);
    }, bare);
    const run = (frames) => page.evaluate((frames) => new Promise((resolve) => {
      const b = window.bench;
      let n = 0;
      const tick = (now) => {
        if (n >= frames) return resolve();
        b._bench_top_up(n + 1);
        b._bench_update(1 / 60);
        b._bench_record(now / 1000);
        b._bench_replay();
        n++;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }), frames);
    // the first frames make the sprites and, on the GPU path, compile shaders
    await run(20);
    if (js) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
      await cdp.send('Profiler.start');
      await run(frames);
      const { profile } = await cdp.send('Profiler.stop');
      console.log(`== JavaScript, self time by function`);
      for (const [name, us] of profileSelfTimes(profile).slice(0, 25))
        console.log(`  ${(us / frames / 1000).toFixed(3).padStart(8)} ms  ${name}`);
    }
    await chrome.browser.startTracing(page, {
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu', 'v8', 'toplevel'],
    });
    await run(frames);
    const trace = JSON.parse((await chrome.browser.stopTracing()).toString());
    printThreads(trace, frames);
    await context.close();
  } finally {
    await chrome.close();
    server.stop();
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
