// What the page canvas's drawing costs when the browser commits it (headless Chromium without a
// GPU, an ordinary run as bench/run-bench.mjs plays it): every draw on the page's own canvas is
// sorted by what it copies (the still ground's layer, the glow layer's stretch, the world layer,
// the bloom's stretch, the screen pictures, other canvases, and the paths, fills and texts
// drawn on it directly), counted a frame, and the frame's commit (LayerTreeHost::DoUpdateLayers,
// where the canvas's recorded drawing is rasterised) is traced while each kind in turn is left
// out, in rounds, so that the difference to the whole frame is that kind's share. The picture is
// wrong while a kind is left out: this only measures.
//   node bench/commit-profile.mjs [--frames 60] [--rounds 3] [--skip ground,glow,world,bloom,screen,sprites,paths,all]
//                                 [--module-dir dir] [--gpu]
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { VIEW, median, option } from './page-bench.mjs';
import { launchFor, selfTimes } from './page-profile.mjs';
import { startServer } from '../tests/browser/harness.mjs';

const READY = 'window.kestralume && window.kestralume.ready === true && !!window.game';

// Installed before the page's scripts: sorts each draw on the page canvas by kind, counts it
// while `__commitCount` is on, and leaves out the kinds in `__commitSkip`.
function installSorter() {
  window.__commitSkip = new Set();
  window.__commitCounts = {};
  window.__commitCount = false;
  const proto = CanvasRenderingContext2D.prototype;
  const pageOf = (ctx) => ctx.canvas && ctx.canvas.id === 'game';
  const kindOf = (ctx, src, dw, dh) => {
    const view = ctx.canvas;
    const w = src.width, h = src.height;
    const whole = dw >= view.width * 0.9 && dh >= view.height * 0.9;
    if (w > view.width && h > view.height) return 'ground';
    if (whole && w < view.width) return ctx.globalAlpha < 1 ? 'bloom' : 'glow';
    if (whole && w === view.width && h === view.height) {
      return ctx.globalCompositeOperation === 'source-over' && ctx.globalAlpha === 1 && !ctx.imageSmoothingEnabled ? 'world' : 'screen';
    }
    return 'sprites';
  };
  const count = (kind) => {
    if (window.__commitCount) window.__commitCounts[kind] = (window.__commitCounts[kind] || 0) + 1;
  };
  const drawImage = proto.drawImage;
  proto.drawImage = function (src, ...a) {
    if (!pageOf(this)) return drawImage.call(this, src, ...a);
    const [dw, dh] = a.length === 8 ? [a[6], a[7]] : a.length === 4 ? [a[2], a[3]] : [src.width, src.height];
    const kind = kindOf(this, src, dw, dh);
    count(kind);
    if (window.__commitSkip.has(kind)) return undefined;
    return drawImage.call(this, src, ...a);
  };
  for (const name of ['fill', 'stroke', 'fillRect', 'strokeRect', 'fillText', 'strokeText']) {
    const f = proto[name];
    proto[name] = function (...a) {
      if (!pageOf(this)) return f.apply(this, a);
      // the background's fill of the whole view stays: it is what every frame starts from
      const kind = name === 'fillRect' && a[2] >= this.canvas.width && a[3] >= this.canvas.height ? 'background' : 'paths';
      count(kind);
      if (window.__commitSkip.has(kind)) return undefined;
      return f.apply(this, a);
    };
  }
}

