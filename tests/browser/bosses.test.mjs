import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

const BOSSES = ['Boss', 'SniperBoss', 'SummonerBoss', 'SplitterBoss', 'PrismBoss', 'CitadelBoss', 'AnchorBoss'];

test('each of the seven bosses stands in its arena in the middle of its pattern', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { deviceScaleFactor: 1 });
  await page.goto(suite.server.url + '__test/bosses.html');
  await page.waitForFunction(() => window.bossesReady, null, { timeout: 15000 });
  const shots = path.join(buildDir, 'screenshots');
  mkdirSync(shots, { recursive: true });
  for (const [index, type] of BOSSES.entries()) {
    const stats = await page.evaluate((i) => {
      const reached = window.bosses._bosses_stage(i);
      window.bosses._bosses_draw(performance.now() / 1000);
      const c = document.getElementById('game');
      const ctx = c.getContext('2d');
      const data = ctx.getImageData(0, 0, c.width, c.height).data;
      // distinct colours on a coarse grid: an empty or flat picture has very few
      const seen = new Set();
      for (let y = 0; y < c.height; y += 6) {
        for (let x = 0; x < c.width; x += 6) {
          const o = (y * c.width + x) * 4;
          seen.add(`${data[o]},${data[o + 1]},${data[o + 2]}`);
        }
      }
      return { reached, distinct: seen.size };
    }, index);
    await page.screenshot({ path: path.join(shots, `boss-${type}.png`) });
    assert.equal(stats.reached, 1, `${type} never reached the middle of its pattern`);
    assert.ok(stats.distinct > 50, `${type}: only ${stats.distinct} colours`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
