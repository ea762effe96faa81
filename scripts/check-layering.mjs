#!/usr/bin/env node
// Fails when a folder of src/ includes one above it, in the order of the README's layout
// table: core at the bottom, then the platform interfaces and their browser binding, then the
// subsystems, then frame/ at the top, which only the web entry includes.
// `--strict` also fails on the lines listed in KNOWN.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const root = join(import.meta.dirname, '..');
const src = join(root, 'src');

// Lines the layering allows for now, printed on every run: core reaches the platform bundle
// for its two services.
const KNOWN = new Map([
  ['src/core/RunRandom.cpp platform/Platform.hpp', 'the run random source falls back on the platform bundle'],
  ['src/core/Settings.cpp platform/Platform.hpp', 'settings are read and written through the platform bundle'],
]);

const SUBSYSTEMS = new Set([
  'arena', 'audio', 'effects', 'enemies', 'i18n', 'input', 'objectives', 'player',
  'progression', 'records', 'ui', 'weapons',
]);

// The layer of a path below src/ ('core/Math.hpp', 'platform/web/WebDom.cpp').
function layer(path) {
  const [top, second] = path.split('/');
  if (top === 'core') return { rank: 0, name: 'core' };
  if (top === 'platform' && second === 'web' && path.startsWith('platform/web/entry/'))
    return { rank: 4, name: 'the web entry' };
  if (top === 'platform') return { rank: 1, name: 'platform' };
  if (SUBSYSTEMS.has(top)) return { rank: 2, name: 'a subsystem' };
  if (top === 'frame') return { rank: 3, name: 'frame' };
  return null;
}

function* sources(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* sources(path);
    else if (/\.(cpp|hpp)$/.test(entry.name)) yield path;
  }
}

const strict = process.argv.includes('--strict');
const failures = [];
const known = [];
const unknownFolders = new Set();
for (const file of sources(src)) {
  const from = relative(src, file);
  const own = layer(from);
  if (!own) {
    unknownFolders.add(from.split('/')[0]);
    continue;
  }
  const lines = readFileSync(file, 'utf8').split('\n');
  lines.forEach((line, i) => {
    const m = /^\s*#\s*include\s+"([^"]+)"/.exec(line);
    if (!m) return;
    const target = layer(m[1]);
    if (!target) return;
    if (target.rank <= own.rank) return;
    const where = `src/${from}:${i + 1}: ${own.name} includes ${target.name} (${m[1]})`;
    const why = KNOWN.get(`src/${from} ${m[1]}`);
    if (why && !strict) known.push(`${where} [known: ${why}]`);
    else failures.push(where);
  });
}
for (const folder of unknownFolders) failures.push(`src/${folder}/: not in the layout's order; add it to scripts/check-layering.mjs and the README`);

for (const line of known) console.log(`layering: ${line}`);
for (const line of failures) console.error(`layering: ${line}`);
if (failures.length > 0) {
  console.error(`layering: ${failures.length} include(s) reach above their folder`);
  process.exit(1);
}
console.log(known.length > 0 ? `layering: ok but for ${known.length} known line(s)` : 'layering: ok');
