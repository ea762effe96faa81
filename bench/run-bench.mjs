// An ordinary run in the real page: floor 1 started from the title menu with the spawner's own
// crowd, the player standing still; after a few seconds of warm-up, the frames of the page's
// own loop are timed for a while. In headless Chromium (frames not held to the display's
// rate, so a frame's time is its cost) or in the desktop host's web view (--webview).
//   node bench/run-bench.mjs [--seconds 8] [--module-dir dir] [--webview [--host-drawing] [--size 800x600]] [--hide selectors]
//                            [--style css] [--drawn] [--steer]
// (--module-dir: game.js and game.wasm of an earlier build in place of the ones just built; in
// the web view with main.js too, and the drawing settings of that build unless --host-drawing
// keeps the host's own, for a build as recent as it; --hide: the page's
// elements that match the CSS selectors are hidden while the frames are timed, to see what
// painting them costs; --style: a style sheet added to the page for the timed frames, to see what
// a way of drawing costs, e.g. '* { text-shadow: none !important; }'; its rules that the page
// took are counted in `styleRules`; --drawn: in Chromium, also the frames that its display
// compositor drew meanwhile and the median time of a draw, from a trace, in `drawn`: the page's
// frames are not all shown when the compositor cannot keep up; --steer: the player walks a loop
// of headings instead of standing still)
// prints one JSON object: the median frame and its 95th percentile, the frames a second, the
// crowd at the end; in the web view also the processor time a frame of its processes (cpuPerFrame: the web process, its main
// thread, the window's own process, the display server), over the measured window alone.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { BROWSER_ARGS, VIEW, measureInWebview, option, serveWithModules } from './page-bench.mjs';
import { launchBrowser, startServer } from '../tests/browser/harness.mjs';

