import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

test('a floor shows its arena, ground, border and a burst of effects', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { deviceScaleFactor: 1 });
  await page.goto(suite.server.url + '__test/scene.html');
  await page.waitForFunction(() => window.sceneReady, null, { timeout: 15000 });
  const shots = path.join(buildDir, 'screenshots');
  mkdirSync(shots, { recursive: true });
  for (const floor of [1, 4, 13]) {
    const stats = await page.evaluate((f) => {
      window.scene._scene_draw(f, 12.5);
      const c = document.getElementById('game');
      const ctx = c.getContext('2d');
      const px = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data);
      // distinct colours on a coarse grid: a flat or empty picture has very few
      const seen = new Set();
      for (let y = 0; y < c.height; y += 8) {
        for (let x = 0; x < c.width; x += 8) seen.add(px(x, y).join(','));
      }
      return { distinct: seen.size, corner: px(2, 2), centre: px(c.width / 2, c.height / 2) };
    }, floor);
    await page.screenshot({ path: path.join(shots, `arena-floor-${floor}.png`) });
    assert.ok(stats.distinct > 50, `floor ${floor}: only ${stats.distinct} colours`);
    assert.notDeepEqual(stats.corner, stats.centre, `floor ${floor}: centre looks like the outside`);
    assert.equal(stats.corner[3], 255);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
