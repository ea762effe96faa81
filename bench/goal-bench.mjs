// The frame's goals that the page benchmark's timings leave out, for one build: the canvas
// calls a frame of the heavy scene (500 enemies, full look), the page's main thread a frame on
// Chromium's GPU path (emulated in software: the raster then runs off the page's thread) at the
// same scene, and an ordinary run (floor 1, the spawner's own crowd) in headless Chromium, the
// player standing still, then steered around the floor (its median frame and 95th percentile).
//   node bench/goal-bench.mjs [--frames 120] [--seconds 8] [--steer-seconds 30] [--module-dir dir]
// (--module-dir: the modules of an earlier build, bench_page.* and game.*, in place of those
// just built) prints one JSON object.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { BROWSER_ARGS, median, openBenchPage, option } from './page-bench.mjs';
import { launchFor, selfTimes } from './page-profile.mjs';
import { measureRun } from './run-bench.mjs';
import { launchBrowser, startServer } from '../tests/browser/harness.mjs';

// Installed before the page's own scripts, so that whatever the replay keeps of the canvas's
// methods is counted too: every method call and every property set on a 2D context or a
// gradient, while `window.__countCalls` is on.
function installCallCounter() {
  window.__calls = 0;
  window.__countCalls = false;
  for (const proto of [CanvasRenderingContext2D.prototype, CanvasGradient.prototype]) {
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (name === 'constructor') continue;
      if (typeof d.value === 'function') {
        const f = d.value;
        proto[name] = function (...a) {
          if (window.__countCalls) window.__calls++;
          return f.apply(this, a);
        };
      } else if (d.set) {
        const set = d.set;
        Object.defineProperty(proto, name, {
          ...d,
          set(v) {
            if (window.__countCalls) window.__calls++;
            set.call(this, v);
          },
        });
      }
    }
  }
}

