import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();
const shots = path.join(buildDir, 'screenshots');
fs.mkdirSync(shots, { recursive: true });

// An earlier run of a better player and one of the same name, already on the board.
const BOARD = JSON.stringify([
  { name: 'Bo', floor: 9, kills: 140, eliteKills: 6, bossKills: 3, time: 900, dev: false, date: 1000 },
  { name: 'Ada', floor: 2, kills: 12, eliteKills: 0, bossKills: 0, time: 80, dev: false, date: 2000 },
]);

async function openGameOverPage(viewport) {
  const opened = await openPage(suite.chrome.browser, { viewport });
  await opened.page.addInitScript((board) => {
    if (!localStorage.getItem('zelmor_leaderboard_v1')) localStorage.setItem('zelmor_leaderboard_v1', board);
  }, BOARD);
  await opened.page.goto(`${suite.server.url}__test/gameover.html`);
  await opened.page.waitForFunction(() => window.gameoverReady, null, { timeout: 15000 });
  return opened;
}

// The score service turns down runs this fast (floors in seconds): its refusal is no fault here.
const pageErrors = (errors) => errors.filter((e) => !e.includes('/api/scores'));

const state = (page) => page.evaluate(() => window.gameover.UTF8ToString(window.gameover._kl_gameover_state()));
const floor = (page) => page.evaluate(() => window.gameover._kl_gameover_floor());

// The choice that follows a cleared floor comes up after the floor-clear screen's 2600 ms.
async function clearFloorAndPick(page, selector) {
  await page.evaluate(() => window.gameover._kl_gameover_clear_floor());
  const card = page.locator(`#power-select-screen:not(.hidden) ${selector}`).first();
  await card.waitFor({ state: 'visible', timeout: 8000 });
  await card.click();
}

async function playToTheEnd(page) {
  await page.evaluate(() => window.gameover.ccall('kl_gameover_start', null, ['string'], ['Ada']));
  assert.equal(await state(page), 'running');
  // the first level: three cards on screen, the first one clicked
  await page.evaluate(() => window.gameover._kl_gameover_gain_xp(5));
  const cards = page.locator('#levelup-screen:not(.hidden) #upgrade-cards .upgrade-card');
  assert.equal(await cards.count(), 3);
  const cardName = (await cards.first().locator('.name').first().textContent()).trim();
  await cards.first().click();
  assert.equal(await state(page), 'running');
  // two floors climbed, then the boss floor's relic
  await clearFloorAndPick(page, '.risk-climb');
  await clearFloorAndPick(page, '.risk-climb');
  assert.equal(await floor(page), 3);
  const relic = page.locator('#power-select-screen:not(.hidden) .relic-card').first();
  await page.evaluate(() => window.gameover._kl_gameover_clear_floor());
  await relic.waitFor({ state: 'visible', timeout: 8000 });
  const relicName = (await relic.locator('.name').textContent()).trim();
  await relic.click();
  assert.equal(await floor(page), 4);
  return { cardName, relicName };
}

