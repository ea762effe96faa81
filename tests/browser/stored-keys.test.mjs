// Every key the game stores, holding hostile values: the game starts, loading changes nothing,
// a run's end keeps every valid record, and an unreadable text it writes over is backed up.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

const suite = useBrowser();

const entry = (name, extra = {}) => ({
  name, floor: 3, kills: 12, eliteKills: 1, bossKills: 0, time: 95, dev: false, ...extra,
});

// What each key holds when it is sound.
const VALID = {
  zelmor_settings_v1: JSON.stringify({ musicVolume: 0.3, sfxVolume: 0.4, language: 'en' }),
  zelmor_player_name: 'Ada',
  zelmor_leaderboard_v1: JSON.stringify([entry('Ada', { date: 1700000000000 })]),
  zelmor_daily_leaderboard_v1: JSON.stringify([entry('Ada', { daily: true, day: '2026-01-02', date: 1700000000000 })]),
  zelmor_floor_records_v1: JSON.stringify({ 1: { name: 'Ada', time: 31.5 } }),
  zelmor_meta: JSON.stringify({ fragments: 30, lifetime: 70, unlocked: ['class:blade'] }),
  zelmor_tower_archives_v1: JSON.stringify(['sector-recovery-basement', 'boss-eye']),
  zelmor_local_godmode: '0',
};
const KEYS = Object.keys(VALID);
// The keys a run's end means to write (the run's name is given to it, not typed).
const RUN_WRITES = new Set(['zelmor_leaderboard_v1', 'zelmor_meta', 'zelmor_tower_archives_v1']);
const LIST_KEYS = new Set(['zelmor_leaderboard_v1', 'zelmor_daily_leaderboard_v1', 'zelmor_tower_archives_v1']);

const nested = (depth, open, close, inner) => open.repeat(depth) + inner + close.repeat(depth);
const list = (n, item) => `[${Array.from({ length: n }, (_, i) => item(i)).join(',')}]`;
const record = (n, member) => `{${Array.from({ length: n }, (_, i) => member(i)).join(',')}}`;
const MARKUP = '<img src=x onerror="window.__pwned=1"><b id=pwned>x</b>';

// A value of the key's own shape with n members.
function wide(key, n) {
  switch (key) {
    // short runs below any real one, so that 100,000 of them fit the page's storage
    case 'zelmor_leaderboard_v1': return list(n, (i) => `{"floor":0,"date":${i}}`);
    case 'zelmor_daily_leaderboard_v1': return list(n, () => `{"floor":0,"day":"2026-01-02"}`);
    case 'zelmor_floor_records_v1': return record(n, (i) => `"${i + 1}":{"name":"w","time":${i + 10}}`);
    case 'zelmor_tower_archives_v1': return list(n, (i) => `"id-${i}"`);
    case 'zelmor_meta': return `{"fragments":5,"lifetime":5,"unlocked":${list(n, (i) => `"id-${i}"`)}}`;
    default: return record(n, (i) => `"m${i}":${i}`);
  }
}

// Hostile values of the key's own shape: the members a reader must not trust.
function shaped(key) {
  const bad = { name: MARKUP, floor: 1e308, kills: -1, eliteKills: '9', bossKills: null, time: 'x', dev: 'yes' };
  switch (key) {
    case 'zelmor_leaderboard_v1':
    case 'zelmor_daily_leaderboard_v1':
      return [['hostile members', JSON.stringify([bad, entry('\ud800 lone', { date: Infinity })]).replace('null,', '1e999,')]];
    case 'zelmor_floor_records_v1':
      return [['hostile members', `{"1":{"name":${JSON.stringify(MARKUP)},"time":1e999},"2":{"name":7,"time":-1},"x":1}`]];
    case 'zelmor_meta':
      return [
        ['fragments 1e308', '{"fragments":1e308,"lifetime":1e308,"unlocked":["class:blade"]}'],
        ['fragments -1', '{"fragments":-1,"lifetime":-1,"unlocked":[]}'],
        ['fragments 1e999', '{"fragments":1e999,"lifetime":-1e999,"unlocked":[null,7,{}]}'],
        ['fragments near 2^31', '{"fragments":2147483646,"lifetime":2147483647,"unlocked":[]}'],
      ];
    case 'zelmor_settings_v1':
      return [['hostile members', '{"musicVolume":1e999,"sfxVolume":-1,"language":"<b>"}']];
    default: return [];
  }
}

