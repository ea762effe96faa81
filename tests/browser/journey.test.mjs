// The whole game as a player meets it, on the real page: the title menu, a name, a class, a
// power, a fight that is survived for a while, a level-up card, the floor's objective, the
// end on the game-over screen, and a second run from the menu. The scripted player reads
// where things are through the developer hook's scene, and acts only through the page's own
// inputs: the mouse, the keyboard and a gamepad behind the page's gamepad interface.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildDir, openPage, useBrowser } from './harness.mjs';

// Autoplay allowed, so the music plays from the first frame without a gesture.
const suite = useBrowser({ args: ['--autoplay-policy=no-user-gesture-required'] });
const shots = path.join(buildDir, 'screenshots');
fs.mkdirSync(shots, { recursive: true });

// A standard-mapping pad whose buttons and sticks the test sets.
function installPad() {
  window.__pad = { buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })), axes: [0, 0, 0, 0] };
  const pads = () => [{ index: 0, connected: true, id: 'journey pad', mapping: 'standard', timestamp: 0, ...window.__pad }];
  Object.defineProperty(Navigator.prototype, 'getGamepads', { value: pads, configurable: true });
}

// A returning player's store: a language, and enough fragments to buy one class.
function seedStore([lang, fragments]) {
  if (sessionStorage.getItem('journey-seeded')) return;
  sessionStorage.setItem('journey-seeded', '1');
  localStorage.setItem('zelmor_settings_v1', JSON.stringify({ musicVolume: 0.55, sfxVolume: 0.5, language: lang }));
  localStorage.setItem('zelmor_meta', JSON.stringify({ fragments, lifetime: fragments, unlocked: [] }));
}

// Two animation frames: the game has polled the pad at least once since.
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const scene = (page) => page.evaluate(() => window.game.scene);
const visible = (page, id) =>
  page.evaluate((i) => {
    const e = document.getElementById(i);
    return !!e && !e.classList.contains('hidden') && getComputedStyle(e).display !== 'none';
  }, id);

