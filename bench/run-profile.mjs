// Where an ordinary run's frame goes (floor 1, the spawner's own crowd, as bench/run-bench.mjs
// plays it): a Chromium trace of the page's own frames, summed by event over the main thread and
// the compositor per animation frame, the largest first; with --js the page's functions and the
// canvas's and document's methods by their sampled self time as well.
//   node bench/run-profile.mjs [--seconds 4] [--module-dir dir] [--js] [--hide selectors]
// (--module-dir: game.js and game.wasm of an earlier build in place of the ones just built)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { BROWSER_ARGS, VIEW, option } from './page-bench.mjs';
import { printThreads, profileSelfTimes } from './page-profile.mjs';
import { launchBrowser, startServer } from '../tests/browser/harness.mjs';

const READY = 'window.kestralume && window.kestralume.ready === true && !!window.game';

// Counts the page's animation frames for `seconds`; answers with their number.
function countFrames(seconds) {
  return new Promise((resolve) => {
    let n = 0;
    const t0 = performance.now();
    const tick = () => {
      n++;
      if (performance.now() - t0 < seconds * 1000) requestAnimationFrame(tick);
      else resolve(n);
    };
    requestAnimationFrame(tick);
  });
}

async function main() {
  const seconds = Number(option('--seconds', '4'));
  const moduleDir = option('--module-dir', '');
  const hide = option('--hide', '');
  const js = process.argv.includes('--js');
  const server = await startServer();
  const chrome = await launchBrowser(BROWSER_ARGS);
  try {
    const context = await chrome.browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
    const page = await context.newPage();
    if (moduleDir) {
      for (const [name, type] of [['game.js', 'text/javascript'], ['game.wasm', 'application/wasm']]) {
        await page.route(`**/src/${name}`, (route) => route.fulfill({ body: readFileSync(path.join(moduleDir, name)), contentType: type }));
      }
    }
    await page.goto(server.url);
    await page.waitForFunction(READY, null, { timeout: 30000 });
    await page.evaluate((hide) => {
      window.game.startRun('gunner', 'Bench', 'bulletTime');
      if (hide) for (const el of document.querySelectorAll(hide)) el.style.visibility = 'hidden';
    }, hide);
    await page.waitForTimeout(3000);
    if (js) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
      await cdp.send('Profiler.start');
      const frames = await page.evaluate(countFrames, seconds);
      const { profile } = await cdp.send('Profiler.stop');
      console.log(`== JavaScript, self time by function (${frames} frames)`);
      for (const [name, us] of profileSelfTimes(profile).slice(0, 30))
        console.log(`  ${(us / frames / 1000).toFixed(3).padStart(8)} ms  ${name}`);
    }
    await chrome.browser.startTracing(page, {
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu', 'v8', 'toplevel'],
    });
    const frames = await page.evaluate(countFrames, seconds);
    const trace = JSON.parse((await chrome.browser.stopTracing()).toString());
    console.log(`== ${frames} frames in ${seconds} s: ${((seconds * 1000) / frames).toFixed(2)} ms a frame`);
    printThreads(trace, frames, 16);
    await context.close();
  } finally {
    await chrome.close();
    server.stop();
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
