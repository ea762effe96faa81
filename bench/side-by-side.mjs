// Puts two pictures of the same scene side by side, each under its label, in one PNG.
//   node bench/side-by-side.mjs before.png after.png out.png
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { launchBrowser } from '../tests/browser/harness.mjs';

const [left, right, out] = process.argv.slice(2);
const data = (file) => 'data:image/png;base64,' + readFileSync(file).toString('base64');
const chrome = await launchBrowser();
try {
  const page = await chrome.browser.newPage({ viewport: { width: 2580, height: 760 }, deviceScaleFactor: 1 });
  await page.setContent(`<!doctype html><body style="margin:0;background:#111;color:#ddd;font:16px sans-serif;display:flex;gap:20px">
    <figure style="margin:0"><figcaption>${path.basename(left)}</figcaption><img src="${data(left)}"></figure>
    <figure style="margin:0"><figcaption>${path.basename(right)}</figcaption><img src="${data(right)}"></figure></body>`);
  await page.waitForFunction(() => [...document.images].every((i) => i.complete));
  await page.screenshot({ path: out, fullPage: true });
} finally {
  await chrome.close();
}
