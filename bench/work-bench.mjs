// The work alone, as the native frame benchmark measures it: the native benchmark's own
// fixture (bench/HeavyGame, the heavy scene on the in-memory platform) built to WebAssembly
// and timed in headless Chromium by the module, with the page's clock, around exactly the
// calls that the native benchmark times: the recording of the heavy frame on a still scene,
// the running update with the scene topped up between updates (untimed), and the update for
// crowds from 100 to 2000 enemies. Medians over the measured frames, after a few unmeasured.
//   node bench/work-bench.mjs [--frames 300]
// prints one JSON object.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser, startServer } from '../tests/browser/harness.mjs';
import { openIsolated } from './page-bench.mjs';

// The crowds of the growth table.
const GROWTH_ENEMIES = [100, 250, 500, 1000, 2000];

async function openWorkPage(browser, baseUrl) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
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
  // WebAssembly starts on the engine's baseline compiler and moves to the optimised code of
  // each function once it has run for a while, on threads of its own: before anything is
  // measured, the work runs until all of it has been optimised, as a native build is from the
  // start.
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
  const result = { record: median(record), update: updates(500), growth: {} };
  for (const enemies of growthEnemies) result.growth[enemies] = updates(enemies);
  return result;
}

async function main() {
  const args = process.argv.slice(2);
  const i = args.indexOf('--frames');
  const frames = i >= 0 ? Number(args[i + 1]) : 300;
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const { readFileSync } = await import('node:fs');
  const markup = readFileSync(path.join(root, 'index.html'), 'utf8');
  const server = await startServer();
  const chrome = await launchBrowser();
  try {
    const { page, context, errors } = await openWorkPage(chrome.browser, server.url);
    if (!(await page.evaluate(() => window.crossOriginIsolated)))
      throw new Error('work-bench: the page is not cross-origin isolated; its clock would be coarse');
    const result = await page.evaluate(measureInPage, { frames, warmup: 30, warmupMs: Number(process.env.WARMUP_MS ?? 3000), growthEnemies: GROWTH_ENEMIES, markup });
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