// The two ways of playing. Each knows how to hold a direction, dash, and pick what the
// screen offers.
class KeyboardHands {
  constructor(page) {
    this.page = page;
    this.held = new Set();
  }
  async steer(dx, dy) {
    const want = new Set();
    if (dx > 0.38) want.add('KeyD');
    if (dx < -0.38) want.add('KeyA');
    if (dy > 0.38) want.add('KeyS');
    if (dy < -0.38) want.add('KeyW');
    for (const k of [...this.held]) {
      if (!want.has(k)) {
        await this.page.keyboard.up(k);
        this.held.delete(k);
      }
    }
    for (const k of want) {
      if (!this.held.has(k)) {
        await this.page.keyboard.down(k);
        this.held.add(k);
      }
    }
  }
  async dash() {
    await this.page.keyboard.press('Space');
  }
  async power() {
    await this.page.keyboard.press('KeyE');
  }
  async release() {
    await this.steer(0, 0);
  }
  async pickCard() {
    await this.page.click('#levelup-screen:not(.hidden) #upgrade-cards .upgrade-card');
    await this.page.waitForFunction(() => window.game.state === 'running');
  }
  async pickPower() {
    await this.page.click('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
    await this.page.waitForFunction(() => window.game.state === 'running');
  }
  async restart() {
    await this.page.click('#restart-btn');
  }
  async pause() {
    await this.release();
    await this.page.keyboard.press('Escape');
  }
  async abandon() {
    await this.page.click('#abandon-btn');
  }
}

class PadHands {
  constructor(page) {
    this.page = page;
  }
  async steer(dx, dy) {
    await this.page.evaluate(([x, y]) => {
      window.__pad.axes = [x, y, 0, 0];
    }, [dx, dy]);
  }
  // A press spans a few polls: down, then up, each seen by at least one frame.
  async press(button) {
    await this.page.evaluate((b) => { window.__pad.buttons[b] = { pressed: true, value: 1 }; }, button);
    await frames(this.page);
    await this.page.evaluate((b) => { window.__pad.buttons[b] = { pressed: false, value: 0 }; }, button);
    await frames(this.page);
  }
  // Held until the page shows what the press leads to, then let go: a press that lands
  // between two polls is never lost.
  async pressUntil(button, selector, state = null) {
    await this.page.evaluate((b) => { window.__pad.buttons[b] = { pressed: true, value: 1 }; }, button);
    await this.page.waitForSelector(selector, { timeout: 10000, state: 'attached' });
    if (state) await this.page.waitForFunction((st) => window.game.state === st, state, { timeout: 10000 });
    await this.page.evaluate((b) => { window.__pad.buttons[b] = { pressed: false, value: 0 }; }, button);
    await frames(this.page);
  }
  // A direction held until the gamepad focus lands on another element.
  async moveFocus(button) {
    const before = await this.focused();
    await this.page.evaluate((b) => { window.__pad.buttons[b] = { pressed: true, value: 1 }; }, button);
    await this.page.waitForFunction((was) => {
      const e = document.querySelector('.gamepad-focus');
      return (e ? e.id || e.dataset.classId || '' : null) !== was;
    }, before);
    await this.page.evaluate((b) => { window.__pad.buttons[b] = { pressed: false, value: 0 }; }, button);
    await frames(this.page);
  }
  async focused() {
    return this.page.evaluate(() => {
      const e = document.querySelector('.gamepad-focus');
      return e ? e.id || e.dataset.classId || '' : null;
    });
  }
  async dash() {
    await this.press(0);
  }
  async power() {
    await this.press(5);
  }
  async release() {
    await this.steer(0, 0);
  }
  async pickCard() {
    await this.pressUntil(0, '#levelup-screen.hidden', 'running');
  }
  async pickPower() {
    await this.pressUntil(0, '#power-select-screen.hidden', 'running');
  }
  async restart() {
    await this.pressUntil(0, '#menu-screen:not(.hidden)');
  }
  async pause() {
    await this.release();
    await this.pressUntil(9, '#pause-screen:not(.hidden)');
  }
  async abandon() {
    while ((await this.focused()) !== 'abandon-btn') await this.moveFocus(13);
    await this.pressUntil(0, '#gameover-screen:not(.hidden)');
  }
}

// Where to go: away from what is near (enemies and their shots), off the wall, and towards a
// crystal when the way is clear.
function steering(s) {
  const p = s.player;
  let vx = 0;
  let vy = 0;
  let nearest = Infinity;
  let target = null;
  for (const e of s.enemies) {
    const dx = p.x - e.x;
    const dy = p.y - e.y;
    const d = Math.hypot(dx, dy) - e.r;
    if (d < nearest) {
      nearest = d;
      target = e;
    }
    if (d < 260) {
      const w = 1 / Math.max(d, 12) ** 2;
      vx += dx * w * 400;
      vy += dy * w * 400;
    }
  }
  for (const b of s.shots) {
    const dx = p.x - b.x;
    const dy = p.y - b.y;
    const d = Math.hypot(dx, dy);
    if (d < 120) {
      vx += (dx / Math.max(d, 8) ** 2) * 200;
      vy += (dy / Math.max(d, 8) ** 2) * 200;
    }
  }
  const fromCentre = Math.hypot(p.x, p.y);
  if (fromCentre > s.arenaRadius * 0.55) {
    const pull = (fromCentre - s.arenaRadius * 0.55) / (s.arenaRadius * 0.2);
    vx -= (p.x / fromCentre) * pull;
    vy -= (p.y / fromCentre) * pull;
  }
  if (Math.hypot(vx, vy) < 0.3 && s.crystals.length) {
    let best = null;
    for (const c of s.crystals) {
      const d = Math.hypot(c.x - p.x, c.y - p.y);
      if (!best || d < best.d) best = { d, c };
    }
    vx += (best.c.x - p.x) / best.d;
    vy += (best.c.y - p.y) / best.d;
  } else if (Math.hypot(vx, vy) < 0.3 && target) {
    // Nothing close and nothing to pick up: drift towards the fight, at a distance.
    const d = Math.hypot(target.x - p.x, target.y - p.y);
    const k = nearest > 180 ? 1 : -0.4;
    vx += ((target.x - p.x) / d) * k;
    vy += ((target.y - p.y) / d) * k;
  }
  const len = Math.hypot(vx, vy);
  return { dx: len ? vx / len : 0, dy: len ? vy / len : 0, nearest, danger: nearest < 40 };
}

// Plays until `until(scene)` answers true, or the state leaves "running" for a screen.
async function play(page, hands, { mode, until, onFrame, within, takeCards = false }) {
  const end = Date.now() + within;
  let lastDash = 0;
  let lastPower = 0;
  for (;;) {
    const s = await scene(page);
    if (until(s)) return s;
    if (Date.now() > end) throw new Error(`no ${mode} end in time (state ${s.state}, floor ${s.floor})`);
    if (s.state === 'levelup' && takeCards) {
      await hands.release();
      await hands.pickCard();
      continue;
    }
    if (s.state !== 'running' || !s.player) {
      await page.waitForTimeout(50);
      continue;
    }
    const { dx, dy, danger } = steering(s);
    await hands.steer(dx, dy);
    if (mode === 'survive' && danger && Date.now() - lastDash > 700) {
      lastDash = Date.now();
      await hands.dash();
    }
    if (mode === 'survive' && Date.now() - lastPower > 4000) {
      lastPower = Date.now();
      await hands.power();
    }
    if (onFrame) await onFrame(s);
    await page.waitForTimeout(40);
  }
}

const journeys = [
  // viewport, language, input, the class bought with the seeded fragments, a typed name
  { w: 1280, h: 720, lang: 'en', input: 'keyboard', buy: 'gunner', name: 'AdaK' },
  { w: 800, h: 600, lang: 'fr', input: 'gamepad', buy: 'gunner', name: null },
];

for (const j of journeys) {
  const tag = `${j.w}x${j.h}-${j.lang}-${j.input}`;
  test(`a whole run played with the ${j.input} at ${j.w} x ${j.h} in ${j.lang === 'fr' ? 'French' : 'English'}`, async () => {
    const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: j.w, height: j.h } });
    await page.addInitScript(seedStore, [j.lang, 200]);
    if (j.input === 'gamepad') await page.addInitScript(installPad);
    await page.goto(suite.server.url);
    await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
    const hands = j.input === 'gamepad' ? new PadHands(page) : new KeyboardHands(page);
    const shot = (milestone) => page.screenshot({ path: path.join(shots, `journey-${tag}-${milestone}.png`) });

