// The page benchmark keeps working: a few frames of each look and of each crowd give figures
// (their size is the benchmark's business, never the test's), and while the run plays no element with a
// backdrop filter stands over the canvas.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { countCalls } from '../../bench/goal-bench.mjs';
import {
  BROWSER_ARGS, GROWTH_ENEMIES, measureLooks, openBenchPage, processTimes, timeAFrame,
} from '../../bench/page-bench.mjs';
import { measureRun } from '../../bench/run-bench.mjs';
import { useBrowser } from './harness.mjs';

const suite = useBrowser({ args: BROWSER_ARGS });

test('the heavy scene runs in the page and gives every figure', async () => {
  const { page, context, errors } = await openBenchPage(suite.chrome.browser, suite.server.url);
  const result = await measureLooks(page, 3, 1, 2);
  const figure = (v, what) => assert.ok(Number.isFinite(v) && v >= 0, `${what}: ${v}`);
  for (const look of ['full', 'bare']) {
    for (const key of ['update', 'record', 'replay', 'frame']) figure(result[look][key], `${look} ${key}`);
    figure(result[look].driver.update, `${look} driver update`);
    figure(result[look].driver.record, `${look} driver record`);
    assert.ok(Number.isFinite(result[look].browser), `${look} browser share: ${result[look].browser}`);
    // the module's own clock sees its work from the inside of the driver's
    assert.ok(result[look].update <= result[look].driver.update, `${look} update within the call`);
    assert.ok(result[look].record <= result[look].driver.record, `${look} record within the call`);
  }
  for (const look of ['full', 'bare']) {
    figure(result.alone[look].update, `${look} update alone`);
    figure(result.alone[look].record, `${look} record alone`);
  }
  assert.deepEqual(Object.keys(result.growth).map(Number), GROWTH_ENEMIES);
  for (const n of GROWTH_ENEMIES) figure(result.growth[n], `update at ${n} enemies`);
  assert.ok(result.memoryBytes > 0 && result.heapTopBytes > 0);
  assert.ok(result.heapTopBytes <= result.memoryBytes);
  assert.deepEqual(errors, []);
  await context.close();
});

