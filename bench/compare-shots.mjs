// Two pictures of the same scene, before and after a change to the drawing: their per-pixel
// difference as a picture of its own (each channel's absolute difference, amplified so that
// small ones show), the three side by side under their labels, and the difference's figures.
// The browser decodes and encodes the PNGs, so nothing beyond the test browser is needed.
//   node bench/compare-shots.mjs before.png after.png out-prefix [--gain 4]
// writes out-prefix-diff.png and out-prefix-side-by-side.png and prints one JSON object.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser } from '../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const gi = args.indexOf('--gain');
const gain = gi >= 0 ? Number(args[gi + 1]) : 4;
const [before, after, prefix] = args.filter((_, i) => gi < 0 || (i !== gi && i !== gi + 1));
if (!before || !after || !prefix) {
  console.error('usage: node bench/compare-shots.mjs before.png after.png out-prefix [--gain 4]');
  process.exit(2);
}
const data = (file) => 'data:image/png;base64,' + readFileSync(file).toString('base64');

const chrome = await launchBrowser();
try {
  const page = await chrome.browser.newPage({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
  const result = await page.evaluate(async ({ a, b, gain }) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = src;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const w = Math.max(ia.width, ib.width), h = Math.max(ia.height, ib.height);
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const x = c.getContext('2d');
      x.drawImage(img, 0, 0);
      return x.getImageData(0, 0, w, h).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    const out = document.createElement('canvas');
    out.width = w;
    out.height = h;
    const octx = out.getContext('2d');
    const diff = octx.createImageData(w, h);
    let sum = 0, max = 0, over8 = 0, over32 = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        sum += d;
        if (d > worst) worst = d;
        diff.data[i + k] = Math.min(255, d * gain);
      }
      diff.data[i + 3] = 255;
      if (worst > max) max = worst;
      if (worst > 8) over8++;
      if (worst > 32) over32++;
    }
    octx.putImageData(diff, 0, 0);
    const count = w * h;
    return {
      width: w,
      height: h,
      sameSize: ia.width === ib.width && ia.height === ib.height,
      meanAbsDiff: sum / (count * 3),
      maxDiff: max,
      pixelsOver8: over8 / count,
      pixelsOver32: over32 / count,
      diffPng: out.toDataURL('image/png'),
    };
  }, { a: data(before), b: data(after), gain });
  const diffFile = `${prefix}-diff.png`;
  writeFileSync(diffFile, Buffer.from(result.diffPng.split(',')[1], 'base64'));
  delete result.diffPng;

  const panel = (file, label) => `<figure style="margin:0"><figcaption>${label}</figcaption><img src="${data(file)}"></figure>`;
  const sheet = await chrome.browser.newPage({ viewport: { width: 3 * result.width + 40, height: result.height + 40 }, deviceScaleFactor: 1 });
  await sheet.setContent(`<!doctype html><body style="margin:0;background:#111;color:#ddd;font:16px sans-serif;display:flex;gap:20px">
    ${panel(before, path.basename(before))}${panel(after, path.basename(after))}${panel(diffFile, `difference x${gain}`)}</body>`);
  await sheet.waitForFunction(() => [...document.images].every((i) => i.complete));
  await sheet.screenshot({ path: `${prefix}-side-by-side.png`, fullPage: true });
  console.log(JSON.stringify(result));
} finally {
  await chrome.close();
}
