// clang-tidy's checks of .clang-tidy over every source of the native build in the tree's
// folders of code and the headers of those folders that they include, in parallel.
// A source that passed is remembered by the hash of everything its compilation reads (the
// source, every header ninja lists for its object, the compile command, .clang-tidy and
// clang-tidy's version), in a cache outside the tree, so a fresh clone checks only what changed.
// Only passes are remembered: a finding is printed on every run, as soon as its file is checked.
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const db = path.resolve(root, process.argv[2] ?? 'build/native');
const jobs = Math.max(1, Number(process.env.KL_JOBS) || os.availableParallelism());
const cacheDir = process.env.KL_NAMING_CACHE
  ?? path.join(process.env.XDG_CACHE_HOME ?? path.join(os.homedir(), '.cache'), 'kestralume-clang-tidy-passes');
// The folders of C++ code; build/ (generated sources) and node_modules/ are not among them.
const FOLDERS = ['src', 'server', 'host', 'tools', 'bench', 'tests'];
const headerFilter = `^${root}/(${FOLDERS.join('|')})/`;

const dbFile = path.join(db, 'compile_commands.json');
if (!fs.existsSync(dbFile)) {
  console.error(`check-naming: no ${dbFile}; run scripts/build.sh native first`);
  process.exit(2);
}
// A unity build compiles the game's sources and the unit tests in batches: a batch is checked
// as one file, its sources reported as the headers that it includes.
const inFolders = (file) => FOLDERS.some((f) => file.startsWith(`${root}/${f}/`));
function batchOfTree(file) {
  if (!/\/Unity\/unity_[\w.-]+\.cxx$/.test(file)) return false;
  const members = [...fs.readFileSync(file, 'utf8').matchAll(/^#include "(.+)"$/gm)].map((m) => m[1]);
  return members.length > 0 && members.every(inFolders);
}
const entries = JSON.parse(fs.readFileSync(dbFile, 'utf8')).filter((e) => {
  const file = path.resolve(e.directory, e.file);
  return inFolders(file) || batchOfTree(file);
});

// Each object's inputs as ninja recorded them at its compilation.
const deps = new Map();
let current = null;
for (const line of execFileSync('ninja', ['-C', db, '-t', 'deps'], { encoding: 'utf8', maxBuffer: 1 << 28 })
  .split('\n')) {
  const head = line.match(/^(\S.*): #deps/);
  if (head) {
    current = [];
    deps.set(path.resolve(db, head[1]), current);
  } else if (current && line.startsWith('    ')) {
    current.push(path.resolve(db, line.trim()));
  }
}

// Paths inside the tree are hashed relative to it, so that every clone shares the cache: in the
// keys, and in the files' texts too, since a unity batch includes its sources by absolute path.
const inTree = (text) => text.split(root).join('<root>');

const fileHashes = new Map();
function fileHash(file) {
  if (!fileHashes.has(file)) {
    let h = 'missing';
    try {
      // latin1 reads every byte as one character, so the text hashed is the file's own bytes
      h = createHash('sha256').update(inTree(fs.readFileSync(file, 'latin1')), 'latin1').digest('hex');
    } catch {
      // a removed header makes the key new; the check then runs and tells
    }
    fileHashes.set(file, h);
  }
  return fileHashes.get(file);
}

const tidyVersion = execFileSync('clang-tidy', ['--version'], { encoding: 'utf8' });
const config = fs.readFileSync(path.join(root, '.clang-tidy'), 'utf8');

function keyOf(entry) {
  const file = path.resolve(entry.directory, entry.file);
  const command = entry.command ?? entry.arguments.join(' ');
  const output = entry.output ?? command.match(/ -o (\S+)/)?.[1];
  const object = output ? path.resolve(entry.directory, output) : null;
  const inputs = object ? deps.get(object) : undefined;
  if (!inputs) return null;  // not built yet: check it, remember nothing
  const h = createHash('sha256');
  h.update(`${tidyVersion}\0${config}\0${inTree(headerFilter)}\0`);
  h.update(`${inTree(file)}\0${inTree(command)}\0`);
  for (const input of [file, ...inputs]) h.update(`${inTree(input)} ${fileHash(input)}\n`);
  return h.digest('hex');
}

function tidy(file) {
  return new Promise((resolve) => {
    const proc = spawn('clang-tidy', ['-p', db, '--quiet', `-header-filter=${headerFilter}`, file],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    proc.stdout.on('data', (c) => { out += c; });
    proc.stderr.on('data', (c) => { out += c; });
    proc.on('close', (code) => resolve({ code, out }));
  });
}

const todo = [];
let remembered = 0;
for (const entry of entries) {
  const key = keyOf(entry);
  if (key && fs.existsSync(path.join(cacheDir, key))) ++remembered;
  else todo.push({ file: path.resolve(entry.directory, entry.file), key });
}

const findings = new Set();
const failures = [];
async function worker() {
  for (let item = todo.shift(); item; item = todo.shift()) {
    const { code, out } = await tidy(item.file);
    const lines = out.split('\n').filter((l) => /(warning|error): /.test(l));
    // Printed as they come, since a whole check takes minutes.
    for (const l of lines) {
      if (!findings.has(l)) console.log(l);
      findings.add(l);
    }
    if (code !== 0 && lines.length === 0) failures.push(`${item.file}:\n${out}`);
    if (code === 0 && lines.length === 0 && item.key) {
      fs.mkdirSync(cacheDir, { recursive: true });
      fs.writeFileSync(path.join(cacheDir, item.key), `${path.relative(root, item.file)}\n`);
    }
  }
}
const checked = todo.length;
await Promise.all(Array.from({ length: jobs }, worker));

// A header's finding comes once from every file that includes it: each is printed once.
if (findings.size > 0) {
  console.error('check-naming: the lines above fail clang-tidy\'s naming, bug or performance checks (.clang-tidy)');
  process.exit(1);
}
if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log(`check-naming: ok (${checked} checked, ${remembered} unchanged since a passing check)`);
