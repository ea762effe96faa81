import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, tapPad, useBrowser } from './harness.mjs';

const suite = useBrowser();
const shots = path.join(buildDir, 'screenshots');
fs.mkdirSync(shots, { recursive: true });

async function openMenu(viewport, lang = 'fr', initScript = null) {
  const { page, context, errors } = await openPage(suite.chrome.browser, { viewport });
  if (lang !== 'fr') {
    await page.addInitScript((l) => {
      localStorage.setItem('zelmor_settings_v1', JSON.stringify({ musicVolume: 0.55, sfxVolume: 0.5, language: l }));
    }, lang);
  }
  if (initScript) await page.addInitScript(...[initScript].flat());
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume && window.kestralume.ready, null, { timeout: 15000 });
  return { page, context, errors };
}

// The desktop host shows the page once it says its title menu is whole: by then every menu
// picture is decoded and a frame has been drawn with them.
test('the title menu is said whole once a frame was drawn with its pictures decoded', async () => {
  const watch = () => {
    window.__frames = [];
    const tick = () => {
      window.__frames.push(performance.now());
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    // the moment the page's note turns whole
    const said = () => {
      const pictures = [...document.querySelectorAll('#menu-screen img')].filter((i) => i.getAttribute('src'));
      window.__whole = { at: performance.now(), undecoded: pictures.filter((i) => !i.complete).length };
    };
    let note;
    Object.defineProperty(window, 'kestralume', {
      configurable: true,
      get: () => note,
      set(value) {
        let whole = value.whole;
        Object.defineProperty(value, 'whole', {
          enumerable: true,
          get: () => whole,
          set(w) {
            whole = w;
            if (w) said();
          },
        });
        note = value;
      },
    });
  };
  const { page, context, errors } = await openMenu({ width: 1280, height: 720 }, 'fr', watch);
  await page.waitForFunction(() => window.__whole, null, { timeout: 15000 });
  const seen = await page.evaluate(() => ({
    ...window.__whole, decoded: performance.getEntriesByName('kl-pictures')[0].startTime, frames: window.__frames,
  }));
  assert.equal(seen.undecoded, 0);
  assert.ok(seen.frames.some((f) => f > seen.decoded && f < seen.at),
    `a frame between the pictures decoded at ${seen.decoded} and the menu said whole at ${seen.at}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// What the layout checks read, by computed style and boxes.
function readLayout() {
  const box = (sel) => {
    const e = document.querySelector(sel);
    if (!e || getComputedStyle(e).display === 'none') return null;
    const r = e.getBoundingClientRect();
    return { left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };
  };
  const menu = document.getElementById('menu-screen');
  return {
    wordmark: box('#menu-wordmark'),
    main: box('.menu-main'),
    identity: box('.menu-identity'),
    menuScrollsY: getComputedStyle(menu).overflowY,
    scrollable: menu.scrollHeight > menu.clientHeight,
    startHeight: box('#start-run-btn')?.height,
  };
}

const layouts = [
  // width, height, wordmark, main column, the menu scrolls
  { w: 1400, h: 900, wordmark: { left: 56, top: 54, width: 476 }, main: { left: 56, top: 285, width: 480 }, scrolls: false },
  { w: 1280, h: 720, wordmark: { left: 52, top: 36, width: 390 }, main: { left: 52, top: 190, width: 440 }, scrolls: false },
  { w: 800, h: 600, wordmark: { left: 22, top: 28, width: 360 }, main: { left: 22, top: 180, width: 756 }, scrolls: true },
];

test('the title menu in its three layouts, with every drawer and console, in French and English', async () => {
  for (const lang of ['fr', 'en']) {
    for (const l of layouts) {
      const { page, context, errors } = await openMenu({ width: l.w, height: l.h }, lang);
      const got = await page.evaluate(readLayout);
      for (const k of ['left', 'top', 'width']) {
        assert.ok(Math.abs(got.wordmark[k] - l.wordmark[k]) <= 1, `${l.w}x${l.h} wordmark ${k}: ${got.wordmark[k]}`);
        assert.ok(Math.abs(got.main[k] - l.main[k]) <= 1, `${l.w}x${l.h} main ${k}: ${got.main[k]}`);
      }
      assert.ok(Math.abs(got.wordmark.height - Math.round((got.wordmark.width * 500) / 2075)) <= 1, 'wordmark ratio');
      assert.equal(got.scrollable && got.menuScrollsY === 'auto', l.scrolls, `${l.w}x${l.h} scrolling`);
      assert.equal(got.identity === null, l.w <= 820, 'the name field shows only in the wide layout');
      await page.screenshot({ path: path.join(shots, `menu-${l.w}x${l.h}-${lang}.png`) });

      for (const [btn, id, name] of [
        ['#lb-toggle', '#lb-panel', 'leaderboard'],
        ['#archives-btn', '#archives-panel', 'archives'],
        ['#help-btn', '#help-screen .utility-console', 'help'],
        ['#options-btn', '#options-screen .utility-console', 'options'],
      ]) {
        await page.evaluate((sel) => document.querySelector(sel).click(), btn);
        const drawer = await page.evaluate((sel) => {
          const r = document.querySelector(sel).getBoundingClientRect();
          return { width: Math.round(r.width), right: Math.round(window.innerWidth - r.right) };
        }, id);
        const expected = l.w <= 820 ? l.w - 24 : Math.min(760, Math.max(590, Math.round(l.w * 0.39)));
        assert.ok(Math.abs(drawer.width - expected) <= 1, `${name} at ${l.w}: ${drawer.width} (${expected})`);
        if (l.w === 1280 || l.w === 800) await page.screenshot({ path: path.join(shots, `${name}-${l.w}x${l.h}-${lang}.png`) });
        // close it again from the footer or its own button
        await page.evaluate((n) => {
          if (n === 'help') document.getElementById('help-back-btn').click();
          else if (n === 'options') document.getElementById('options-back-btn').click();
          else document.querySelector(n === 'leaderboard' ? '#lb-panel .lb-close' : '#archives-panel .lb-close').click();
        }, name);
      }
      assert.deepEqual(errors, []);
      await context.close();
    }
  }
});

test('the leaderboard content scrolls inside its drawer and the drawer itself does not', async () => {
  const { page, context } = await openMenu({ width: 1400, height: 900 });
  await page.evaluate(() => document.getElementById('lb-toggle').click());
  const s = await page.evaluate(() => ({
    drawer: getComputedStyle(document.getElementById('lb-panel')).overflowY,
    content: getComputedStyle(document.querySelector('#lb-panel .lb-content')).overflowY,
    menu: getComputedStyle(document.getElementById('menu-screen')).overflowY,
    jukebox: getComputedStyle(document.getElementById('menu-jukebox')).opacity,
  }));
  assert.deepEqual(s, { drawer: 'hidden', content: 'auto', menu: 'hidden', jukebox: s.jukebox });
  await context.close();
});

test('a hostile stored name shows as text everywhere', async () => {
  const hostile = '<img src=x onerror="window.pwned=1">';
  const store = (name) => {
    localStorage.setItem('zelmor_player_name', name);
    localStorage.setItem('zelmor_leaderboard_v1', JSON.stringify([
      { name, floor: 3, kills: 4, eliteKills: 0, bossKills: 0, time: 20, dev: false, date: 1 }]));
  };
  const { page, context } = await openMenu({ width: 1400, height: 900 }, 'fr', [store, hostile]);
  await page.evaluate(() => document.getElementById('lb-toggle').click());
  const seen = await page.evaluate(() => ({
    profile: document.getElementById('player-profile-name').textContent,
    row: document.querySelector('#lb-panel .lb-survivor').textContent,
    imgs: document.querySelectorAll('#lb-panel img, #league-panel img').length,
    pwned: !!window.pwned,
  }));
  assert.equal(seen.row, hostile);
  assert.equal(seen.imgs, 0);
  assert.equal(seen.pwned, false);
  await context.close();
});

test('a new player clicks start and a run begins', async () => {
  const { page, context, errors } = await openMenu({ width: 800, height: 600 });
  await page.click('#start-run-btn');
  await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
  await page.click('#power-cards .upgrade-card');
  await page.waitForSelector('#hud:not(.hidden)');
  assert.equal(await page.evaluate(() => document.getElementById('menu-screen').classList.contains('hidden')), true);
  assert.equal(await page.evaluate(() => localStorage.getItem('zelmor_player_name')), 'Survivant');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a gamepad moves the focus and starts a run', async () => {
  // A tap: the button reads as pressed by exactly one read of the pad, then as released.
  const { page, context, errors } = await openMenu({ width: 1280, height: 720 }, 'fr', tapPad);
  const press = async (i) => {
    await page.evaluate((b) => { window.__taps.push(b); }, i);
    await page.waitForFunction(() => window.__taps.length === 0, null, { timeout: 5000 });
  };
  const focused = () => page.evaluate(() => [...document.querySelectorAll('.gamepad-focus')].map((e) => e.id || e.className));
  // The page's first frames are slow: the focus moves when a frame takes the tap.
  const focusBecomes = (id) => page.waitForFunction((want) => {
    const all = document.querySelectorAll('.gamepad-focus');
    return all.length === 1 && all[0].id === want;
  }, id, { timeout: 5000 });
  assert.deepEqual(await focused(), ['start-run-btn']);
  await press(13); // down
  await focusBecomes('daily-ascension-btn');
  await press(12); // up
  await focusBecomes('start-run-btn');
  assert.deepEqual(await focused(), ['start-run-btn']);
  await press(0); // confirm: the power choice
  await page.waitForSelector('#power-select-screen:not(.hidden)');
  await press(0); // confirm the focused power
  await page.waitForSelector('#hud:not(.hidden)');
  assert.deepEqual(errors, []);
  await context.close();
});
