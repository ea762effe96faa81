// The work alone, as the native frame benchmark measures it: the native benchmark's own
// fixture (bench/HeavyGame, the heavy scene on the in-memory platform) built to WebAssembly
// and timed in headless Chromium by the module, with the page's clock, around exactly the
// calls that the native benchmark times: the recording of the heavy frame on a still scene,
// the running update with the scene topped up between updates (untimed), and the update for
// crowds from 100 to 2000 enemies. Medians over the measured frames, after a few unmeasured.
//   node bench/work-bench.mjs [--frames 300] [--module-dir DIR] [--against DIR] [--profile]
// prints one JSON object. With --module-dir the page loads the module kept there
// (bench_work.js and bench_work.wasm, say of an earlier build) in place of the one just built.
// --against DIR loads the module kept there beside it in the same page and records the two
// frame by frame in turn, so that a busy machine slows both alike; it prints both medians
// ("record" of the first, "against.record" of the other) and their ratio.
// --profile then samples the recording with the browser's profiler and prints where its time
// goes, by function (a module linked with --profiling-funcs names its functions).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser, startServer } from '../tests/browser/harness.mjs';
import { openIsolated } from './page-bench.mjs';

// The crowds of the growth table.
const GROWTH_ENEMIES = [100, 250, 500, 1000, 2000];

// Serves the module kept in `dir` at /__test/<under>bench_work.js and .wasm.
async function routeModule(page, dir, under = '') {
  for (const [name, type] of [['bench_work.js', 'text/javascript'], ['bench_work.wasm', 'application/wasm']]) {
    await page.route(`**/__test/${under}${name}`, (route) => route.fulfill({
      body: readFileSync(path.join(dir, name)),
      contentType: type,
      headers: { 'cross-origin-resource-policy': 'same-origin' },
    }));
  }
}

async function openWorkPage(browser, baseUrl, moduleDir, againstDir) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  if (moduleDir) await routeModule(page, moduleDir);
  if (againstDir) await routeModule(page, againstDir, 'against/');
  const errors = await openIsolated(page, baseUrl, 'work.html', 'workReady');
  return { page, context, errors };
}

function measureInPage({ frames, warmup, warmupMs, growthEnemies, markup }) {
  const w = window.work;
  const median = (values) => {
    const v = [...values].sort((x, y) => x - y);
    const n = v.length;
    return n === 0 ? 0 : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  w.ccall('work_markup', null, ['string'], [markup]);
  const updates = (enemies) => {
    w._work_stage(enemies, 300, 240, 60);
    const samples = [];
    for (let frame = 0; frame < warmup + frames; frame++) {
      const u = w._work_update();
      w._work_top_up();
      if (frame >= warmup) samples.push(u);
    }
    return median(samples);
  };
  // The module is optimised as it loads (see main); the work still runs a while before anything
  // is measured, for the caches and the allocator, as a native benchmark's first iterations do.
  w._work_stage(500, 300, 240, 60);
  for (const start = performance.now(); performance.now() - start < warmupMs;) {
    w._work_record();
    w._work_update();
    w._work_top_up();
  }
  w._work_stage(500, 300, 240, 60);
  const record = [];
  for (let frame = 0; frame < warmup + frames; frame++) {
    const r = w._work_record();
    if (frame >= warmup) record.push(r);
  }
  // the tenth percentile beside the median: on a busy machine the frames that ran undisturbed
  const low = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 10)];
  const result = { record: median(record), recordLow: low(record), update: updates(500), growth: {} };
  for (const enemies of growthEnemies) result.growth[enemies] = updates(enemies);
  return result;
}

// Self time of each function over the recording of the staged scene, sampled by the browser's
// profiler once the work has been optimised: the largest shares, printed to standard error.
async function profileRecording(page, context, ms) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 50 });
  await page.evaluate(() => window.work._work_stage(500, 300, 240, 60));
  await cdp.send('Profiler.start');
  await page.evaluate((ms) => {
    for (const start = performance.now(); performance.now() - start < ms;) window.work._work_record();
  }, ms);
  const { profile } = await cdp.send('Profiler.stop');
  const self = new Map();
  let all = 0;
  for (const node of profile.nodes) {
    const name = node.callFrame.functionName || '(anonymous)';
    self.set(name, (self.get(name) || 0) + (node.hitCount || 0));
    all += node.hitCount || 0;
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 40);
  console.error(`-- the recording's self time by function (${all} samples)`);
  for (const [name, hits] of top) console.error(`${((100 * hits) / all).toFixed(1).padStart(6)} %  ${name}`);
}

// The recording of two builds in one page, frame by frame in turn (which goes first changes
// every frame), after the same warm-up for both.
async function measureAgainst({ frames, warmup, warmupMs, markup }) {
  const create = (await import('/__test/against/bench_work.js')).default;
  const b = await create();
  const a = window.work;
  const median = (values) => {
    const v = [...values].sort((x, y) => x - y);
    const n = v.length;
    return n === 0 ? 0 : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  for (const w of [a, b]) {
    w.ccall('work_markup', null, ['string'], [markup]);
    w._work_stage(500, 300, 240, 60);
  }
  for (const start = performance.now(); performance.now() - start < warmupMs;) {
    for (const w of [a, b]) {
      w._work_record();
      w._work_update();
      w._work_top_up();
    }
  }
  for (const w of [a, b]) w._work_stage(500, 300, 240, 60);
  const ra = [], rb = [];
  for (let frame = 0; frame < warmup + frames; frame++) {
    const first = frame % 2 ? b : a;
    const second = first === a ? b : a;
    const x = first._work_record();
    const y = second._work_record();
    if (frame < warmup) continue;
    (first === a ? ra : rb).push(x);
    (second === a ? ra : rb).push(y);
  }
  const low = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 10)];
  return {
    record: median(ra), recordLow: low(ra), against: { record: median(rb), recordLow: low(rb) },
    ratio: median(ra) / median(rb),
  };
}

async function main() {
  const args = process.argv.slice(2);
  const option = (name) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : undefined;
  };
  const frames = Number(option('--frames') ?? 300);
  const moduleDir = option('--module-dir') ?? '';
  const againstDir = option('--against') ?? '';
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const markup = readFileSync(path.join(root, 'index.html'), 'utf8');
  const server = await startServer();
  // Every function compiled to optimised code as the module loads, where the engine would start on
  // its baseline code and optimise on threads of its own: that race with whatever else the machine
  // runs (a browser still closing after the bench before) made the first run after another
  // benchmark slower than the same run alone, and the builds' columns unlike.
  const chrome = await launchBrowser(['--js-flags=--no-liftoff']);
  try {
    const { page, context, errors } = await openWorkPage(chrome.browser, server.url, moduleDir, againstDir);
    if (!(await page.evaluate(() => window.crossOriginIsolated)))
      throw new Error('work-bench: the page is not cross-origin isolated; its clock would be coarse');
    const settings = { frames, warmup: 30, warmupMs: Number(process.env.WARMUP_MS ?? 3000), growthEnemies: GROWTH_ENEMIES, markup };
    const result = await page.evaluate(againstDir ? measureAgainst : measureInPage, settings);
    if (args.includes('--profile')) await profileRecording(page, context, 4000);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    await context.close();
    console.log(JSON.stringify(result));
  } finally {
    await chrome.close();
    server.stop();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