// The heavy scene's frames, drawn in animation frames, until `frames` are measured or `seconds`
// are over; answers the calls of each measured frame's replay.
function heavyFrames({ frames, warmup, seconds = 60 }) {
  const b = window.bench;
  b._bench_look(1, 1);
  b._bench_stage(500, 300, 240, 60);
  const until = performance.now() + seconds * 1000;
  performance.mark('kl-frames-start');
  return new Promise((resolve) => {
    const counts = [];
    let n = 0;
    const tick = () => {
      if (n >= warmup + frames || performance.now() > until) {
        performance.mark('kl-frames-end');
        return resolve(counts);
      }
      b._bench_top_up(n + 1);
      b._bench_update(1 / 60);
      b._bench_record(10 + n / 60);
      window.__calls = 0;
      window.__countCalls = true;
      b._bench_replay();
      window.__countCalls = false;
      if (n >= warmup) counts.push(window.__calls);
      // each frame's start, for a trace to tell the frames apart
      performance.mark('kl-frame');
      n++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

export async function countCalls(browser, baseUrl, moduleDir, frames = 30) {
  const { page, context, errors } = await openBenchPage(browser, baseUrl, moduleDir, installCallCounter);
  try {
    const counts = await page.evaluate(heavyFrames, { frames, warmup: 10 });
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    return median(counts);
  } finally {
    await context.close();
  }
}

// A frame held this long is the GPU process's doing: SwiftShader compiling the shaders of a kind
// of drawing it meets for the first time (ANGLE's worker tasks), its own main thread blocked
// meanwhile, and the page's BeginMainFrame waiting on it.
const HELD_MS = 100;

// The page's main thread's top-level tasks by the frame they start in (between two frame marks):
// each frame's busy and processor time, in microseconds.
function mainThreadFrames(trace, thread) {
  const events = trace.traceEvents || trace;
  const marks = events.filter((e) => e.name === 'kl-frame').map((e) => e.ts).sort((a, b) => a - b);
  const [pid, tid] = thread.match(/\((\d+):(\d+)\)/).slice(1).map(Number);
  const tasks = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.dur).sort((a, b) => a.ts - b.ts);
  const frames = [];
  let t = 0, end = -Infinity;
  for (let k = 1; k < marks.length; k++) {
    const frame = { wall: marks[k] - marks[k - 1], busy: 0, cpu: 0 };
    for (; t < tasks.length && tasks[t].ts < marks[k]; t++) {
      const e = tasks[t];
      // top-level tasks only: one nested in another is counted with it
      if (e.ts < end || e.ts < marks[k - 1]) continue;
      frame.busy += e.dur;
      frame.cpu += e.tdur || 0;
      end = e.ts + e.dur;
    }
    frames.push(frame);
  }
  return frames;
}

// The page's main thread (Chromium's renderer main thread, all of its tasks) per frame, from a
// trace of the heavy scene's frames; the frame itself beside it. The means count the frames the
// GPU process held; the medians are a frame as it usually runs, and the held frames are counted.
export async function gpuMainThread(baseUrl, moduleDir, frames) {
  const { browser } = await launchFor(true);
  try {
    const { page, context } = await openBenchPage(browser, baseUrl, moduleDir);
    // a few frames first: the first ones compile shaders and fill caches
    await page.evaluate(heavyFrames, { frames: 20, warmup: 0, seconds: 20 });
    // the tasks alone tell how busy the thread was; finer categories overflow a string on a quick machine
    await browser.startTracing(page, { categories: ['toplevel', 'blink.user_timing'] });
    const drawn = (await page.evaluate(heavyFrames, { frames, warmup: 0, seconds: 60 })).length;
    const trace = JSON.parse((await browser.stopTracing()).toString());
    // the frames alone, between the page's two marks
    const at = (name) => (trace.traceEvents || trace).find((e) => e.name === name).ts;
    const window = [at('kl-frames-start'), at('kl-frames-end')];
    let main = 0, cpu = 0, thread = '';
    for (const [name, { busy, cpu: c }] of selfTimes(trace, window)) {
      if (name.startsWith('CrRendererMain ') && busy > main) [main, cpu, thread] = [busy, c, name];
    }
    const each = thread ? mainThreadFrames(trace, thread) : [];
    await context.close();
    const ms = (us) => us / 1000;
    // the processor time beside it: on a loaded machine the thread's busy time counts its waits too
    return {
      mainThread: ms(main) / drawn,
      mainThreadCpu: ms(cpu) / drawn,
      frame: ms(window[1] - window[0]) / drawn,
      frames: drawn,
      median: {
        mainThread: ms(median(each.map((f) => f.busy))),
        mainThreadCpu: ms(median(each.map((f) => f.cpu))),
        frame: ms(median(each.map((f) => f.wall))),
      },
      held: each.filter((f) => ms(f.wall) > HELD_MS).length,
      longest: ms(Math.max(0, ...each.map((f) => f.wall))),
    };
  } finally {
    await browser.close();
  }
}

async function main() {
  const opt = option;
  const frames = Number(opt('--frames', '30'));  // the traced frames: a longer trace outgrows a JS string
  const seconds = Number(opt('--seconds', '8'));
  const steerSeconds = Number(opt('--steer-seconds', '30'));
  const moduleDir = opt('--module-dir', '');
  const server = await startServer();
  try {
    const chrome = await launchBrowser(BROWSER_ARGS);
    let calls, run, steered;
    try {
      calls = await countCalls(chrome.browser, server.url, moduleDir);
      run = await measureRun(chrome.browser, server.url, { moduleDir, seconds });
      steered = await measureRun(chrome.browser, server.url, { moduleDir, seconds: steerSeconds, steer: true });
    } finally {
      await chrome.close();
    }
    const gpu = await gpuMainThread(server.url, moduleDir, frames);
    console.log(JSON.stringify({ calls, gpu, run, steered }));
  } finally {
    server.stop();
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(err);
    process.exit(1);
  });
}
