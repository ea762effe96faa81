// What a new player meets with the keyboard, the pad and the eye on the first screens: Enter on
// the power choice right after a click, no focus ring before the pad is used, the start label
// at its button's left edge, the player's own row of the game-over board reached by scrolling,
// and the mute key while typing a name.
import assert from 'node:assert/strict';
import fs from 'node:fs';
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

// The narrow layout puts the label at the button's left edge at every width up to 820 px, the
// wide one centres it in its frame. (An earlier layout centred it from 431 px up; the title
// menu's own description has it at the left edge.)
test('PLAY\'s label stands at the left edge of its button at every narrow width, uncovered', async () => {
  const problems = [];
  for (const viewport of [{ width: 800, height: 600 }, { width: 620, height: 900 }, { width: 390, height: 844 }]) {
    for (const lang of ['fr', 'en']) {
      const { page, context } = await openMenu(viewport, { lang });
      const found = await page.evaluate(() => {
        const button = document.getElementById('start-run-btn');
        const label = document.getElementById('start-run-label');
        const edge = button.getBoundingClientRect().left + button.clientLeft + parseFloat(getComputedStyle(button).paddingLeft);
        const range = document.createRange();
        range.selectNodeContents(label);
        const lines = [...range.getClientRects()].filter((q) => q.width > 0.5);
        const out = [];
        if (lines.length !== 1) out.push(`"${label.textContent}" on ${lines.length} lines`);
        if (!lines.length) return out;
        const off = Math.round(lines[0].left - edge);
        if (Math.abs(off) > 2) out.push(`"${label.textContent}" ${off} px from the button's left edge`);
        // what lies on top at the middle of each line: the label itself, or the button around it
        for (const q of lines) {
          const top = document.elementFromPoint(q.left + q.width / 2, q.top + q.height / 2);
          if (!top || !button.contains(top)) out.push(`"${label.textContent}" covered by ${top ? top.id || top.className : 'nothing'}`);
        }
        return out;
      });
      for (const p of found) problems.push(`${viewport.width}x${viewport.height} ${lang}: ${p}`);
      await context.close();
    }
  }
  assert.deepEqual(problems, []);
});

// One scrolling block under the title, opening on the run's own lines with the board under
// them; a player scrolls it with the wheel to reach the run's row, which no list scrolling
// inside the block hides. The title and the button stay in view.
test('the game-over block opens on the run\'s lines and scrolls on to the player\'s own row', async () => {
  const sizes = [[1280, 720], [1024, 768], [800, 600], [620, 900], [390, 844]];
  const missing = [];
  for (const [width, height] of sizes) {
    const at = `${width}x${height}`;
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
    const opening = await page.evaluate(() => {
      const out = [];
      const block = document.querySelector('#gameover-screen .gameover-body');
      const row = document.querySelector('#death-leaderboard tr.me');
      if (!row) return ['no highlighted row'];
      if (block.scrollTop > 1) out.push(`the block opens scrolled ${Math.round(block.scrollTop)} px down`);
      const first = document.querySelector('#run-stats > :first-child').getBoundingClientRect();
      if (first.top < block.getBoundingClientRect().top - 1) out.push('the run\'s first line above the block\'s view');
      for (let a = row.parentElement; a && a !== block; a = a.parentElement) {
        if (getComputedStyle(a).overflowY !== 'visible') out.push(`${a.id || a.className} clips or scrolls the board inside the block`);
      }
      return out;
    });
    for (const p of opening) missing.push(`${at}: ${p}`);
    // the wheel over the block, a notch at a time, until the row is whole in the block's view
    const shown = () => page.evaluate(() => {
      const block = document.querySelector('#gameover-screen .gameover-body');
      const b = block.getBoundingClientRect();
      const r = document.querySelector('#death-leaderboard tr.me').getBoundingClientRect();
      const end = block.scrollTop + block.clientHeight >= block.scrollHeight - 1;
      return { whole: r.top >= b.top + block.clientTop - 1 && r.bottom <= b.top + block.clientTop + block.clientHeight + 1, end,
        x: b.left + 12, y: b.top + Math.min(b.height / 2, 40) };
    });
    let s = await shown();
    for (let i = 0; i < 40 && !s.whole && !s.end; i++) {
      await page.mouse.move(s.x, s.y);
      await page.mouse.wheel(0, 80);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      s = await shown();
    }
    if (!s.whole) missing.push(`${at}: the row not reached by scrolling the block`);
    // each word of the row's name read where it stands: in the window, nothing over it
    const covered = await page.evaluate(() => {
      const cell = document.querySelector('#death-leaderboard tr.me .lb-survivor');
      const range = document.createRange();
      range.selectNodeContents(cell);
      return [...range.getClientRects()].filter((q) => q.width > 0.5).flatMap((q) => {
        if (q.top < 0 || q.bottom > innerHeight) return ['out of the window'];
        const top = document.elementFromPoint(q.left + q.width / 2, q.top + q.height / 2);
        return top && cell.contains(top) ? [] : [`covered by ${top ? top.id || top.className : 'nothing'}`];
      });
    });
    for (const c of covered) missing.push(`${at}: the row's name ${c}`);
    const inView = await page.evaluate(() => ['#gameover-screen h2', '#restart-btn'].every((sel) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      return r.top >= -1 && r.bottom <= innerHeight + 1;
    }));
    if (!inView) missing.push(`${at}: the title or the button out of view`);
    await context.close();
  }
  assert.deepEqual(missing, []);
});

// The mute key counts while the player types a name: the letter goes into the field and the
// music mutes, as the README's key list says.
test('an m typed into the name field mutes the music and stays in the name', async () => {
  const readme = fs.readFileSync(new URL('../../README.md', import.meta.url), 'utf8');
  const line = readme.split('\n').find((l) => l.startsWith('- **M**'));
  assert.match(line ?? '', /also while typing a name/, 'the README\'s line for the mute key');
  const { page, context, errors } = await openMenu({ width: 1280, height: 720 });
  await page.click('#player-name');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('Sam');
  assert.equal(await page.inputValue('#player-name'), 'Sam');
  assert.equal((await page.evaluate(() => window.game.music)).muted, true);
  await page.keyboard.type('m');
  assert.equal(await page.inputValue('#player-name'), 'Samm');
  assert.equal((await page.evaluate(() => window.game.music)).muted, false);
  assert.deepEqual(errors, []);
  await context.close();
});
