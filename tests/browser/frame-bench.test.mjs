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
  const run = await measureRun(suite.chrome.browser, suite.server.url, { warmupSeconds: 0.5, seconds: 1 });
  assert.ok(run.frames > 0 && run.frame > 0 && run.fps > 0, JSON.stringify(run));
  assert.equal(run.floor, 1);
  assert.equal(run.state, 'running');
});

test('the web view\'s processor time a frame is read over the measured window alone', () => {
  const at = (ms, web, main, view) => ({ at: ms, times: { WebKitWebProces: web, 'WebKitWebProces:main': main, kl_webview_benc: view } });
  // samples 200 ms apart; what was spent before and after the window is not counted
  const samples = [at(0, 0, 0, 0), at(1000, 500, 400, 50), at(1200, 600, 480, 60), at(3200, 1600, 1280, 160), at(3400, 5000, 5000, 900)];
  const cases = [
    // the window between two samples: their difference, over its frames
    { span: { from: 1000, to: 3200, frames: 20 }, webProcess: 55, webProcessMain: 44, view: 5.5 },
    // inside the samples' span: the rate between them, over the window's length alone
    { span: { from: 1100, to: 3100, frames: 10 }, webProcess: 100, webProcessMain: 80, view: 10 },
  ];
  for (const c of cases) {
    const got = timeAFrame(samples, c.span);
    assert.equal(got.webProcess, c.webProcess, JSON.stringify(c.span));
    assert.equal(got.webProcessMain, c.webProcessMain, JSON.stringify(c.span));
    assert.equal(got.window, c.view, JSON.stringify(c.span));
  }
  // a window the samples do not enclose, or one without frames, gives no figure
  assert.equal(timeAFrame(samples, { from: 3300, to: 3500, frames: 5 }), null);
  assert.equal(timeAFrame(samples, { from: 1000, to: 3200, frames: 0 }), null);
});

test('a process tree\'s processor time is read by process, its main thread apart', () => {
  let spin = 0;
  for (const until = Date.now() + 50; Date.now() < until;) spin++;
  const times = processTimes(process.pid);
  assert.ok(spin > 0);
  assert.ok(times.node >= times['node:main'] && times['node:main'] > 0, JSON.stringify(times));
});