    // The title menu, in the chosen language, with the title music.
    assert.equal(await visible(page, 'menu-screen'), true);
    assert.equal(await page.textContent('#start-run-label'), j.lang === 'fr' ? 'JOUER' : 'PLAY');
    assert.equal((await page.evaluate(() => window.game.music)).current, 'menu:0');

    if (j.name) {
      // The field holds the last name used: select it and type over it.
      await page.click('#player-name', { clickCount: 3 });
      await page.keyboard.type(j.name);
      assert.equal(await page.textContent('#player-profile-name'), j.name.toUpperCase());
    }
    if (j.buy && j.input === 'gamepad') {
      // Left from the start button walks back over the class cards to the one to buy.
      while ((await hands.focused()) !== j.buy) await hands.moveFocus(14);
      await hands.pressUntil(0, `#class-cards .class-card.selected[data-class-id="${j.buy}"]`);
      assert.equal(await hands.focused(), 'start-run-btn', 'the rebuilt menu focuses its start button');
    } else if (j.buy) {
      // A locked class bought with the store's fragments, then chosen.
      await page.click(`#class-cards .class-card[data-class-id="${j.buy}"]`);
      await page.waitForSelector(`#class-cards .class-card.selected[data-class-id="${j.buy}"]`, { state: "attached" });
    }
    await shot('menu');

