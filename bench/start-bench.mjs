// The desktop window's start, under a virtual X display: from the program's launch to the
// title menu drawn whole. The host itself, watched by the host probe (tests/host), gives when
// its window was shown and whether its first picture was already the whole menu; the same page
// in the benchmark's web view, with the host's settings, gives where the time goes on the way
// (the web process and the document, the stylesheet, the game's module and its WebAssembly,
// the game's start, the pictures, the fonts); the page's files decoded from the program's
// bundle give what the bundle adds to each.
//   node bench/start-bench.mjs [--host program] [--probe program] [--host-only]
// (--host-only: the probe's figures alone, as for an earlier build) prints one JSON object:
// { host: { shownMs, firstContentMs, wholeMs, halfBuilt } (the first launch), hostLater (the same
// for a second launch), steps: { name: ms since launch },
//   bundle: { allMs, menuMs, slowest } }.
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { measureInWebview, option } from './page-bench.mjs';
import { startServer } from '../tests/browser/harness.mjs';

const build = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../build/native');

// Self-contained, for the web view: the page's own moments, as ms since the program's launch.
export async function startInPage(_args, moments) {
  const since = (epochMs) => epochMs - moments.launch;
  const at = (pageMs) => performance.timeOrigin + pageMs - moments.launch;
  const steps = { 'web view made': since(moments.view), 'load asked for': since(moments.load) };
  const nav = performance.getEntriesByType('navigation')[0];
  if (nav) {
    steps['web process up, document asked for'] = at(nav.fetchStart);
    steps['document read'] = at(nav.responseEnd);
  }
  const resources = performance.getEntriesByType('resource');
  const read = (label, ending) => {
    const entry = resources.find((r) => r.name.endsWith(ending));
    if (entry) steps[label] = at(entry.responseEnd);
  };
  read('stylesheet read', '/src/style.css');
  read('page module read', '/src/main.js');
  read('game module read', '/src/game.js');
  read('WebAssembly read', '/src/game.wasm');
  for (const entry of resources) {
    const name = decodeURIComponent(entry.name);
    if (/\/assets\/(menu|classes|ui)\//.test(name)) steps[`picture read: ${name.slice(name.lastIndexOf('/') + 1)}`] = at(entry.responseEnd);
  }
  const marks = {
    'kl-compiled': 'WebAssembly compiled',
    'kl-instantiated': 'WebAssembly instantiated',
    'kl-module': 'game started, menu built',
    'kl-frame-1': "the game's first frame",
    'kl-frame-2': "the game's second frame (the menu's first full picture painted)",
    'kl-fonts': 'fonts in',
    'kl-pictures': 'menu pictures decoded',
    'kl-whole': 'title menu whole',
  };
  for (const [name, label] of Object.entries(marks)) {
    const mark = performance.getEntriesByName(name, 'mark')[0];
    if (mark) steps[label] = at(mark.startTime);
  }
  for (const paint of performance.getEntriesByType('paint')) steps[`${paint.name} (page)`] = at(paint.startTime);
  steps['measured'] = at(performance.now());
  return Object.fromEntries(Object.entries(steps).sort((a, b) => a[1] - b[1]));
}

function run(program, args) {
  return new Promise((resolve) => {
    execFile(program, args, { maxBuffer: 1 << 22 }, (err, stdout, stderr) => resolve({ err, stdout, stderr }));
  });
}

// The host probe's `start` line (`start: {json}`) for a launch in fresh folders, as after an
// install (the web view's caches and the media framework's list of plug-ins made on the way),
// and for a second launch in the same folders, as a player's later starts.
async function hostStart(host, probe) {
  const dir = mkdtempSync(path.join(tmpdir(), 'kl-start-'));
  const launch = async () => {
    const { stdout, stderr } = await run('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', probe, 'start-figures', host,
      path.join(dir, 'run'), dir]);
    const line = stdout.split('\n').find((l) => l.startsWith('start: {'));
    if (!line) throw new Error('the host probe gave no start line:\n' + stdout + stderr);
    return JSON.parse(line.slice('start: '.length));
  };
  try {
    const first = await launch();
    return { first, later: await launch() };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  const args = process.argv.slice(2);
  const opt = option;
  const out = {};
  const launches = await hostStart(opt('--host', path.join(build, 'host/kestralume')),
    opt('--probe', path.join(build, 'host/tests/kl_host_probe')));
  out.host = launches.first;
  out.hostLater = launches.later;
  if (!args.includes('--host-only')) {
    const server = await startServer();
    try {
      out.steps = await measureInWebview(server.url, {}, {
        page: '', fn: startInPage, ready: 'window.kestralume && window.kestralume.whole === true',
      });
    } finally {
      server.stop();
    }
    const bundle = await run(path.join(build, 'bench/kl_bundle_bench'), []);
    if (!bundle.err) out.bundle = JSON.parse(bundle.stdout);
  }
  console.log(JSON.stringify(out));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(err);
    process.exit(1);
  });
}
