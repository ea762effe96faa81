// Where the replay's time goes: each canvas call that draws, timed by the page's clock and
// summed by call and by the canvas it draws on (the page's canvas, the frame-sized world layer,
// the quarter-size layers, the sprites), over the heavy scene's frames of one look.
//   node bench/page-ops.mjs [--bare] [--frames 60] [--gpu | --webview] [--module-dir dir]
// (--gpu: on Chromium's GPU path, emulated in software, as the frame goals measure it;
// --webview: in the desktop host's web view, with the host's settings)
import { measureInWebview, openBenchPage, serveWithModules } from './page-bench.mjs';
import { launchFor } from './page-profile.mjs';
import { startServer } from '../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const bare = args.includes('--bare');
const frames = Number(opt('--frames', '60'));

// Self-contained: the web view is given its text.
async function measureOps({ bare, frames }) {
  const b = window.bench;
  const sums = new Map();
  const role = (c) => (c.id === 'game' ? 'page canvas' : c.width >= 1000 ? 'world layer' : c.width >= 300 && c.height >= 170 ? 'quarter layer' : c.width >= 150 && c.height >= 80 ? 'eighth layer' : 'sprite');
  const P = CanvasRenderingContext2D.prototype;
  for (const name of ['drawImage', 'fill', 'stroke', 'fillRect', 'strokeRect', 'clearRect', 'fillText', 'strokeText']) {
    const orig = P[name];
    P[name] = function (...a) {
      const t0 = performance.now();
      const r = orig.apply(this, a);
      const dt = performance.now() - t0;
      const src = name === 'drawImage' && a[0] ? ' from ' + (a[0] instanceof ImageBitmap ? 'still' : role(a[0])) : '';
      const k = `${name}${src} on ${role(this.canvas)}`;
      const s = sums.get(k) || [0, 0];
      s[0] += dt;
      s[1]++;
      sums.set(k, s);
      return r;
    };
  }
  b._bench_look(bare ? 0 : 1, bare ? 0 : 1);
  b._bench_stage(500, 300, 240, 60);
  let replay = 0;
  await new Promise((resolve) => {
    let n = 0;
    const tick = () => {
      if (n === 20) { sums.clear(); replay = 0; }
      if (n >= 20 + frames) return resolve();
      b._bench_top_up(n + 1);
      b._bench_update(1 / 60);
      b._bench_record(10 + n / 60);
      replay += b._bench_replay();
      n++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  return { isolated: window.crossOriginIsolated, replay: replay / frames, ops: [...sums].map(([k, [t, c]]) => [k, t / frames, c / frames]) };
}

function print(rows) {
  console.log(`replay ${rows.replay.toFixed(2)} ms a frame (${bare ? 'bare' : 'full'} look${rows.isolated ? '' : '; the page is not cross-origin isolated, its clock is coarse'})`);
  for (const [k, t, c] of rows.ops.sort((a, b) => b[1] - a[1]).slice(0, 25))
    console.log(`${t.toFixed(3).padStart(8)} ms ${c.toFixed(0).padStart(6)} calls  ${k}`);
}

const moduleDir = opt('--module-dir', '');
if (args.includes('--webview')) {
  const server = moduleDir ? await serveWithModules(moduleDir) : await startServer();
  try {
    print(await measureInWebview(server.url, { bare, frames }, { fn: measureOps }));
  } finally {
    server.stop();
  }
  process.exit(0);
}
const server = await startServer();
const chrome = await launchFor(args.includes('--gpu'));
try {
  const { page, context } = await openBenchPage(chrome.browser, server.url, moduleDir);
  const rows = await page.evaluate(measureOps, { bare, frames });
  print(rows);
  await context.close();
} finally {
  await chrome.close();
  server.stop();
}
