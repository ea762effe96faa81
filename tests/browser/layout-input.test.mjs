// What a new player meets with the keyboard, the pad and the eye on the first screens: Enter on
// the power choice right after a click, no focus ring before the pad is used, the start label
// centred in its frame, and the player's own row of the game-over board in view.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, tapPad, useBrowser } from './harness.mjs';

const suite = useBrowser();

function seedLanguage(lang) {
  localStorage.setItem('zelmor_settings_v1', JSON.stringify({ musicVolume: 0.55, sfxVolume: 0.5, language: lang }));
}

async function openMenu(viewport, { lang = 'fr', pad = false } = {}) {
  const opened = await openPage(suite.chrome.browser, { viewport });
  await opened.page.addInitScript(seedLanguage, lang);
  if (pad) await opened.page.addInitScript(tapPad);
  await opened.page.goto(suite.server.url);
  await opened.page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });
  return opened;
}

test('Enter picks the first power right after a click on PLAY, without a Tab first', async () => {
  const { page, context, errors } = await openMenu({ width: 1280, height: 720 });
  await page.click('#start-run-btn');
  await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#hud:not(.hidden)', { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.getElementById('power-select-screen').classList.contains('hidden')), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the pad\'s focus ring shows only once the pad has moved, and a mouse takes it off again', async () => {
  const { page, context, errors } = await openMenu({ width: 1280, height: 720 }, { pad: true });
  // The focused controls whose look the focus changes (its ring, lift or glow), each compared
  // with its own look without the focus, transitions held.
  const rings = () => page.evaluate(() => [...document.querySelectorAll('.gamepad-focus')].filter((e) => {
    const look = () => {
      const s = getComputedStyle(e);
      return [s.boxShadow, s.transform, s.filter, s.borderColor, s.outlineStyle].join('|');
    };
    e.style.transition = 'none';
    const focused = look();
    e.classList.remove('gamepad-focus');
    const plain = look();
    e.classList.add('gamepad-focus');
    e.style.transition = '';
    return focused !== plain;
  }).map((e) => e.id || e.className));
  // Several frames pass with the pad connected and idle: still no ring.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
  assert.deepEqual(await rings(), []);
  await page.evaluate(() => window.__taps.push(13));  // down
  await page.waitForFunction(() => window.__taps.length === 0, null, { timeout: 5000 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.equal((await rings()).length, 1, 'one ring after the move');
  await page.mouse.move(20, 20);
  await page.mouse.down();
  await page.mouse.up();
  assert.deepEqual(await rings(), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test('PLAY is centred in its frame in the narrow layout', async () => {
  for (const viewport of [{ width: 800, height: 600 }, { width: 620, height: 900 }]) {
    for (const lang of ['fr', 'en']) {
      const { page, context } = await openMenu(viewport, { lang });
      const off = await page.evaluate(() => {
        const button = document.getElementById('start-run-btn').getBoundingClientRect();
        const label = document.getElementById('start-run-label').getBoundingClientRect();
        return Math.round((label.left + label.right) / 2 - (button.left + button.right) / 2);
      });
      assert.ok(Math.abs(off) <= 2, `${viewport.width}x${viewport.height} ${lang}: the label ${off} px from the centre`);
      await context.close();
    }
  }
});

test('the game-over board shows the player\'s own row inside its own list at every size', async () => {
  const sizes = [[1280, 720], [1024, 768], [800, 600], [620, 900], [390, 844]];
  const missing = [];
  for (const [width, height] of sizes) {
    const { page, context } = await openPage(suite.chrome.browser, { viewport: { width, height } });
    await page.goto(`${suite.server.url}__test/screens.html`);
    await page.waitForFunction(() => window.screensReady, null, { timeout: 15000 });
    // Eight earlier runs; the run just ended is the last of them.
    await page.evaluate(() => localStorage.setItem('zelmor_leaderboard_v1', JSON.stringify(
      Array.from({ length: 8 }, (_, i) => ({
        name: `Runner ${i + 1}`, floor: 12 - i, kills: 300 - i * 20, eliteKills: 9 - i, bossKills: 3,
        time: 900 + i * 30, dev: false, date: 1000 + i,
      })))));
    await page.evaluate(() => window.screens.ccall('kl_screens_show', null, ['string'], ['gameover-own-row']));
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const seen = await page.evaluate(() => {
      const row = document.querySelector('#death-leaderboard tr.me');
      if (!row) return 'no highlighted row';
      const r = row.getBoundingClientRect();
      // the screen opens on the run's own lines; the row is brought into view by the board's list
      for (let a = row.parentElement; a; a = a.parentElement) {
        const s = getComputedStyle(a);
        if (!/auto|scroll/.test(s.overflowY)) continue;
        const b = a.getBoundingClientRect();
        return r.top < b.top - 1 || r.bottom > b.bottom + 1 ? `outside ${a.id || a.className}` : '';
      }
      return 'in no list of its own';
    });
    if (seen) missing.push(`${width}x${height}: ${seen}`);
    const inView = await page.evaluate(() => ['#gameover-screen h2', '#restart-btn'].every((sel) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      return r.top >= -1 && r.bottom <= innerHeight + 1;
    }));
    if (!inView) missing.push(`${width}x${height}: the title or the button out of view`);
    await context.close();
  }
  assert.deepEqual(missing, []);
});
