// The whole game as a player meets it, on the real page: the title menu, a name, a class, a
// power, a first fight, a level-up card, the first floor's objective done and its gate taken,
// then either the safe zone, a second gate and the floor-3 boss, or the safe zone left to its
// drain; the end on the game-over screen, and a second run from the menu. The scripted player
// reads where things are through the developer hook's scene, and acts only through the page's
// own inputs: the mouse, the keyboard and a gamepad behind the page's gamepad interface.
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
// The scene, and the run's own time as its HUD shows it (whole seconds): the game slows when
// its frames run long, so a run's budgets count the game's time, not the wall's.
const scene = (page) =>
  page.evaluate(() => {
    const [minutes, seconds] = document.getElementById('timer').textContent.split(':').map(Number);
    return { ...window.game.scene, clock: minutes * 60 + seconds };
  });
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
  // The letter a: on this US layout the same key also walks left for a moment.
  async adrenaline() {
    await this.page.keyboard.press('KeyA');
    if (this.held.has('KeyA')) await this.page.keyboard.down('KeyA');
  }
  async release() {
    await this.steer(0, 0);
  }
  async pickCard(index = 0) {
    await this.page.locator('#levelup-screen:not(.hidden) #upgrade-cards .upgrade-card').nth(index).click();
    await this.page.waitForFunction(() => window.game.state === 'running');
  }
  // The Shockwave, second of the cards: it clears a crowd.
  async pickPower() {
    await this.page.locator('#power-select-screen:not(.hidden) #power-cards .upgrade-card').nth(1).click();
    await this.page.waitForFunction(() => window.game.state === 'running');
  }
  // The route after a floor, or a boss's relic: the first card.
  async pickChoice() {
    await this.page.click('#power-select-screen:not(.hidden) #power-cards .upgrade-card:not(.locked)');
    await this.page.waitForSelector('#power-select-screen.hidden', { state: 'attached' });
  }
  async start() {
    await this.page.click('#start-run-btn');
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
  async resume() {
    await this.page.keyboard.press('Escape');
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
  async adrenaline() {
    await this.press(4);
  }
  async release() {
    await this.steer(0, 0);
  }
  // The pad player takes the card the focus starts on.
  // The pick is taken once the screen is gone and the game has left the level-up, or has put
  // up the next card of a second level-up reached at once.
  async pickCard() {
    await this.page.evaluate(() => { window.__pad.buttons[0] = { pressed: true, value: 1 }; });
    await this.page.waitForSelector('#levelup-screen.hidden', { timeout: 30000, state: 'attached' });
    await this.page.waitForFunction(
      () => window.game.state !== 'levelup' || !document.querySelector('#levelup-screen.hidden'), null,
      { timeout: 30000 });
    await this.page.evaluate(() => { window.__pad.buttons[0] = { pressed: false, value: 0 }; });
    await frames(this.page);
  }
  async pickPower() {
    await this.pressUntil(0, '#power-select-screen.hidden', 'running');
  }
  async pickChoice() {
    await this.pressUntil(0, '#power-select-screen.hidden');
  }
  // The menu's focus starts on its start button.
  async start() {
    await this.pressUntil(0, '#power-select-screen:not(.hidden)');
  }
  async restart() {
    await this.pressUntil(0, '#menu-screen:not(.hidden)');
  }
  async pause() {
    await this.release();
    await this.pressUntil(9, '#pause-screen:not(.hidden)');
  }
  async resume() {
    await this.pressUntil(9, '#pause-screen.hidden');
  }
  async abandon() {
    while ((await this.focused()) !== 'abandon-btn') await this.moveFocus(13);
    await this.pressUntil(0, '#gameover-screen:not(.hidden)');
  }
}

// Where the floor's task wants the player: just ahead of the survivor, in the safe zone (or,
// for a player who gives the floor up, out of it), on the gate (once it is secured, just out
// of it). `firm` goals outweigh the wish to keep off enemies.
function objectiveGoal(s, { leaveZone }) {
  const o = s.objective;
  const p = s.player;
  if (!o) return null;
  if (o.kind === 'ascension') {
    const g = o.gate;
    const d = Math.hypot(p.x - g.x, p.y - g.y) || 1;
    if (o.secured) return { x: g.x + ((p.x - g.x) / d) * 140, y: g.y + ((p.y - g.y) / d) * 140, within: 30, firm: true };
    // Straight for it, whatever is in the way, once the time runs short.
    return { x: g.x, y: g.y, within: 18, firm: true, hold: g.r, must: o.timeRemaining < 14 };
  }
  if (o.kind === 'escort') {
    const v = o.survivor;
    const w = o.waypoint;
    const d = Math.hypot(w.x - v.x, w.y - v.y) || 1;
    return { x: v.x + ((w.x - v.x) / d) * 70, y: v.y + ((w.y - v.y) / d) * 70, within: 50, firm: false };
  }
  if (o.kind === 'zone') {
    const z = o.zone;
    const d = Math.hypot(p.x - z.x, p.y - z.y);
    if (leaveZone) {
      // Out past the edge, on the side the player already stands.
      const k = (z.r + 260) / (d || 1);
      return { x: z.x + (p.x - z.x) * k, y: z.y + (p.y - z.y) * k, within: 40, firm: true };
    }
    // Back in before the drain starts, whatever is in the way.
    return { x: z.x, y: z.y, within: z.r * 0.55, firm: true, must: d > z.r * 0.68, orbit: Math.min(z.r * 0.4, 260) };
  }
  return null;
}

// Where to go: away from what is near (enemies and their shots), off the wall, towards the
// floor's task, and towards a crystal when the way is clear.
function steering(s, plan) {
  const p = s.player;
  const goal = objectiveGoal(s, plan);
  let vx = 0;
  let vy = 0;
  let nearest = Infinity;
  for (const e of s.enemies) {
    const dx = p.x - e.x;
    const dy = p.y - e.y;
    const d = Math.hypot(dx, dy) - e.r;
    nearest = Math.min(nearest, d);
    const reach = e.boss ? 320 : 260;
    if (d < reach) {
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
  const wall = s.arenaRadius * (goal ? 0.8 : 0.55);
  if (fromCentre > wall) {
    const pull = (fromCentre - wall) / (s.arenaRadius * 0.2);
    vx -= (p.x / fromCentre) * pull;
    vy -= (p.y / fromCentre) * pull;
  }
  let toGoal = Infinity;
  if (goal) {
    const gx = goal.x - p.x;
    const gy = goal.y - p.y;
    toGoal = Math.hypot(gx, gy);
    if ((goal.hold && toGoal < goal.hold - 12) || goal.must) {
      // On the gate, hold still on its centre whatever comes; to a must, go straight.
      const k = toGoal > goal.within ? 1 / toGoal : 0;
      return { dx: gx * k, dy: gy * k, nearest, danger: goal.must && nearest < 40, toGoal, goal };
    }
    if (toGoal > goal.within) {
      const k = goal.firm ? 4 : 1.2;
      vx += (gx / toGoal) * k;
      vy += (gy / toGoal) * k;
    }
  }
  // Circling keeps a crowd trailing behind instead of closing in: round the zone, or round the
  // arena's middle when the floor asks for nothing else.
  const orbit = goal?.orbit ? { x: goal.x, y: goal.y, r: goal.orbit } : !goal && { x: 0, y: 0, r: s.arenaRadius * 0.35 };
  if (orbit) {
    const ox = p.x - orbit.x;
    const oy = p.y - orbit.y;
    const d = Math.hypot(ox, oy) || 1;
    const inward = ((orbit.r - d) / orbit.r) * 1.2;
    vx += (-oy / d) * 0.9 + (ox / d) * inward;
    vy += (ox / d) * 0.9 + (oy / d) * inward;
  }
  // Crystals and, when hurt, medkits close by, while nothing is on top of the player.
  const hurt = p.hp < p.maxHp * 0.7;
  const pickups = hurt ? [...s.medkits, ...s.crystals] : s.crystals;
  if (nearest > 70 && pickups.length && !goal?.hold) {
    let best = null;
    for (const c of pickups) {
      const d = Math.hypot(c.x - p.x, c.y - p.y);
      if (!best || d < best.d) best = { d, c };
    }
    if (best.d < 400 && best.d > 0) {
      vx += ((best.c.x - p.x) / best.d) * 2;
      vy += ((best.c.y - p.y) / best.d) * 2;
    }
  }
  const len = Math.hypot(vx, vy);
  return { dx: len ? vx / len : 0, dy: len ? vy / len : 0, nearest, danger: nearest < 40, toGoal, goal };
}

// What a player after kills takes first: more shots and harder hits, then more life.
const CARD_TASTE = ['projectileCount', 'damageRare', 'damage', 'fireRate', 'heartRare', 'tesla', 'orbital',
  'ricochet', 'gunnerPriority', 'maxHp', 'armorRare', 'armor', 'range'];
function favouriteCard(cards) {
  let best = 0;
  let rank = Infinity;
  cards.forEach((id, i) => {
    const r = CARD_TASTE.indexOf(id);
    if (r >= 0 && r < rank) {
      rank = r;
      best = i;
    }
  });
  return best;
}

// A run whose clock stands still this long (wall time) is stuck, however slow its frames.
const STALLED_MS = 60000;

// Plays until `until(scene)` answers true: moves, dashes out of trouble, uses the powers, and
// takes what the screens between fights offer (a level-up card, the route after a floor, a
// boss's relic). `within` is in seconds of the run's own time.
async function play(page, hands, { what, until, onFrame, onLevelUp, within, leaveZone = false }) {
  let begun = null;
  let ticked = { clock: null, at: Date.now() };
  let lastDash = 0;
  let lastPower = 0;
  let lastAdrenaline = 0;
  let last = null;
  for (;;) {
    const s = await scene(page);
    if (until(s)) return s;
    begun ??= s.clock;
    if (s.clock - begun > within) {
      throw new Error(`${what}: not done in time (state ${s.state}, floor ${s.floor}, ${JSON.stringify(s.objective)})`);
    }
    if (s.clock !== ticked.clock) ticked = { clock: s.clock, at: Date.now() };
    else if (Date.now() - ticked.at > STALLED_MS) {
      throw new Error(`${what}: the run's clock stood still (state ${s.state}, floor ${s.floor})`);
    }
    if (s.state === 'gameover' && !leaveZone) {
      const seen = last && { at: last.player, level: last.level, enemies: last.enemies.length, campTier: last.campTier,
        rule: last.floorRule, objective: last.objective };
      const died = new Error(`${what}: the player died on floor ${s.floor}; last seen ${JSON.stringify(seen)}`);
      died.died = true;
      throw died;
    }
    if (s.state === 'running') last = s;
    if (s.state === 'levelup') {
      await hands.release();
      if (onLevelUp) await onLevelUp(s);
      await hands.pickCard(favouriteCard(s.cards));
      continue;
    }
    if (s.state === 'floorclear' && (await visible(page, 'power-select-screen'))) {
      await hands.release();
      await hands.pickChoice();
      continue;
    }
    if (s.state !== 'running' || !s.player) {
      await hands.release();
      await page.waitForTimeout(50);
      continue;
    }
    const { dx, dy, danger, toGoal, goal } = steering(s, { leaveZone });
    await hands.steer(dx, dy);
    const now = Date.now();
    // A dash costs experience, and experience is what makes the player strong: spent only to
    // get out of real trouble, or on the way to the gate.
    const rushing = goal?.hold && toGoal > 320;
    const trapped = danger && s.player.hp < s.player.maxHp * 0.5;
    if ((trapped || rushing) && now - lastDash > 2500) {
      lastDash = now;
      await hands.dash();
    }
    // The second power for a crowd, or now and then; Adrenaline when hurt or crowded: it
    // charges again with the kills.
    const crowd = s.enemies.filter((e) => Math.hypot(e.x - s.player.x, e.y - s.player.y) < 250).length;
    if (now - lastPower > (crowd >= 6 ? 1000 : 4000)) {
      lastPower = now;
      await hands.power();
    }
    if ((s.player.hp < s.player.maxHp * 0.6 || crowd >= 8) && now - lastAdrenaline > 1500) {
      lastAdrenaline = now;
      await hands.adrenaline();
    }
    if (onFrame) await onFrame(s);
    await page.waitForTimeout(40);
  }
}

const journeys = [
  // viewport, language, input, the class bought with the seeded fragments, a typed name, and
  // how the run ends: given up in front of the floor-3 boss, or lost in the floor-2 drain
  { w: 1280, h: 720, lang: 'en', input: 'keyboard', buy: 'gunner', name: 'AdaK', route: 'boss' },
  { w: 800, h: 600, lang: 'fr', input: 'gamepad', buy: 'gunner', name: null, route: 'zone lost' },
];

for (const j of journeys) {
  const tag = `${j.w}x${j.h}-${j.lang}-${j.input}`;
  test(`a whole run played with the ${j.input} at ${j.w} x ${j.h} in ${j.lang === 'fr' ? 'French' : 'English'}`, async (t) => {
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

    // Start, then the second power.
    await hands.start();
    await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
    await hands.pickPower();
    await page.waitForSelector('#hud:not(.hidden)');
    assert.equal(await page.evaluate(() => window.game.state), 'running');
    assert.equal(await page.evaluate(() => localStorage.getItem('zelmor_player_name')),
      j.name ?? (j.lang === 'fr' ? 'Survivant' : 'Survivor'));
    await page.waitForFunction(() => window.game.music.current.startsWith('run:') && window.game.music.playing,
      null, { timeout: 15000 });

    // Milestones met on the way, whatever the floor: the first fight, the first level-up
    // (three cards), the survivor on its way.
    let fought = false;
    let levelled = false;
    let escorted = false;
    const milestones = async (sc) => {
      if (!fought && sc.enemies.some((e) => Math.hypot(e.x - sc.player.x, e.y - sc.player.y) < 260)) {
        fought = true;
        await shot('first-fight');
      }
      if (!escorted && sc.objective?.kind === 'escort' && sc.objective.currentPoint >= 1) {
        escorted = true;
        await shot('objective');
      }
    };
    const firstLevelUp = async () => {
      if (levelled) return;
      levelled = true;
      assert.equal(await page.locator('#levelup-screen:not(.hidden) #upgrade-cards .upgrade-card').count(), 3);
      await shot('level-up');
    };
    const on = { onFrame: milestones, onLevelUp: firstLevelUp };
    let diedEarly = false;
    let gaveUp = false;
    const throughFirstGate = () =>
      play(page, hands, {
        ...on,
        what: 'the first gate',
        within: 60,
        until: (sc) => sc.floor === 2 && sc.state === 'running',
      });
    const pauseAndCheck = async () => {
      await hands.pause();
      await page.waitForSelector('#pause-screen:not(.hidden)');
      assert.equal(await page.evaluate(() => window.game.state), 'paused');
      await page.waitForFunction(() => !window.game.music.playing, null, { timeout: 10000 });
      await shot('pause');
    };

    // The first floor escorts a survivor; at its last waypoint the objective is done and
    // the gate opens.
    assert.equal((await scene(page)).objective.kind, 'escort');
    await play(page, hands, {
      ...on,
      what: 'the escort',
      within: 240,
      until: (sc) => sc.objective?.kind === 'ascension',
    });
    assert.ok(fought, 'the first fight was met');
    assert.ok(escorted, 'the survivor passed its first waypoint');
    const gateLabel = j.lang === 'fr' ? "PORTE D'ASCENSION" : 'ASCENSION GATE';
    await page.waitForFunction((text) => document.getElementById('hud').textContent.toUpperCase().includes(text),
      gateLabel);

    if (j.route === 'boss') {
      // The gate held and left, twice: floor 2's safe zone between them, then floor 3's boss.
      // A crowd in the shrinking zone can still end the run first; the player then meets the
      // game-over screen by death, and the boss is left for another run.
      try {
        await throughFirstGate();
        await play(page, hands, {
          ...on,
          what: 'the safe zone',
          within: 300,
          until: (sc) => sc.floor === 3 && sc.state === 'running',
        });
        assert.equal((await scene(page)).objective.kind, 'boss');
        let arrived = null;
        const met = await play(page, hands, {
          ...on,
          what: 'the boss',
          within: 300,
          until: (sc) => {
            const boss = sc.enemies.find((e) => e.boss);
            if (!boss || !sc.objective.bossHere) return false;
            arrived ??= sc.clock;
            // Fought for a while, in sight.
            const inSight = Math.abs(boss.x - sc.player.x) < j.w / 2 && Math.abs(boss.y - sc.player.y) < j.h / 2;
            return inSight && sc.clock - arrived > 6;
          },
        });
        await hands.release();
        await shot('boss');
        assert.equal(await visible(page, 'boss-bar-wrap'), true, 'the boss bar is up');
        assert.ok(met.objective.bossHp > 0, 'the boss still stands');
        assert.ok(await page.evaluate(() => window.game.music.current.startsWith('boss')), 'the boss has its music');
      } catch (e) {
        if (!e.died) throw e;
        diedEarly = true;
        t.diagnostic(`the boss was not reached this time: ${e.message}`);
        await hands.release();
      }
      if (!diedEarly) {
        // A pause, and the run given up from it: the pause screen's last button.
        await pauseAndCheck();
        await hands.abandon();
        gaveUp = true;
      }
    } else {
      // The first gate taken, then the second floor given up once a level-up has come: out
      // of the safe zone, where the drain soon ends the run. A death before the gate (the pad
      // plays as it can on a loaded machine) ends the run there instead, as a death.
      try {
        await throughFirstGate();
      } catch (e) {
        if (!e.died) throw e;
        diedEarly = true;
        t.diagnostic(`the first gate was not reached this time: ${e.message}`);
        await hands.release();
      }
      if (!diedEarly) {
        await play(page, hands, {
          ...on,
          what: 'the safe zone, until a level-up',
          within: 200,
          until: () => levelled,
        });
        assert.equal((await scene(page)).objective.kind, 'zone');
        // A pause on the way, and back to the fight.
        await pauseAndCheck();
        await hands.resume();
        await page.waitForFunction(() => window.game.state === 'running' && window.game.music.playing, null,
          { timeout: 10000 });
        await play(page, hands, {
          ...on,
          what: 'the way out of the zone',
          within: 60,
          leaveZone: true,
          until: (sc) => sc.state === 'gameover',
        });
        await hands.release();
      }
    }
    await page.waitForFunction(() => window.game.state === 'gameover');
    assert.ok(levelled || diedEarly, 'a level-up came on the way');
    const end = await scene(page);
    await page.waitForSelector('#gameover-screen:not(.hidden)');
    // The title says how the run ended: given up from the pause screen, or a death.
    const title = gaveUp
      ? (j.lang === 'fr' ? 'RUN ABANDONNÉE' : 'RUN ABANDONED')
      : (j.lang === 'fr' ? 'VOUS ÊTES MORT' : 'YOU DIED');
    assert.equal(await page.textContent('#gameover-screen h2'), title);
    const stats = await page.textContent('#run-stats');
    assert.match(stats, j.lang === 'fr' ? /Étage atteint/ : /Floor reached/);
    await shot('game-over');
    const board = await page.evaluate(() => JSON.parse(localStorage.getItem('zelmor_leaderboard_v1')));
    assert.equal(board.length, 1);
    assert.equal(board[0].floor, end.floor);
    if (!diedEarly) assert.equal(end.floor, j.route === 'boss' ? 3 : 2);

    // Again from the menu.
    await hands.restart();
    await page.waitForSelector('#menu-screen:not(.hidden)');
    assert.equal(await page.evaluate(() => window.game.state), 'menu');
    await hands.start();
    await page.waitForSelector('#power-select-screen:not(.hidden) #power-cards .upgrade-card');
    await hands.pickPower();
    await page.waitForFunction(() => window.game.state === 'running' && window.game.floor === 1);
    assert.equal(await visible(page, 'gameover-screen'), false);

    assert.deepEqual(errors, []);
    await context.close();
  });
}