function frames(n) {
  return new Promise((resolve) => {
    let k = 0;
    performance.mark('kl-commit-from');
    const tick = () => {
      if (++k > n) {
        performance.mark('kl-commit-to');
        resolve();
        return;
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

const KINDS = ['ground', 'glow', 'world', 'bloom', 'screen', 'sprites', 'paths'];

async function main() {
  const n = Number(option('--frames', '60'));
  const rounds = Number(option('--rounds', '3'));
  const moduleDir = option('--module-dir', '');
  const gpu = process.argv.includes('--gpu');
  const variants = ['none', ...option('--skip', 'ground,glow,world,bloom,screen,sprites,paths,all').split(',')];
  const server = await startServer();
  const chrome = await launchFor(gpu);
  try {
    const context = await chrome.browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.addInitScript(installSorter);
    if (moduleDir) {
      for (const [name, type] of [['game.js', 'text/javascript'], ['game.wasm', 'application/wasm']]) {
        await page.route(`**/src/${name}`, (route) => route.fulfill({ body: readFileSync(path.join(moduleDir, name)), contentType: type }));
      }
    }
    await page.goto(server.url);
    await page.waitForFunction(READY, null, { timeout: 30000 });
    await page.evaluate(() => window.game.startRun('gunner', 'Bench', 'bulletTime'));
    await page.waitForTimeout(3000);
    // the calls of a frame on the page canvas, by kind
    await page.evaluate(() => { window.__commitCounts = {}; window.__commitCount = true; });
    await page.evaluate(frames, n);
    const counts = await page.evaluate(() => { window.__commitCount = false; return window.__commitCounts; });
    console.log('calls a frame on the page canvas: ' +
      Object.entries(counts).map(([k, v]) => `${k} ${(v / n).toFixed(1)}`).join(', '));
    const results = Object.fromEntries(variants.map((v) => [v, []]));
    for (let r = 0; r < rounds; r++) {
      for (const variant of r % 2 ? [...variants].reverse() : variants) {
        await page.evaluate((skip) => { window.__commitSkip = new Set(skip); }, variant === 'all' ? KINDS : variant === 'none' ? [] : [variant]);
        await page.evaluate(frames, 10);  // the change settles
        await chrome.browser.startTracing(page, { categories: ['toplevel', 'cc', 'blink.user_timing'] });
        await page.evaluate(frames, n);
        const trace = JSON.parse((await chrome.browser.stopTracing()).toString());
        const ev = trace.traceEvents || trace;
        const at = (name) => ev.filter((e) => e.name === name).at(-1).ts;
        const window = [at('kl-commit-from'), at('kl-commit-to')];
        let main = null;
        for (const [thread, t] of selfTimes(trace, window)) {
          if (thread.startsWith('CrRendererMain ') && (!main || t.busy > main.busy)) main = t;
        }
        // DoUpdateLayers with what it holds: its whole duration
        const updates = ev.filter((e) => e.name === 'LayerTreeHost::DoUpdateLayers' && e.ph === 'X' && e.ts >= window[0] && e.ts <= window[1]);
        const update = updates.reduce((s, e) => s + e.dur, 0) / n / 1000;
        // its processor time, which a loaded machine stretches far less
        const updateCpu = updates.reduce((s, e) => s + (e.tdur || 0), 0) / n / 1000;
        const frameMs = (window[1] - window[0]) / n / 1000;
        results[variant].push({ update, updateCpu, frameMs, busy: main.busy / n / 1000, cpu: main.cpu / n / 1000 });
      }
      process.stderr.write(`round ${r + 1} of ${rounds}\n`);
    }
    const m = (list, key) => median(list.map((x) => x[key]));
    const base = m(results.none, 'updateCpu');
    console.log('left out      commit: busy  processor  its share   frame   main busy / processor (ms a frame)');
    for (const v of variants) {
      const u = m(results[v], 'updateCpu');
      console.log(`${v.padEnd(12)} ${m(results[v], 'update').toFixed(2).padStart(11)} ${u.toFixed(2).padStart(10)}` +
        ` ${(v === 'none' ? '' : (base - u).toFixed(2)).padStart(10)} ${m(results[v], 'frameMs').toFixed(2).padStart(7)}` +
        ` ${m(results[v], 'busy').toFixed(2).padStart(10)} / ${m(results[v], 'cpu').toFixed(2)}`);
    }
    await context.close();
  } finally {
    await chrome.close();
    server.stop();
  }
}

await main();
