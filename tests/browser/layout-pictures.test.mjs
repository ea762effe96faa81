// The pictures of the first screen after the title menu are in before the player can reach it:
// the power choice opens with its Adrenaline picture and its power icons drawn, not a moment
// later once their atlas has loaded and decoded.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

test('the power choice\'s pictures are fetched and decoded while the title menu shows', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: 800, height: 600 } });
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume && window.kestralume.whole, null, { timeout: 15000 });
  // a player's hand on its way to PLAY
  await page.evaluate(() => new Promise((r) => setTimeout(r, 400)));
  const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  await page.evaluate(() => document.getElementById('start-run-btn').click());
  await page.waitForFunction(() => {
    const s = document.getElementById('power-select-screen');
    return s && !s.classList.contains('hidden') && s.querySelector('#power-cards .upgrade-card');
  }, null, { timeout: 10000 });
  // Every picture the power choice paints, by the address of its image.
  const painted = await page.evaluate(() => {
    const urls = new Set();
    for (const e of document.querySelectorAll('#power-select-screen *')) {
      if (!e.checkVisibility()) continue;
      for (const [, u] of getComputedStyle(e).backgroundImage.matchAll(/url\("?([^")]+)"?\)/g)) urls.add(u);
    }
    return [...urls];
  });
  assert.ok(painted.some((u) => /atlas/.test(u)), `no atlas picture on the power choice: ${painted.join(', ')}`);
  const late = painted.filter((u) => !loaded.includes(u));
  assert.deepEqual(late, [], 'pictures first asked for when the power choice opened');
  assert.deepEqual(errors, []);
  await context.close();
});
