import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();
const shots = path.join(buildDir, 'screenshots');
fs.mkdirSync(shots, { recursive: true });

const SIZES = [
  { name: 'wide', width: 1280, height: 720 },
  { name: 'narrow', width: 620, height: 900 },
];

// The real page and stylesheet, with a module that puts in-run screens up on request.
async function openScreens(size, options = {}) {
  const opened = await openPage(suite.chrome.browser, { viewport: { width: size.width, height: size.height }, ...options });
  await opened.page.goto(`${suite.server.url}__test/screens.html`);
  await opened.page.waitForFunction(() => window.screensReady, null, { timeout: 15000 });
  return opened;
}

async function put(page, which) {
  await page.evaluate((w) => window.screens.ccall('kl_screens_show', null, ['string'], [w]), which);
  // Banners, pops and transitions are stopped part-way, so a picture always shows them.
  await page.evaluate(() => {
    for (const a of document.getAnimations()) {
      a.pause();
      a.currentTime = Math.min(700, a.effect?.getTiming().duration ?? 700);
    }
  });
}

async function showScreen(size, which, options = {}) {
  const opened = await openScreens(size, options);
  await put(opened.page, which);
  return opened;
}

const SCREENS = ['hud', 'toast', 'boss-banner', 'levelup', 'power', 'relic', 'risk', 'pause', 'floorclear', 'gameover'];

test('screenshots of the in-run screens at both sizes, without console errors', async () => {
  for (const size of SIZES) {
    const { page, context, errors } = await openScreens(size);
    for (const which of SCREENS) {
      await put(page, which);
      const state = await page.evaluate(() => {
        const shown = (id) => {
          const el = document.getElementById(id);
          return el && getComputedStyle(el).display !== 'none';
        };
        return {
          hud: shown('hud'),
          levelup: shown('levelup-screen'),
          choice: shown('power-select-screen'),
          pause: shown('pause-screen'),
          floorclear: shown('floorclear-screen'),
          gameover: shown('gameover-screen'),
          toast: getComputedStyle(document.getElementById('toast')).opacity,
          banner: getComputedStyle(document.getElementById('synergy-unlock')).animationName,
        };
      });
      await page.screenshot({ path: path.join(shots, `${which}-${size.width}x${size.height}.png`) });
      const expected = {
        levelup: which === 'levelup',
        choice: ['power', 'relic', 'risk'].includes(which),
        pause: which === 'pause',
        floorclear: which === 'floorclear',
        gameover: which === 'gameover',
      };
      for (const [key, value] of Object.entries(expected)) assert.equal(state[key], value, `${which}: ${key}`);
      if (which !== 'power') assert.ok(state.hud, `${which}: the HUD is up`);
      if (which === 'toast') assert.equal(state.toast, '1');
      if (which === 'boss-banner') assert.equal(state.banner, 'synergy-unlock-show');
      assert.deepEqual(errors, [], `${which} at ${size.name}`);
    }
    await context.close();
  }
});

test('layout checks by computed style', async () => {
  // At 620 px the level-up cards stand one per line, at full width.
  {
    const { page, context, errors } = await showScreen(SIZES[1], 'levelup');
    const cards = await page.evaluate(() => {
      const box = document.getElementById('upgrade-cards').getBoundingClientRect();
      return [...document.querySelectorAll('#upgrade-cards .upgrade-card')].map((c) => {
        const r = c.getBoundingClientRect();
        return { left: r.left, top: c.offsetTop, width: r.width, box: box.width };
      });
    });
    assert.equal(cards.length, 3);
    for (const c of cards) assert.ok(Math.abs(c.width - c.box) < 1, 'full width');
    assert.ok(cards[0].top < cards[1].top && cards[1].top < cards[2].top, 'one per line');
    const scroll = await page.evaluate(() => getComputedStyle(document.getElementById('levelup-screen')).overflowY);
    assert.equal(scroll, 'auto');
    // At 620 px the routes stack in one column.
    await put(page, 'risk');
    const tops = await page.evaluate(() =>
      [...document.querySelectorAll('#power-cards .risk-card')].map((c) => c.offsetTop));
    assert.ok(tops[0] < tops[1] && tops[1] < tops[2]);
    assert.deepEqual(errors, []);
    await context.close();
  }
  // Wide: the level-up cards share a row; the relics and the routes stand in three columns.
  {
    const { page, context } = await showScreen(SIZES[0], 'levelup');
    const tops = await page.evaluate(() =>
      [...document.querySelectorAll('#upgrade-cards .upgrade-card')].map((c) => c.offsetTop));
    assert.equal(new Set(tops).size, 1);
    for (const [which, selector] of [['relic', '.relic-card'], ['risk', '.risk-card']]) {
      await put(page, which);
      const row = await page.evaluate((s) =>
        [...document.querySelectorAll(`#power-cards ${s}`)].map((c) => c.offsetTop), selector);
      assert.equal(row.length, 3);
      assert.equal(new Set(row).size, 1, `${which} in one row`);
    }
    // The gate banner runs its 3.2 s; the toast lies above the screens, the banner above all.
    await put(page, 'gate-banner');
    const d = await page.evaluate(() => getComputedStyle(document.getElementById('synergy-unlock')).animationDuration);
    assert.equal(d, '3.2s');
    await put(page, 'toast');
    const z = await page.evaluate(() => ({
      toast: Number(getComputedStyle(document.getElementById('toast')).zIndex),
      banner: Number(getComputedStyle(document.getElementById('synergy-unlock')).zIndex),
      panel: Number(getComputedStyle(document.getElementById('god-panel')).zIndex),
      hudPointer: getComputedStyle(document.getElementById('hud')).pointerEvents,
      toastTop: document.getElementById('toast').getBoundingClientRect().top,
    }));
    assert.ok(z.toast > 20 && z.toast < z.panel && z.panel < z.banner);
    assert.equal(z.hudPointer, 'none');
    assert.ok(Math.abs(z.toastTop - 116) < 1, `toast at ${z.toastTop}`);
    await context.close();
  }
  // Under reduced motion the synergy and boss banners run 1.6 s, the gate banner still 3.2 s.
  {
    const { page, context } = await openScreens(SIZES[0], { reducedMotion: 'reduce' });
    for (const [which, duration] of [['boss-banner', '1.6s'], ['synergy-banner', '1.6s'], ['gate-banner', '3.2s']]) {
      await put(page, which);
      const d = await page.evaluate(() => getComputedStyle(document.getElementById('synergy-unlock')).animationDuration);
      assert.equal(d, duration, which);
    }
    await context.close();
  }
});

