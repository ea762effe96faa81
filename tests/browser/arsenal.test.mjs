import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

const frames = (page, n) =>
  page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);

test('each class starts a run with its own weapon, which brings enemies down', async () => {
  // a small view: the enemies spawn just off it and reach the melee classes sooner
  const { page, context, errors } = await openPage(suite.chrome.browser, {
    deviceScaleFactor: 1, viewport: { width: 480, height: 360 },
  });
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  const shots = path.join(buildDir, 'screenshots');
  mkdirSync(shots, { recursive: true });
  for (const cls of ['bare', 'blade', 'gunner', 'engineer', 'tank']) {
    await page.evaluate((c) => window.game.startRun(c, 'Tester', 'bulletTime'), cls);
    await frames(page, 3);
    assert.equal(await page.evaluate(() => window.game.state), 'running', cls);
    assert.equal(await page.evaluate(() => window.game.kills), 0, cls);
    // the crowd comes to the player standing in the middle; the class's weapon fells the first
    await page.waitForFunction(() => window.game.kills > 0, null, { timeout: 60000, polling: 100 });
    // the title menu is not yet hidden by its own screen: keep the picture to the canvas
    await page.evaluate(() => {
      for (const el of document.body.children) if (el.id !== 'game') el.style.visibility = 'hidden';
    });
    await page.screenshot({ path: path.join(shots, `arsenal-${cls}.png`), clip: { x: 0, y: 0, width: 480, height: 360 } });
  }
  assert.deepEqual(errors, []);
  await context.close();
});
