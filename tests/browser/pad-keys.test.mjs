// The pad and the keyboard do what the screen shows: a screen opened a moment after the stick
// steered the player opens on its first control, and the power choice's arrows and Enter act
// on the card drawn focused, which is drawn so from the start.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

// Runs in the page before it loads: a connected pad whose left stick stands where
// window.__pad.axes says, and whose buttons in window.__pad.taps read as pressed by one read.
function stickPad() {
  window.__pad = { axes: [0, 0, 0, 0], taps: [] };
  const pads = () => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    for (const b of window.__pad.taps) buttons[b] = { pressed: true, value: 1 };
    window.__pad.taps = [];
    return [{ index: 0, connected: true, id: 'test pad', mapping: 'standard', buttons, axes: window.__pad.axes.slice() }];
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { value: pads, configurable: true });
}

const wait = (page, ms) => page.evaluate((t) => new Promise((r) => setTimeout(r, t)), ms);
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const focusedIds = (page) => page.evaluate(() => [...document.querySelectorAll('.gamepad-focus')]
  .map((e) => e.id || `${e.parentElement.id} #${[...e.parentElement.children].indexOf(e)}`));

async function openRun() {
  const opened = await openPage(suite.chrome.browser, { viewport: { width: 1280, height: 720 } });
  const { page } = opened;
  await page.addInitScript(stickPad);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  await page.evaluate(() => window.game.startRun('gunner', 'Tester', 'bulletTime'));
  await page.waitForFunction(() => window.game.state === 'running');
  return opened;
}

// The stick steers the player down for a while, then is let go.
async function steerThenLetGo(page) {
  await page.evaluate(() => { window.__pad.axes = [0, 0.9, 0, 0]; });
  await wait(page, 300);
  await page.evaluate(() => { window.__pad.axes = [0, 0, 0, 0]; });
}

test('the pad\'s start a fraction of a second after letting go of the stick pauses on RESUME', async () => {
  const { page, context, errors } = await openRun();
  await steerThenLetGo(page);
  await wait(page, 150);
  await page.evaluate(() => window.__pad.taps.push(9));  // start
  await page.waitForFunction(() => window.game.state === 'paused', null, { timeout: 5000 });
  await frames(page);
  await wait(page, 100);
  await frames(page);
  assert.deepEqual(await focusedIds(page), ['resume-btn']);
  // and the pad's confirm resumes the run
  await page.evaluate(() => window.__pad.taps.push(0));
  await page.waitForFunction(() => window.game.state === 'running', null, { timeout: 5000 });
  assert.deepEqual(errors, []);
  await context.close();
});

test('a level-up right after letting go of the stick opens on its first card', async () => {
  const { page, context, errors } = await openRun();
  await steerThenLetGo(page);
  await wait(page, 150);
  await page.evaluate(() => window.game.gainXP(5));
  assert.equal(await page.evaluate(() => window.game.state), 'levelup');
  await frames(page);
  await wait(page, 100);
  await frames(page);
  assert.deepEqual(await focusedIds(page), ['upgrade-cards #0']);
  // a move of its own moves it
  await page.evaluate(() => { window.__pad.axes = [0, 0.9, 0, 0]; });
  await page.waitForFunction(() => document.querySelector('#upgrade-cards > :nth-child(2).gamepad-focus'), null, { timeout: 5000 });
  assert.deepEqual(errors, []);
  await context.close();
});

test('on the power choice the first card is drawn focused, the arrows move it and Enter picks it', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: 1280, height: 720 } });
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready, null, { timeout: 15000 });
  await page.click('#start-run-btn');
  await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
  await wait(page, 300);  // the cards' lift and glow have run

  // The card's look as drawn: its border, shadow and lift.
  const looks = () => page.evaluate(() => [...document.querySelectorAll('#power-cards .upgrade-card')].map((e) => {
    const s = getComputedStyle(e);
    return [s.borderColor, s.boxShadow, s.transform].join('|');
  }));
  const state = () => page.evaluate(() => {
    const cards = [...document.querySelectorAll('#power-cards .upgrade-card')];
    return {
      keyboard: cards.indexOf(document.activeElement),
      ring: cards.findIndex((e) => e.classList.contains('gamepad-focus')),
    };
  });
  // the first two powers are open on a fresh save: the first is drawn unlike the second
  let drawn = await looks();
  assert.notEqual(drawn[0], drawn[1], 'the first card is drawn focused from the start');
  assert.deepEqual(await state(), { keyboard: 0, ring: 0 });

  await page.keyboard.press('ArrowRight');
  assert.deepEqual(await state(), { keyboard: 1, ring: 1 });
  await page.keyboard.press('ArrowLeft');
  assert.deepEqual(await state(), { keyboard: 0, ring: 0 });
  await page.keyboard.press('ArrowUp');  // wraps to the last
  assert.deepEqual(await state(), { keyboard: 3, ring: 3 });
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await state(), { keyboard: 1, ring: 1 });
  await wait(page, 300);
  drawn = await looks();
  assert.notEqual(drawn[1], drawn[0], 'the card the arrows reached is drawn focused');

  // Enter picks the card drawn focused: the run starts with its power on the touch button.
  const picture = (sel) => page.evaluate((s) => document.querySelector(s)?.getAttribute('style'), sel);
  const second = await picture('#power-cards .upgrade-card:nth-child(2) .game-picto');
  assert.ok(second, 'the second power has its picture');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#hud:not(.hidden)', { timeout: 5000 });
  assert.equal(await picture('#power-e-btn .power-icon .game-picto'), second);
  assert.deepEqual(errors, []);
  await context.close();
});