function hostileValues(key) {
  return [
    ['invalid JSON', '{"fragments":'],
    ['a text', '"hello"'],
    ['a record', '{"a":1}'],
    ['a list', '[1,"x",null]'],
    ['1e308', '1e308'],
    ['-1', '-1'],
    ['NaN', 'NaN'],
    ['Infinity', 'Infinity'],
    ['1e999', '1e999'],
    ['nesting 1,000', nested(1000, '{"a":', '}', '1')],
    ['nesting 100,000', nested(100000, '[', ']', '')],
    ['3,000 members', wide(key, 3000)],
    ['100,000 members', wide(key, 100000)],
    ['a 1 MB string', JSON.stringify('x'.repeat(1 << 20))],
    ['markup', MARKUP],
    ['a lone surrogate', '["\\ud800","\udc00"]'],
    ['a record holding lone surrogates', '{"name":"\udc00 lone \ud800","floor":2}'],
    ['a NUL', '["a\\u0000b","c\u0000d"]'],
    ...shaped(key),
  ];
}


async function storedItems(page) {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
}

function depth(text) {
  let d = 0, most = 0, inText = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (inText) {
      if (c === '\\') ++i;
      else if (c === '"') inText = false;
    } else if (c === '"') inText = true;
    else if (c === '[' || c === '{') most = Math.max(most, ++d);
    else if (c === ']' || c === '}') --d;
  }
  return most;
}

// Whether the stored text reads as the kind of value the key holds, as the game reads it.
function readable(key, text) {
  if (key === 'zelmor_player_name' || key === 'zelmor_local_godmode') return true;
  if (depth(text) > 512) return false;
  try {
    const v = JSON.parse(text);
    return LIST_KEYS.has(key) ? Array.isArray(v) : v !== null && typeof v === 'object' && !Array.isArray(v);
  } catch {
    return false;
  }
}

// The page's start reads the stored keys when it shows the title menu, and a run's end goes
// back to that same menu through its restart: so a case puts its values in place at the last
// case's game over and restarts, without a reload. The settings' volumes are read once, as the
// page starts: that key's cases each load the page.
const READ_AT_START = new Set(['zelmor_settings_v1']);

// One test per key, each over the whole table of values, so that a failure names its key.
for (const hostileKey of KEYS) test(`${hostileKey} holding hostile values: the game starts, and no valid record is lost`, async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  // A loaded case's values are put in place before the page's own scripts run.
  await context.addInitScript(() => {
    const seed = sessionStorage.getItem('kl-seed');
    if (seed === null) return;
    sessionStorage.removeItem('kl-seed');
    localStorage.clear();
    for (const [k, v] of Object.entries(JSON.parse(seed))) localStorage.setItem(k, v);
  });
  await page.goto(suite.server.url);
  const key = hostileKey;
  let loaded = false;
  for (const [label, value] of hostileValues(key)) {
    const what = `${key} = ${label}`;
    const seed = { ...VALID, [key]: value };
    const errorsBefore = errors.length;
    if (!loaded || READ_AT_START.has(key)) {
      await page.evaluate((items) => sessionStorage.setItem('kl-seed', JSON.stringify(items)), seed);
      // The case waits for the game itself, not for the load event of every picture besides.
      await page.reload({ waitUntil: 'commit' });
      await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 30000 });
      loaded = true;
    } else {
      await page.evaluate((items) => {
        localStorage.clear();
        for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
        document.getElementById('restart-btn').click();
      }, seed);
      await page.waitForFunction(() => window.game.state === 'menu', null, { timeout: 10000 });
      // The menu's writes reach the page with the next frame.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    }
    const menu = await page.evaluate(() => ({
      shown: !document.getElementById('menu-screen').classList.contains('hidden'),
      pwned: window.__pwned ?? null,
      injected: document.getElementById('pwned') !== null,
      nameLength: document.getElementById('player-name').value.length,
    }));
    assert.ok(menu.shown, `${what}: the title menu shows`);
    assert.equal(menu.pwned, null, `${what}: no stored markup runs`);
    assert.equal(menu.injected, false, `${what}: no stored markup is inserted`);
    assert.ok(menu.nameLength <= 16, `${what}: the name field holds at most 16 characters`);
    assert.deepEqual(await storedItems(page), seed, `${what}: loading changes nothing`);

    // A run to its end writes the boards, the fragments and the archives, and nothing else.
    // Started, paused and abandoned in one task of the page, each state read there: between the
    // test's round trips the run plays on, and a loaded machine's stalled frames outlasted the
    // waits for a state polled on them.
    const states = await page.evaluate(() => {
      window.game.startRun('bare', 'Tester', 'bulletTime');
      const seen = [window.game.state];
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true }));
      seen.push(window.game.state);
      document.getElementById('abandon-btn').click();
      seen.push(window.game.state);
      return seen;
    });
    assert.deepEqual(states, ['running', 'paused', 'gameover'], `${what}: the run starts, pauses and is abandoned`);
    const after = await storedItems(page);
    for (const k of KEYS) {
      if (k !== key && !RUN_WRITES.has(k)) assert.equal(after[k], seed[k], `${what}: ${k} is kept as it was`);
    }
    const board = JSON.parse(after.zelmor_leaderboard_v1);
    if (key !== 'zelmor_leaderboard_v1') {
      assert.deepEqual(board.map((e) => e.name).sort(), ['Ada', 'Tester'], `${what}: the board keeps its run`);
    } else {
      assert.ok(board.some((e) => e.name === 'Tester'), `${what}: the board takes the run`);
    }
    const meta = JSON.parse(after.zelmor_meta);
    if (key !== 'zelmor_meta') {
      assert.deepEqual(meta, { fragments: 30, lifetime: 70, unlocked: ['class:blade'] }, `${what}: the fragments are kept`);
    } else {
      assert.ok(Number.isSafeInteger(meta.fragments) && meta.fragments >= 0, `${what}: the balance is a count`);
    }
    if (key !== 'zelmor_tower_archives_v1') {
      assert.deepEqual(JSON.parse(after.zelmor_tower_archives_v1), ['sector-recovery-basement', 'boss-eye'],
        `${what}: the archives are kept`);
    }
    // The hostile key itself: kept, or written by the run with any unreadable text backed up.
    if (after[key] !== value) {
      assert.ok(RUN_WRITES.has(key), `${what}: only a key the run writes changes`);
      // The copy is the stored text itself, raw lone surrogates included.
      if (!readable(key, value)) {
        assert.equal(after[`${key}_unreadable`], value, `${what}: the text is backed up as it was`);
      }
    }
    const fresh = errors.slice(errorsBefore).filter((e) => !e.includes('/api/scores'));
    assert.deepEqual(fresh, [], `${what}: no page errors`);
  }
  await context.close();
});