test('a run that took a card and a relic ends on its build, its relics and the board with the run marked', async () => {
  const { page, context, errors } = await openGameOverPage({ width: 1280, height: 720 });
  const { cardName, relicName } = await playToTheEnd(page);
  await page.evaluate(() => window.gameover._kl_gameover_die());
  assert.equal(await state(page), 'gameover');
  const screen = page.locator('#gameover-screen');
  await screen.waitFor({ state: 'visible' });
  assert.equal((await screen.locator('h2').textContent()).trim(), 'VOUS ÊTES MORT');

  const blocks = page.locator('#run-stats .run-build');
  assert.equal(await blocks.count(), 2);
  const build = await blocks.nth(0).textContent();
  assert.match(build, /^BUILD/);
  assert.ok(!build.includes('Ligne dégagée'), build);  // the gunner's passive is not a card of the build
  assert.ok(build.toLowerCase().includes(cardName.toLowerCase()), `${cardName} in ${build}`);
  assert.match(build, /♪ meilleur combo : \d+/);
  const relics = await blocks.nth(1).textContent();
  assert.match(relics, /^RELIQUES/);
  assert.ok(relics.includes(relicName), `${relicName} in ${relics}`);
  // the run's own level, not the first one
  const level = await page.evaluate(() => window.gameover._kl_gameover_level());
  assert.ok(level >= 2, `level ${level}`);
  assert.ok((await page.locator('#run-stats').textContent()).includes(`Niveau : ${level}`));

  // the console: four tabs, the floor tab first, no close button, the run's own row marked alone
  const board = page.locator('#death-leaderboard');
  assert.equal(await board.locator('.lb-tabs .lb-tab').count(), 4);
  assert.equal(await board.locator('.lb-tab.active').getAttribute('data-key'), 'floor');
  assert.equal(await board.locator('.lb-close').count(), 0);
  const rows = board.locator('.lb-table tbody tr');
  assert.equal(await rows.count(), 3);
  const marked = board.locator('.lb-table tbody tr.me');
  assert.equal(await marked.count(), 1);
  assert.equal((await marked.locator('.lb-rank').textContent()).trim(), '02');
  assert.equal((await marked.locator('td').nth(2).textContent()).trim(), '4');
  assert.equal((await marked.locator('.lb-survivor').textContent()).trim(), 'Ada');
  // the kills tab keeps the same run marked
  await board.locator('.lb-tab[data-key="kills"]').click();
  assert.equal(await board.locator('.lb-tab.active').getAttribute('data-key'), 'kills');
  assert.equal(await board.locator('.lb-table tbody tr.me').count(), 1);
  assert.equal((await board.locator('.lb-table tbody tr.me td').nth(2).textContent()).trim(), '4');
  await board.locator('.lb-tab[data-key="floor"]').click();

  // every block stands inside the window's width, and the screen scrolls down to the button
  for (const size of [{ width: 1280, height: 720 }, { width: 800, height: 600 }, { width: 390, height: 844 }]) {
    await page.setViewportSize(size);
    for (const selector of ['#run-stats .run-build >> nth=0', '#run-stats .run-build >> nth=1', '#death-leaderboard']) {
      const box = await page.locator(selector).boundingBox();
      assert.ok(box && box.height > 0, `${selector} at ${size.width}`);
      assert.ok(box.x >= 0 && box.x + box.width <= size.width + 0.5, `${selector} at ${size.width}: ${JSON.stringify(box)}`);
    }
    const restart = page.locator('#restart-btn');
    await restart.scrollIntoViewIfNeeded();
    const box = await restart.boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= size.height + 0.5, `restart at ${size.width}: ${JSON.stringify(box)}`);
  }
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.locator('#gameover-screen').evaluate((el) => el.scrollTo(0, 0));
  await page.screenshot({ path: path.join(shots, 'game-over-1280x720.png') });
  await page.locator('#death-leaderboard').scrollIntoViewIfNeeded();
  await page.screenshot({ path: path.join(shots, 'game-over-1280x720-board.png') });
  assert.deepEqual(pageErrors(errors), []);
  await context.close();
});

test('a run given up from the pause screen is titled as abandoned', async () => {
  const { page, context, errors } = await openGameOverPage({ width: 1280, height: 720 });
  await page.evaluate(() => window.gameover.ccall('kl_gameover_start', null, ['string'], ['Ada']));
  await page.keyboard.press('Escape');
  await page.locator('#pause-screen:not(.hidden)').waitFor();
  await page.locator('#abandon-btn').click();
  assert.equal(await state(page), 'gameover');
  assert.equal((await page.locator('#gameover-screen h2').textContent()).trim(), 'RUN ABANDONNÉE');
  assert.match(await page.locator('#run-stats').textContent(), /\+0 fragments/);
  assert.deepEqual(pageErrors(errors), []);
  await context.close();
});
