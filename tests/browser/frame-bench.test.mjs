// The page benchmark keeps working: a few frames of each look give figures (their size is
// the benchmark's business, never the test's), and while the run plays no element with a
// backdrop filter stands over the canvas.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BROWSER_ARGS, measureLooks, openBenchPage } from '../../bench/page-bench.mjs';
import { useBrowser } from './harness.mjs';

const suite = useBrowser({ args: BROWSER_ARGS });

test('the heavy scene runs in the page and gives every figure', async () => {
  const { page, context, errors } = await openBenchPage(suite.chrome.browser, suite.server.url);
  const result = await measureLooks(page, 3, 1);
  for (const look of ['full', 'bare']) {
    for (const key of ['update', 'record', 'replay', 'frame']) {
      assert.ok(Number.isFinite(result[look][key]) && result[look][key] >= 0, `${look} ${key}: ${result[look][key]}`);
    }
  }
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