// The save reset takes every key of the game, names that are not well-formed text among them,
// keeps the settings and foreign keys, and tells the player when the storage refused a removal.
test('the save reset removes every game key whatever its name, and says when a removal is refused', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await context.addInitScript(() => {
    const seed = sessionStorage.getItem('kl-reset-seed');
    if (seed === null) return;
    sessionStorage.removeItem('kl-reset-seed');
    localStorage.clear();
    for (const [k, v] of JSON.parse(seed)) localStorage.setItem(k, v);
    const refused = sessionStorage.getItem('kl-reset-refused');
    if (refused === null) return;
    const remove = Storage.prototype.removeItem;
    Storage.prototype.removeItem = function (key) {
      if (key === refused) throw new DOMException('refused', 'SecurityError');
      return remove.call(this, key);
    };
  });
  await page.goto(suite.server.url);
  for (const refused of [null, 'zelmor_meta']) {
    await page.evaluate(({ items, refused }) => {
      const odd = [['zelmor_\udc00 lone', 'x'], ['zelmor_\ud800', 'y'], ['zelmor_a\ud800b\udfff', 'z']];
      sessionStorage.setItem('kl-reset-seed', JSON.stringify([...Object.entries(items), ...odd, ['other_key', 'kept']]));
      if (refused) sessionStorage.setItem('kl-reset-refused', refused);
      else sessionStorage.removeItem('kl-reset-refused');
    }, { items: VALID, refused });
    await page.reload({ waitUntil: 'commit' });
    await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 30000 });
    await page.evaluate(() => {
      document.getElementById('options-btn').click();
      document.getElementById('reset-save-btn').click();
      document.getElementById('reset-save-btn').click();
    });
    const seen = await page.evaluate(() => ({
      toast: document.getElementById('toast').textContent,
      keys: Object.keys(localStorage).filter((k) => k.isWellFormed()).sort(),
      oddLeft: Object.keys(localStorage).filter((k) => !k.isWellFormed()).length,
    }));
    const what = refused ? `${refused} refused` : 'every removal allowed';
    assert.equal(seen.oddLeft, 0, `${what}: the keys with odd names are gone`);
    assert.deepEqual(seen.keys, ['other_key', ...(refused ? [refused] : []), 'zelmor_settings_v1'], what);
    assert.equal(seen.toast, refused ? 'Save reset failed' : 'Save reset', what);
  }
  assert.deepEqual(errors.filter((e) => !e.includes('/api/scores')), []);
  await context.close();
});