// Self-contained: the web view is given its text. Answers once the measured time is over.
export async function measureRunInPage({ warmupSeconds, seconds, hide = '', style = '', steer = false }) {
  const g = window.game;
  const median = (values) => {
    const v = [...values].sort((x, y) => x - y);
    const n = v.length;
    return n === 0 ? 0 : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  // the frame that 95 in 100 frames take at most
  const p95 = (values) => {
    const v = [...values].sort((x, y) => x - y);
    return v.length ? v[Math.min(v.length - 1, Math.ceil(0.95 * v.length) - 1)] : 0;
  };
  // Steered: the player walks a loop of eight headings, a second and a half each, so that the
  // camera moves, the ground's layer is drawn anew where the view leaves it and the crowd
  // follows, as in a played run.
  const keys = [['KeyW'], ['KeyW', 'KeyD'], ['KeyD'], ['KeyS', 'KeyD'], ['KeyS'], ['KeyS', 'KeyA'], ['KeyA'], ['KeyW', 'KeyA']];
  const held = new Set();
  const press = (type, code) => window.dispatchEvent(new KeyboardEvent(type, { code, key: code.slice(3).toLowerCase(), bubbles: true }));
  const heading = (i) => {
    const want = new Set(keys[i % keys.length]);
    for (const k of [...held]) if (!want.has(k)) { press('keyup', k); held.delete(k); }
    for (const k of want) if (!held.has(k)) { press('keydown', k); held.add(k); }
  };
  let turns = null;
  const stopSteering = () => {
    if (turns !== null) clearInterval(turns);
    for (const k of [...held]) press('keyup', k);
    held.clear();
  };
  const crowd = () => {
    const scene = g.scene;
    return scene && Array.isArray(scene.enemies) ? scene.enemies.length : -1;
  };
  g.startRun('gunner', 'Bench', 'bulletTime');
  if (steer) {
    let turn = 0;
    heading(turn);
    turns = setInterval(() => heading(++turn), 1500);
  }
  await new Promise((resolve) => setTimeout(resolve, warmupSeconds * 1000));
  const hidden = hide ? [...document.querySelectorAll(hide)] : [];
  for (const el of hidden) el.style.visibility = 'hidden';
  let styleRules = 0;
  if (style) {
    const sheet = document.createElement('style');
    sheet.textContent = style;
    document.head.appendChild(sheet);
    styleRules = sheet.sheet ? sheet.sheet.cssRules.length : 0;
  }
  const crowdAtStart = crowd();
  return new Promise((resolve) => {
    const gaps = [];
    let last = null;
    const t0 = performance.now();
    performance.mark('run-bench-from');
    const tick = () => {
      const t = performance.now();
      if (last !== null) gaps.push(t - last);
      last = t;
      if (t - t0 < seconds * 1000) {
        requestAnimationFrame(tick);
        return;
      }
      performance.mark('run-bench-to');
      stopSteering();
      resolve({
        // on the wall clock, for the processor time the web view's processes spent meanwhile
        window: { from: performance.timeOrigin + t0, to: performance.timeOrigin + t, frames: gaps.length },
        frame: median(gaps),
        p95: p95(gaps),
        steered: steer,
        fps: gaps.length / ((t - t0) / 1000),
        frames: gaps.length,
        state: g.state,
        floor: g.floor,
        // how far right the player stands (only the dev build's page answers, else 0)
        playerX: g.playerX,
        crowd: [crowdAtStart, crowd()],
        hidden: hidden.length,
        styleRules,
      });
    };
    requestAnimationFrame(tick);
  });
}

const READY = 'window.kestralume && window.kestralume.ready === true && !!window.game';

// The frames that the browser's display compositor drew in the measured window, from a trace:
// what the screen showed, which the page's own frames overstate when the compositor lags.
function framesDrawn(trace) {
  const events = trace.traceEvents || trace;
  const mark = (name) => events.find((e) => e.name === name && e.cat.includes('blink.user_timing'));
  const from = mark('run-bench-from'), to = mark('run-bench-to');
  if (!from || !to) return null;
  const draws = events.filter((e) => e.name === 'Display::DrawAndSwap' && e.ph === 'X' && e.ts >= from.ts && e.ts <= to.ts);
  const ms = draws.map((e) => e.dur / 1000).sort((x, y) => x - y);
  return {
    frames: draws.length,
    fps: draws.length / ((to.ts - from.ts) / 1e6),
    drawMs: ms.length ? ms[ms.length >> 1] : 0,
  };
}

export async function measureRun(
  browser,
  baseUrl,
  { moduleDir = '', warmupSeconds = 3, seconds = 8, hide = '', style = '', drawn = false, steer = false } = {},
) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    if (moduleDir) {
      for (const [name, type] of [['game.js', 'text/javascript'], ['game.wasm', 'application/wasm']]) {
        await page.route(`**/src/${name}`, (route) => route.fulfill({ body: readFileSync(path.join(moduleDir, name)), contentType: type }));
      }
    }
    const errors = [];
    page.on('pageerror', (err) => errors.push(String(err)));
    await page.goto(baseUrl);
    await page.waitForFunction(READY, null, { timeout: 30000 });
    if (drawn) await browser.startTracing(page, { categories: ['viz', 'blink.user_timing'] });
    const result = await page.evaluate(measureRunInPage, { warmupSeconds, seconds, hide, style, steer });
    if (drawn) result.drawn = framesDrawn(JSON.parse((await browser.stopTracing()).toString()));
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    return result;
  } finally {
    await context.close();
  }
}

async function main() {
  const args = process.argv.slice(2);
  const opt = option;
  const seconds = Number(opt('--seconds', '8'));
  const hide = opt('--hide', '');
  const style = opt('--style', '');
  const steer = args.includes('--steer');
  // the web view's window, e.g. 800x600, the desktop window's own size
  const [width, height] = opt('--size', `${VIEW.width}x${VIEW.height}`).split('x').map(Number);
  const view = { width, height };
  const server = await startServer();
  try {
    if (args.includes('--webview')) {
      // the desktop host's engine; a kept build with the drawing settings of its time
      const moduleDir = opt('--module-dir', '');
      const served = moduleDir ? await serveWithModules(moduleDir) : server;
      try {
        console.log(JSON.stringify(await measureInWebview(served.url, { warmupSeconds: 3, seconds, hide, style, steer }, {
          page: '', fn: measureRunInPage, ready: READY, webkitDrawing: !!moduleDir && !args.includes('--host-drawing'), view,
        })));
      } finally {
        if (served !== server) served.stop();
      }
      return;
    }
    const chrome = await launchBrowser(BROWSER_ARGS);
    try {
      const drawn = args.includes('--drawn');
      console.log(JSON.stringify(await measureRun(chrome.browser, server.url, { moduleDir: opt('--module-dir', ''), seconds, hide, style, drawn, steer })));
    } finally {
      await chrome.close();
    }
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
