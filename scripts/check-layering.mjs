#!/usr/bin/env node
// Fails when a folder of src/ includes a folder that the table below does not let it include,
// when the table's edges close a loop, and when a folder of src/ is missing from the table.
// A folder always includes itself. The web binding (platform/web/) is a folder of its own here;
// every other folder is a top folder of src/, the module entry (entry/) at the top of them all.
// `--strict` also fails on the lines listed in KNOWN and on edges that no include uses.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const root = join(import.meta.dirname, '..');
const src = join(root, 'src');

// from → { to: why }. Keep it in step with the README's layout table.
const EDGES = {
  core: {},
  platform: { core: 'the interfaces pass the vector type and JSON values' },
  web: {
    core: 'the binding reads and writes JSON values',
    platform: 'the binding implements the platform interfaces',
  },
  entry: {
    web: 'the entry installs the browser binding',
    frame: 'the entry builds the game object',
  },
  i18n: { core: 'the number rules' },
  input: {
    core: 'the movement vector',
    platform: 'keyboard, touch and gamepads come through the platform interfaces',
  },
  audio: {
    core: 'the bus, the boss types and the run random source',
    platform: 'the audio graph and media interfaces',
    records: 'the players follow the stored volume settings',
  },
  effects: {
    core: 'the bus and math',
    platform: 'effects draw on the canvas',
    audio: 'feedback follows the beat clock',
  },
  arena: {
    core: 'geometry and the run random source',
    platform: 'the arena draws on the canvas',
    effects: 'the render pipeline draws the effects layer',
  },
  enemies: {
    core: 'the combat-target record, the bus, the run random source',
    platform: 'enemies draw on the canvas',
    arena: 'enemies walk the arena\'s plan and obstacles',
    audio: 'enemy attacks follow the beat clock',
    i18n: 'the bosses\' banners and names',
  },
  objectives: {
    core: 'the bus and the run random source',
    platform: 'objectives draw their markers on the canvas',
    arena: 'objectives place things on the floor plan',
    enemies: 'objectives spawn and count enemies',
    i18n: 'objective texts',
  },
  player: {
    core: 'buffs, math and the bus',
    platform: 'the player draws on the canvas',
    arena: 'pickups are arena objects',
    input: 'the player moves by the input\'s vector',
    i18n: 'the player\'s and the powers\' toasts',
    enemies: 'pickups and powers act on the enemies on screen (the enemies never name the player)',
  },
  weapons: {
    core: 'combat targets and math',
    platform: 'weapons draw on the canvas',
    audio: 'a hit\'s damage follows the beat clock',
    player: 'a weapon reads its wielder through player/Wielder.hpp; the class rows name the starting weapon as a kind, so the player names no weapon',
  },
  progression: {
    core: 'the bus and the run random source',
    platform: 'crystals draw on the canvas',
    i18n: 'upgrade and relic texts',
    enemies: 'crystals and relics act on the enemies',
    player: 'upgrades and relics change the player\'s stats',
    weapons: 'upgrades and relics add weapons and change their tunables',
  },
  records: {
    core: 'JSON rules and the buff records',
    platform: 'storage (the boards, the settings), HTTP and the window a settings change is announced on',
    i18n: 'the archives\' texts',
  },
  ui: {
    core: 'the bus, the buff records and the number and text rules',
    platform: 'the screens reach the document through the platform interfaces',
    i18n: 'every text on screen',
    audio: 'the jukebox and the music player',
    objectives: 'the HUD shows the objective\'s status',
    player: 'the class cards and the power buttons show the class rows and the powers',
    progression: 'the level-up and relic screens show their rows',
    records: 'the boards, the archives and the settings',
  },
  frame: Object.fromEntries(
    ['core', 'platform', 'i18n', 'input', 'audio', 'effects', 'arena', 'enemies', 'objectives', 'player',
      'weapons', 'progression', 'records', 'ui'].map((f) => [f, 'the game object builds and wires every subsystem']),
  ),
};

// Lines outside the table, each with its reason, printed on every run ('src/<file> <include>'
// to why). None today.
const KNOWN = new Map();

// The folder of a path below src/ ('core/Math.hpp', 'platform/web/WebDom.cpp').
function folder(path) {
  if (path.startsWith('platform/web/')) return 'web';
  return path.split('/')[0];
}

function* sources(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* sources(path);
    else if (/\.(cpp|hpp)$/.test(entry.name)) yield path;
  }
}

// A loop of the table's edges, as a list of folders, or none.
function loopOf(edges) {
  const state = new Map();  // 1 on the path, 2 done
  const path = [];
  function visit(f) {
    state.set(f, 1);
    path.push(f);
    for (const to of Object.keys(edges[f] ?? {})) {
      if (state.get(to) === 1) return [...path.slice(path.indexOf(to)), to];
      if (!state.has(to)) {
        const loop = visit(to);
        if (loop) return loop;
      }
    }
    path.pop();
    state.set(f, 2);
    return null;
  }
  for (const f of Object.keys(edges)) {
    if (state.has(f)) continue;
    const loop = visit(f);
    if (loop) return loop;
  }
  return null;
}

const strict = process.argv.includes('--strict');
const failures = [];
const notes = [];
const used = new Set();
const folders = new Set(readdirSync(src, { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => e.name));
const missing = new Set();

for (const [from, to] of Object.entries(EDGES))
  for (const target of Object.keys(to))
    if (!(target in EDGES)) failures.push(`table: ${from} → ${target}: ${target} has no row`);
const loop = loopOf(EDGES);
if (loop) failures.push(`table: the edges close a loop: ${loop.join(' → ')}`);

for (const file of sources(src)) {
  const from = relative(src, file);
  const own = folder(from);
  if (!(own in EDGES)) {
    missing.add(own);
    continue;
  }
  readFileSync(file, 'utf8').split('\n').forEach((line, i) => {
    const m = /^\s*#\s*include\s+"([^"]+)"/.exec(line);
    if (!m || !m[1].includes('/') || !folders.has(m[1].split('/')[0])) return;
    const target = folder(m[1]);
    if (target === own) return;
    if (target in EDGES[own]) {
      used.add(`${own} ${target}`);
      return;
    }
    const where = `src/${from}:${i + 1}: ${own}/ may not include ${target}/ (${m[1]})`;
    const why = KNOWN.get(`src/${from} ${m[1]}`);
    if (why && !strict) notes.push(`${where} [known: ${why}]`);
    else failures.push(where);
  });
}
for (const f of missing) failures.push(`src/${f}/: no row in scripts/check-layering.mjs's table; add it there and to the README`);
for (const [from, to] of Object.entries(EDGES)) {
  for (const target of Object.keys(to)) {
    if (used.has(`${from} ${target}`)) continue;
    const line = `table: ${from} → ${target} is not used by any include; drop it`;
    if (strict) failures.push(line);
    else notes.push(line);
  }
}

for (const line of notes) console.log(`layering: ${line}`);
for (const line of failures) console.error(`layering: ${line}`);
if (failures.length > 0) {
  console.error(`layering: ${failures.length} finding(s) against the table of allowed includes`);
  process.exit(1);
}
console.log(notes.length > 0 ? `layering: ok but for ${notes.length} note(s)` : 'layering: ok');
