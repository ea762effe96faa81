import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

test('a run reaches its first level-up and a card picked with a click resumes the run', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  await page.evaluate(() => window.game.startRun('gunner', 'Tester', 'bulletTime'));
  await page.waitForFunction(() => window.game.state === 'running');

  // the first level needs 5 XP: the gauge fills as a crystal's pick-up would fill it
  await page.evaluate(() => window.game.gainXP(5));
  assert.equal(await page.evaluate(() => window.game.state), 'levelup');
  const cards = page.locator('#levelup-screen:not(.hidden) #upgrade-cards .upgrade-card');
  assert.equal(await cards.count(), 3);
  const names = await cards.allTextContents();
  assert.ok(names.every((n) => n.length > 0), `cards: ${names}`);

  await cards.first().click();
  assert.equal(await page.evaluate(() => window.game.state), 'running');
  assert.equal(await page.locator('#levelup-screen.hidden').count(), 1);
  assert.deepEqual(errors, []);
  await context.close();
});
