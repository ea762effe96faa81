import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

const frames = (page, n) =>
  page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);

test('the game runs its frame loop; Escape and focus loss pause; a resize resizes the backing store', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { deviceScaleFactor: 2 });
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  assert.equal(await page.evaluate(() => window.game.state), 'menu');

  // The run's start, its fifth frame, Escape twice and the window's focus lost twice, each state
  // read in the page itself: the run plays on between two of the test's round trips, and on a
  // loaded machine those took long enough for the brawler to kill and level up before the key
  // came, where five frames of a fresh run bring no enemy within reach.
  const seen = await page.evaluate(async () => {
    const escape = () =>
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true }));
    window.game.startRun('bare', 'Tester', 'bulletTime');
    for (let i = 0; i < 5; i++) await new Promise((r) => requestAnimationFrame(r));
    const states = [window.game.state, window.game.floor];
    escape();
    states.push(window.game.state);
    escape();
    states.push(window.game.state);
    window.dispatchEvent(new Event('blur'));
    states.push(window.game.state);
    window.dispatchEvent(new Event('blur'));  // nothing more while paused
    states.push(window.game.state);
    return states;
  });
  assert.deepEqual(seen, ['running', 1, 'paused', 'running', 'paused', 'paused']);

  await page.setViewportSize({ width: 640, height: 480 });
  await frames(page, 3);
  const size = await page.evaluate(() => [document.getElementById('game').width, document.getElementById('game').height]);
  assert.deepEqual(size, [1280, 960]);

  // the world is drawn while paused: the arena's ground is on the canvas
  const distinct = await page.evaluate(() => {
    const c = document.getElementById('game');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) seen.add(`${d[i]},${d[i + 1]},${d[i + 2]}`);
    return seen.size;
  });
  assert.ok(distinct > 20, `only ${distinct} colours on the canvas`);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a run moves the player under real keys and the pistol fires at the enemies that come', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  await page.evaluate(() => window.game.startRun('gunner', 'Tester', 'bulletTime'));
  await page.keyboard.down('KeyD');
  await frames(page, 30);
  await page.keyboard.up('KeyD');
  assert.ok((await page.evaluate(() => window.game.playerX)) > 20, 'the player moved right');
  // enemies trickle in from the first seconds; the pistol brings the first one down
  await page.waitForFunction(() => window.game.kills > 0, null, { timeout: 30000, polling: 200 });
  assert.equal(await page.evaluate(() => window.game.state), 'running');
  assert.deepEqual(errors, []);
  await context.close();
});
