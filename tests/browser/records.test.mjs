import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

// Runs already on the page server's own (fresh, in-memory) global board.
async function seedScores(url, runs) {
  for (const run of runs) {
    const res = await fetch(new URL('api/scores', url), {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(run),
    });
    assert.equal(res.status, 201);
  }
}

// What the page itself sends to the score service, read as it goes out.
function watchSubmissions(page) {
  const submitted = [];
  page.on('request', (req) => {
    if (req.method() === 'POST' && new URL(req.url()).pathname === '/api/scores') {
      submitted.push({ body: req.postData(), type: req.headers()['content-type'] });
    }
  });
  return submitted;
}

test('a run ended from the pause screen shows its records and global rank; they outlive a reload', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  // Two deeper runs rank ahead of a run that ends on the first floor, whatever its kills.
  await seedScores(suite.server.url, [
    { name: 'Deep', floor: 4, kills: 50, eliteKills: 1, bossKills: 1, time: 300, dev: false },
    { name: 'Mid', floor: 2, kills: 10, eliteKills: 0, bossKills: 0, time: 90, dev: false },
  ]);
  const submitted = watchSubmissions(page);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  await page.evaluate(() => window.game.startRun('bare', 'Tester', 'bulletTime'));
  await page.waitForFunction(() => window.game.state === 'running', null, { timeout: 5000 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.game.state === 'paused', null, { timeout: 5000 });
  // the pause screen's abandon button, clicked as the page delivers it
  await page.evaluate(() => document.getElementById('abandon-btn').click());
  await page.waitForFunction(() => window.game.state === 'gameover', null, { timeout: 5000 });
  await page.waitForFunction(() => document.getElementById('run-stats').textContent.includes('#3 / 3'), null,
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
  // The service kept the run below the two deeper ones.
  const top = await (await fetch(new URL('api/scores?sort=floor&limit=10', suite.server.url))).json();
  assert.deepEqual(top.scores.map((r) => [r.name, r.floor]), [['Deep', 4], ['Mid', 2], ['Tester', 1]]);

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