test('no element with a backdrop filter lies over the canvas during a run', async () => {
  const { page, context, errors } = await openBenchPage(suite.chrome.browser, suite.server.url);
  await page.evaluate(() => window.bench._bench_stage(20, 10, 20, 5));
  const blurred = await page.evaluate(() => {
    const out = [];
    for (const el of document.querySelectorAll('body *')) {
      const style = getComputedStyle(el);
      const filter = style.backdropFilter || style.webkitBackdropFilter || 'none';
      const box = el.getBoundingClientRect();
      if (filter !== 'none' && box.width > 0 && box.height > 0 && style.visibility !== 'hidden') {
        out.push(`${el.tagName.toLowerCase()}#${el.id}.${el.className}`);
      }
    }
    return out;
  });
  assert.deepEqual(blurred, []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the goal benchmark counts the replay\'s canvas calls and times an ordinary run of floor 1', async () => {
  const calls = await countCalls(suite.chrome.browser, suite.server.url, '', 3);
  // the heavy scene draws hundreds of figures: each one at least one call
  assert.ok(Number.isInteger(calls) && calls > 500, `calls a frame: ${calls}`);
  // a style sheet for the timed frames reaches the page: its one rule is taken, the one with no valid selector is not
  const run = await measureRun(suite.chrome.browser, suite.server.url, {
    warmupSeconds: 0.5, seconds: 1, style: '#hud { text-shadow: none !important; } %% { color: red; }',
  });
  assert.ok(run.frames > 0 && run.frame > 0 && run.fps > 0, JSON.stringify(run));
  assert.equal(run.styleRules, 1, JSON.stringify(run));
  assert.equal(run.floor, 1);
  assert.equal(run.state, 'running');
  // the frames the display compositor drew in the window, from a trace: as many as the screen
  // showed, never more than a frame each millisecond
  const drawn = await measureRun(suite.chrome.browser, suite.server.url, { warmupSeconds: 0.5, seconds: 1, drawn: true });
  assert.ok(drawn.drawn && drawn.drawn.frames > 0 && drawn.drawn.fps > 0 && drawn.drawn.fps < 1000, JSON.stringify(drawn));
  assert.ok(drawn.drawn.drawMs > 0, JSON.stringify(drawn));
  assert.equal(run.drawn, undefined);
  // steered, the player walks (first up, then up and right); the slowest twentieth of the
  // frames is never faster than the median one
  const steered = await measureRun(suite.chrome.browser, suite.server.url, { warmupSeconds: 2, seconds: 1, steer: true });
  assert.ok(steered.steered && steered.p95 >= steered.frame && steered.frame > 0, JSON.stringify(steered));
  assert.ok(steered.playerX > 20, JSON.stringify(steered));
  assert.equal(run.steered, false);
});

test('the web view\'s processor time a frame is read over the measured window alone', () => {
  // each sample: its moment and, by process id, the name, whole time and main thread's time
  const at = (ms, processes) => ({ at: ms, times: Object.fromEntries(processes.map(([pid, name, all, main = all]) => [pid, { name, all, main }])) });
  const web = (all, main) => [11, 'WebKitWebProces', all, main];
  const view = (all) => [10, 'kl_webview_benc', all];
  // samples 200 ms apart; what was spent before and after the window is not counted
  const steady = [
    at(0, [web(0, 0), view(0)]), at(1000, [web(500, 400), view(50)]), at(1200, [web(600, 480), view(60)]),
    at(3200, [web(1600, 1280), view(160)]), at(3400, [web(5000, 5000), view(900)]),
  ];
  const cases = [
    { what: 'the window between two samples: their difference, over its frames', samples: steady,
      span: { from: 1000, to: 3200, frames: 20 }, webProcess: 55, webProcessMain: 44, view: 5.5 },
    { what: 'inside the samples\' span: the rate between them, over the window\'s length alone', samples: steady,
      span: { from: 1100, to: 3100, frames: 10 }, webProcess: 100, webProcessMain: 80, view: 10 },
    { what: 'a second web process started meanwhile counts from nothing, beside the first',
      samples: [at(1000, [web(500, 400), view(50)]), at(3200, [web(1600, 1280), [12, 'WebKitWebProces', 220, 200], view(160)])],
      span: { from: 1000, to: 3200, frames: 20 }, webProcess: 66, webProcessMain: 54, view: 5.5 },
    { what: 'a web process gone by the last sample (the web view shutting down) has no figure, never a negative one',
      samples: [at(1000, [web(500, 400), view(50)]), at(3200, [view(160)])],
      span: { from: 1000, to: 3200, frames: 20 }, webProcess: null, webProcessMain: null, view: 5.5 },
    { what: 'a web process in place of another, under the same name: the one that ended leaves no figure',
      samples: [at(1000, [web(500, 400), view(50)]), at(3200, [[12, 'WebKitWebProces', 100, 90], view(160)])],
      span: { from: 1000, to: 3200, frames: 20 }, webProcess: null, webProcessMain: null, view: 5.5 },
  ];
  for (const c of cases) {
    const got = timeAFrame(c.samples, c.span);
    assert.equal(got.webProcess, c.webProcess, c.what);
    assert.equal(got.webProcessMain, c.webProcessMain, c.what);
    assert.equal(got.window, c.view, c.what);
  }
  // a window the samples do not enclose, or one without frames, gives no figure
  assert.equal(timeAFrame(steady, { from: 3300, to: 3500, frames: 5 }), null);
  assert.equal(timeAFrame(steady, { from: 1000, to: 3200, frames: 0 }), null);
});

test('a process tree\'s processor time is read by process, its main thread apart, and keeps its ended threads\' time', async () => {
  const spin = (ms) => {
    let n = 0;
    for (const until = Date.now() + ms; Date.now() < until;) n++;
    return n;
  };
  assert.ok(spin(50) > 0);
  const { Worker } = await import('node:worker_threads');
  const before = processTimes(process.pid)[process.pid];
  // a thread that works for a while and ends: its time stays in the process's
  await new Promise((resolve, reject) => {
    // it spins until its own processor time, not the clock, says 150 ms: a busy machine only slows it
    const worker = new Worker(`
      const { readFileSync } = require('node:fs');
      const ms = () => { const s = readFileSync('/proc/thread-self/stat', 'utf8'); const f = s.slice(s.lastIndexOf(')') + 2).split(' '); return (Number(f[11]) + Number(f[12])) * 10; };
      for (const start = ms(); ms() - start < 150;);`, { eval: true });
    worker.on('exit', resolve);
    worker.on('error', reject);
  });
  const after = processTimes(process.pid)[process.pid];
  assert.equal(after.name, 'node');
  assert.ok(after.all >= after.main && after.main > 0, JSON.stringify(after));
  assert.ok(after.all - before.all >= 150, `${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
  assert.ok(after.main - before.main < 100, `${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
});