    // Start, then the second power: the mouse for the keyboard player, the pad's confirm
    // (the focus starts on the start button) for the pad player.
    if (j.input === 'gamepad') await hands.pressUntil(0, '#power-select-screen:not(.hidden)');
    else await page.click('#start-run-btn');
    await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
    await hands.pickPower();
    await page.waitForSelector('#hud:not(.hidden)');
    assert.equal(await page.evaluate(() => window.game.state), 'running');
    assert.equal(await page.evaluate(() => localStorage.getItem('zelmor_player_name')),
      j.name ?? (j.lang === 'fr' ? 'Survivant' : 'Survivor'));
    await page.waitForFunction(() => window.game.music.current.startsWith('run:') && window.game.music.playing,
      null, { timeout: 15000 });

    // The first fight: survive until an enemy comes close, then on to the first level-up.
    let fought = false;
    const s = await play(page, hands, {
      mode: 'survive',
      within: 60000,
      until: (sc) => sc.state === 'levelup' || sc.state === 'gameover',
      onFrame: async (sc) => {
        if (!fought && sc.enemies.some((e) => Math.hypot(e.x - sc.player.x, e.y - sc.player.y) < 260)) {
          fought = true;
          await shot('first-fight');
        }
      },
    });
    await hands.release();
    assert.equal(s.state, 'levelup', 'the player lived to the first level-up');
    assert.ok(fought, 'the first fight was met');
    assert.equal(await page.locator('#levelup-screen:not(.hidden) #upgrade-cards .upgrade-card').count(), 3);
    await shot('level-up');
    await hands.pickCard();
    await page.waitForFunction(() => window.game.state === 'running');
    assert.equal(await visible(page, 'levelup-screen'), false);

    // The floor's objective, as the HUD shows it.
    const calm = Date.now() + 2500;
    await play(page, hands, {
      mode: 'survive',
      within: 10000,
      takeCards: true,
      until: (sc) => sc.state === 'gameover' || Date.now() > calm,
    });
    await shot('objective');

    // A pause, and the run given up from it: the pause screen's last button.
    await hands.pause();
    await page.waitForSelector('#pause-screen:not(.hidden)');
    assert.equal(await page.evaluate(() => window.game.state), 'paused');
    await page.waitForFunction(() => !window.game.music.playing, null, { timeout: 10000 });
    await shot('pause');
    await hands.abandon();
    await page.waitForFunction(() => window.game.state === 'gameover');
    const end = await scene(page);
    await page.waitForSelector('#gameover-screen:not(.hidden)');
    const stats = await page.textContent('#run-stats');
    assert.match(stats, j.lang === 'fr' ? /Étage atteint/ : /Floor reached/);
    await shot('game-over');
    const board = await page.evaluate(() => JSON.parse(localStorage.getItem('zelmor_leaderboard_v1')));
    assert.equal(board.length, 1);
    assert.equal(board[0].floor, end.floor);

    // Again from the menu.
    await hands.restart();
    await page.waitForSelector('#menu-screen:not(.hidden)');
    assert.equal(await page.evaluate(() => window.game.state), 'menu');
    if (j.input === 'gamepad') await hands.pressUntil(0, '#power-select-screen:not(.hidden)');
    else await page.click('#start-run-btn');
    await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
    await hands.pickPower();
    await page.waitForFunction(() => window.game.state === 'running' && window.game.floor === 1);
    assert.equal(await visible(page, 'gameover-screen'), false);

    assert.deepEqual(errors, []);
    await context.close();
  });
}
