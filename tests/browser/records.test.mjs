import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

// The score service as a script: every submission is kept and answered with a rank.
async function scriptScores(page) {
  const submitted = [];
  await page.route('**/api/scores*', async (route) => {
    const req = route.request();
    if (req.method() === 'POST') {
      submitted.push({ body: req.postData(), type: req.headers()['content-type'] });
      await route.fulfill({ status: 201, contentType: 'application/json', body: '{"rank":3,"total":12}' });
    } else {
      await route.fulfill({ status: 200, contentType: 'application/json', body: '{"scores":[]}' });
    }
  });
  return submitted;
}

test('a run ended from the pause screen shows its records and global rank; they outlive a reload', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  const submitted = await scriptScores(page);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  await page.evaluate(() => window.game.startRun('bare', 'Tester', 'bulletTime'));
  await page.waitForFunction(() => window.game.state === 'running', null, { timeout: 5000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.game.state === 'paused', null, { timeout: 5000 });
  // the pause screen's abandon button, clicked as the page delivers it
  await page.evaluate(() => document.getElementById('abandon-btn').click());
  await page.waitForFunction(() => window.game.state === 'gameover', null, { timeout: 5000 });
  await page.waitForFunction(() => document.getElementById('run-stats').textContent.includes('#3 / 12'), null,
    { timeout: 5000 });
  const screen = await page.evaluate(() => ({
    shown: !document.getElementById('gameover-screen').classList.contains('hidden'),
    stats: document.getElementById('run-stats').textContent,
  }));
  assert.ok(screen.shown, 'the game-over screen shows');
  assert.match(screen.stats, /Étage 1/);
  assert.equal(submitted.length, 1);
  assert.equal(submitted[0].type, 'application/json');
  assert.match(submitted[0].body, /^\{"name":"Tester","floor":1,"kills":\d+,"eliteKills":0,"bossKills":0,"time":\d+,"dev":false\}$/);

  await page.reload();
  await page.waitForFunction(() => window.kestralume?.ready, null, { timeout: 15000 });
  const kept = await page.evaluate(() => ({
    board: JSON.parse(localStorage.getItem('zelmor_leaderboard_v1')),
    meta: JSON.parse(localStorage.getItem('zelmor_meta')),
    archives: JSON.parse(localStorage.getItem('zelmor_tower_archives_v1')),
  }));
  assert.equal(kept.board.length, 1);
  assert.equal(kept.board[0].name, 'Tester');
  assert.equal(typeof kept.board[0].date, 'number');
  assert.deepEqual(kept.meta, { fragments: 0, lifetime: 0, unlocked: [] });
  assert.deepEqual(kept.archives, ['sector-recovery-basement']);
  assert.deepEqual(errors, []);
  await context.close();
});