test('a tall game-over screen scrolls its block between the title and the button, both in view', async () => {
  const { page, context, errors } = await showScreen({ width: 800, height: 600 }, 'gameover');
  const seen = await page.evaluate(() => {
    // Rows as the leaderboard console would add them, to make the screen taller than the window.
    const board = document.getElementById('death-leaderboard');
    for (let i = 0; i < 8; i++) board.insertAdjacentHTML('beforeend', '<div style="height:48px">row</div>');
    const body = document.querySelector('#gameover-screen .gameover-body');
    const tall = body.scrollHeight > body.clientHeight;
    const title = document.querySelector('#gameover-screen h2').getBoundingClientRect();
    const button = document.getElementById('restart-btn').getBoundingClientRect();
    // The last row comes into view by scrolling the block alone.
    const last = board.lastElementChild;
    last.scrollIntoView({ block: 'nearest' });
    const row = last.getBoundingClientRect();
    const block = body.getBoundingClientRect();
    return {
      tall,
      title: [title.top, title.bottom],
      button: [button.top, button.bottom],
      row: [row.top, row.bottom],
      block: [block.top, block.bottom],
      height: innerHeight,
      overflow: getComputedStyle(body).overflowY,
    };
  });
  assert.ok(seen.tall, 'the content is taller than its block');
  assert.equal(seen.overflow, 'auto');
  assert.ok(seen.title[0] >= 0, 'the title is in view');
  assert.ok(seen.button[1] <= seen.height, 'the button is in view without scrolling');
  assert.ok(seen.row[0] >= seen.block[0] - 1 && seen.row[1] <= seen.block[1] + 1, 'the last row is reached');
  assert.ok(seen.block[1] <= seen.button[0], 'the block ends above the button');
  assert.deepEqual(errors, []);
  await context.close();
});

test('Tab and Enter reach the power cards', async () => {
  const { page, context, errors } = await showScreen(SIZES[0], 'power');
  const focusedCard = () =>
    page.evaluate(() => {
      const a = document.activeElement;
      return a && a.classList.contains('upgrade-card') && !a.classList.contains('locked') ? a.textContent : null;
    });
  // the screen gives its first card the focus as it opens; Tab walks on from wherever it is
  let reached = await focusedCard();
  for (let i = 0; i < 60 && !reached; i++) {
    await page.keyboard.press('Tab');
    reached = await focusedCard();
  }
  assert.ok(reached, 'a power card takes the keyboard focus');
  await page.keyboard.press('Enter');
  const pick = await page.evaluate(() => window.screens.UTF8ToString(window.screens._kl_screens_last_pick()));
  assert.equal(pick, 'bulletTime');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a climbing combo pops its label again, whether its pop ran out or is under way, without a layout read', async () => {
  const { page, context, errors } = await openScreens(SIZES[0]);
  // The sample shown and its pop read in one task: on a loaded machine the pop had run out
  // between two of the test's round trips.
  const seen = await page.evaluate(() => {
    window.screens.ccall('kl_screens_show', null, ['string'], ['hud']);
    const label = document.getElementById('combo-label');
    const pop = () => label.getAnimations().find((a) => a.animationName === 'buff-pop');
    let reads = 0;
    const width = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'offsetWidth');
    Object.defineProperty(HTMLElement.prototype, 'offsetWidth', {
      configurable: true,
      get() { reads++; return width.get.call(this); },
    });
    const climb = () => window.screens.ccall('kl_screens_show', null, ['string'], ['combo-up']);
    const out = { shown: Boolean(pop()) };
    pop().finish();
    climb();
    const again = pop();
    out.afterEnd = again ? { state: again.playState, time: again.currentTime } : null;
    again.currentTime = 150;
    climb();
    out.midway = pop() ? pop().currentTime : null;
    out.text = label.textContent;
    out.popClass = label.classList.contains('pop');
    out.reads = reads;
    Object.defineProperty(HTMLElement.prototype, 'offsetWidth', width);
    return out;
  });
  assert.equal(seen.shown, true, 'the sample combo pops');
  assert.ok(seen.afterEnd && seen.afterEnd.state !== 'finished' && seen.afterEnd.time < 50, JSON.stringify(seen));
  assert.ok(seen.midway !== null && seen.midway < 50, JSON.stringify(seen));
  assert.match(seen.text, /×9/);
  assert.equal(seen.popClass, true);
  assert.equal(seen.reads, 0);
  assert.deepEqual(errors, []);
  await context.close();
});
