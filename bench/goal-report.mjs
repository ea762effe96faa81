// The frame's goals, each with the figures of two earlier builds of the same run beside today's,
// met or missed; then where the desktop window's start goes. Every input is a JSON file of one of
// the benchmarks, "now" of the build just made, "old" of the build the goals are set against and
// "base" of the one this build starts from, both kept with --module-dir; a missing file leaves its
// cells empty.
//   node bench/goal-report.mjs key=file ... [--round key=file ...]...
// Each --round starts another round's files: a cell is then the median of the rounds' figures.
// keys: page, old-page (bench/page-bench.mjs), goals, old-goals (bench/goal-bench.mjs),
// native, old-native (Google Benchmark's JSON), work, old-work (bench/work-bench.mjs), webview, old-webview
// (page-bench.mjs --webview), webview-run, old-webview-run (run-bench.mjs --webview), webview-small,
// old-webview-small (run-bench.mjs --webview --size 800x600),
// start, old-start (bench/start-bench.mjs); each old- key also as base-; old-label and base-label
// name the two builds (text, not a file)
import { existsSync, readFileSync } from 'node:fs';

// Each round's inputs (a later round's keys follow a --round), the builds' names shared.
const rounds = [{}];
// the builds' names for the table's head (key old-label=ac9dd2e)
const labels = {};
for (const arg of process.argv.slice(2)) {
  if (arg === '--round') {
    rounds.push({});
    continue;
  }
  const at = arg.indexOf('=');
  const file = arg.slice(at + 1);
  if (at > 0 && arg.slice(0, at).endsWith('-label')) labels[arg.slice(0, at)] = file;
  else if (at > 0 && file && existsSync(file)) {
    try {
      rounds.at(-1)[arg.slice(0, at)] = JSON.parse(readFileSync(file, 'utf8'));
    } catch {
      // a benchmark that failed wrote no JSON: its cells stay empty
    }
  }
}
// the round whose inputs the figures below read
let inputs = rounds[0];
const get = (key, fn) => {
  try {
    const v = fn(inputs[key]);
    return Number.isFinite(v) ? v : NaN;
  } catch {
    return NaN;
  }
};
const median = (values) => {
  const v = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (!v.length) return NaN;
  const mid = v.length >> 1;
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
};
// A figure of every round, each of them computed within its round (a ratio of one round's two
// figures, never of two rounds' medians).
const eachRound = (figure) =>
  rounds.map((r) => {
    inputs = r;
    return figure();
  });
// its median over the rounds: a cell of the table
const overRounds = (figure) => median(eachRound(figure));
const f = (v, digits = 1) => (Number.isFinite(v) ? v.toFixed(digits) : '-');

// Google Benchmark names a benchmark with a minimum time "record_heavy_frame/min_time:2.000"
const nativeMedian = (name, key = 'native') =>
  get(key, (n) => n.benchmarks.find((b) => b.name.split('/')[0] === name).median_ms);
// Each figure of a build, its inputs' keys under the build's prefix: '' now, 'old-' or 'base-'.
const heavy = (p) => get(`${p}page`, (x) => x.full.frame);
const ratio = (p) => get(`${p}page`, (x) => x.full.frame / x.bare.frame);
const calls = (p) => get(`${p}goals`, (g) => g.calls);
// a frame as it usually runs (the median frame's), where the GPU process holds a frame or two
// of a trace for seconds while it compiles shaders; the mean and the held frames beside it
const gpuMain = (p) => get(`${p}goals`, (g) => g.gpu.median.mainThread);
const gpuCpu = (p) => get(`${p}goals`, (g) => g.gpu.median.mainThreadCpu);
const gpuWaits = (p) => gpuMain(p) / gpuCpu(p);
const gpuMean = (p) => get(`${p}goals`, (g) => g.gpu.mainThread);
const gpuMeanWaits = (p) => gpuMean(p) / get(`${p}goals`, (g) => g.gpu.mainThreadCpu);
const gpuHeld = (p) => get(`${p}goals`, (g) => g.gpu.held);
const gpuLongest = (p) => get(`${p}goals`, (g) => g.gpu.longest);
const runFrame = (p) => get(`${p}goals`, (g) => g.run.frame);
const steered = (p, what) => get(`${p}goals`, (g) => g.steered[what]);
const webviewFps = (p, run = 'webview-run') => get(`${p}${run}`, (r) => r.fps);
// processor time a frame of the web view's processes: a loaded machine stretches it far less
const webviewCpu = (p, part) => get(`${p}webview-run`, (r) => r.cpuPerFrame[part]);
const crowdFps = (p) => get(`${p}webview`, (w) => 1000 / w.full.frame);
const startWhole = (p, launch = 'host') => get(`${p}start`, (s) => s[launch].wholeMs);
// at either launch
const halfBuiltIn = (p) => {
  const s = inputs[`${p}start`];
  if (!s || !s.host) return '-';
  return s.host.halfBuilt || (s.hostLater && s.hostLater.halfBuilt) ? 'yes' : 'no';
};
// in any round
const halfBuilt = (p) => {
  const seen = eachRound(() => halfBuiltIn(p));
  return seen.includes('yes') ? 'yes' : seen.includes('no') ? 'no' : '-';
};
// the same fixture recorded as WebAssembly in the page and natively, each build with its own
const recordRatio = (p) => get(`${p}work`, (w) => w.record) / nativeMedian('record_heavy_frame', `${p}native`);

const oldHeavy = overRounds(() => heavy('old-'));
const oldCalls = overRounds(() => calls('old-'));
const verdict = (ok) => (ok === null ? '' : ok ? 'met' : 'MISSED');
// a goal against the old build's figure is left open without that figure
const check = (v, ok, against = 0) => (Number.isFinite(v) && Number.isFinite(against) ? verdict(ok(v)) : verdict(null));

// Each row: its name, the figure of a build (by prefix) and how it is printed, the target, and
// whether today's figure meets it (none: a figure shown beside a goal).
const goals = [
  ['heavy scene, full look, 1280 x 720 (ms a frame)', heavy, 1, `<= 0.5 x old (${f(oldHeavy * 0.5)})`,
    (v) => check(v, (x) => x <= 0.5 * oldHeavy, oldHeavy)],
  ['heavy scene, full look / bare', ratio, 2, '<= 1.3', (v) => check(v, (x) => x <= 1.3)],
  ['ordinary run, floor 1, full look (ms a frame)', runFrame, 1, '<= 16.7', (v) => check(v, (x) => x <= 16.7)],
  ['  the same steered around the floor: median (ms a frame)', (p) => steered(p, 'frame'), 1, '<= 16.7',
    (v) => check(v, (x) => x <= 16.7)],
  ['  the same steered: 95th percentile (ms a frame)', (p) => steered(p, 'p95'), 1, '<= 20', (v) => check(v, (x) => x <= 20)],
  ['canvas calls a frame at 500 enemies', calls, 0, `<= 0.5 x old (${f(oldCalls * 0.5, 0)})`,
    (v) => check(v, (x) => x <= 0.5 * oldCalls, oldCalls)],
  ['main thread on the GPU path, 500 enemies: busy (ms, median frame)', gpuMain, 1, '<= 6', (v) => check(v, (x) => x <= 6)],
  ['  its processor time (ms, median frame)', gpuCpu, 1, '', null],
  ['  busy / processor time', gpuWaits, 2, '<= 1.2', (v) => check(v, (x) => x <= 1.2)],
  ['  frames held over 100 ms by the GPU process', gpuHeld, 0, '', null],
  ['  the longest frame (ms)', gpuLongest, 0, '', null],
  ['  busy, the mean a frame, held frames in it (ms)', gpuMean, 1, '', null],
  ['  the same / processor time', gpuMeanWaits, 2, '', null],
  ['recording, page / native, like with like', recordRatio, 2, '<= 1.45', (v) => check(v, (x) => x <= 1.45)],
  ['desktop window, ordinary run, 1280 x 720 (frames a second)', (p) => webviewFps(p), 1, '>= 45',
    (v) => check(v, (x) => x >= 45)],
  ['  its web process\'s main thread (processor ms a frame)', (p) => webviewCpu(p, 'webProcessMain'), 1, '', null],
  ['  the window\'s own process (processor ms a frame)', (p) => webviewCpu(p, 'window'), 1, '', null],
  ['desktop window, ordinary run, its own 800 x 600 (frames a second)', (p) => webviewFps(p, 'webview-small'), 1,
    '60 held (>= 59)', (v) => check(v, (x) => x >= 59)],
  ['desktop window, heavy scene of 500 (frames a second)', crowdFps, 1, '', null],
  ['desktop window, launch to the title menu whole (ms)', (p) => startWhole(p), 0, '<= 2000, idle machine',
    (v) => check(v, (x) => x <= 2000)],
  ['  the same, a second launch (its folders made)', (p) => startWhole(p, 'hostLater'), 0, '<= 2000, idle machine',
    (v) => check(v, (x) => x <= 2000)],
];
const builds = ['old-', 'base-', ''];
const head = (p, fallback) => (labels[`${p}label`] ? `${fallback} (${labels[`${p}label`]})` : fallback);
const rows = [['goal', head('old-', 'old build'), head('base-', 'base build'), 'now', 'target', '']];
for (const [name, figure, digits, target, ok] of goals) {
  const cell = (p) => overRounds(() => figure(p));
  rows.push([name, ...builds.map((p) => f(cell(p), digits)), target, ok ? ok(cell('')) : '']);
}
rows.push(['desktop window, a half-built menu shown', ...builds.map(halfBuilt), 'no',
  halfBuilt('') === '-' ? '' : verdict(halfBuilt('') === 'no')]);

function print(table) {
  const widths = table[0].map((_, c) => Math.max(...table.map((r) => String(r[c]).length)));
  for (const [i, r] of table.entries()) {
    console.log(r.map((cell, c) => (c === 0 ? String(cell).padEnd(widths[c]) : String(cell).padStart(widths[c]))).join('  '));
    if (i === 0) console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  }
}
if (rounds.length > 1) console.log(`each figure the median of ${rounds.length} rounds (the rounds' own figures below)`);
print(rows);

// With rounds, each goal's figures round by round: how far the machine moved them.
if (rounds.length > 1) {
  console.log('');
  const table = [['goal, round by round (old / base / now)', ...rounds.map((_, i) => `round ${i + 1}`)]];
  for (const [name, figure, digits] of goals) {
    const perBuild = builds.map((p) => eachRound(() => figure(p)));
    table.push([name.trim(), ...rounds.map((_, i) => perBuild.map((v) => f(v[i], digits)).join(' / '))]);
  }
  print(table);
}

// Where the start goes, step by step, each as the time since launch: the host's own window,
// then the same page in the benchmark's web view, then the bundle's decoding.
inputs = rounds[0];
if (inputs.start) {
  console.log('');
  const now = inputs.start;
  const table = [['desktop window start, since launch (ms)', rows[0][1], rows[0][2], 'now']];
  for (const [launch, which] of [['host', 'first launch'], ['hostLater', 'second launch']]) {
    for (const [key, label] of [['shownMs', 'window shown'], ['firstContentMs', 'first picture with content'],
      ['wholeMs', 'title menu whole']]) {
      table.push([`the host, ${which}: ${label}`, ...builds.map((p) => f(overRounds(() => get(`${p}start`, (x) => x[launch][key])), 0))]);
    }
  }
  for (const name of Object.keys(now.steps || {})) {
    const step = (p) => f(overRounds(() => get(`${p}start`, (x) => x.steps[name])), 0);
    table.push([`the web view: ${name}`, ...builds.map(step)]);
  }
  print(table);
  if (now.bundle) {
    const b = now.bundle;
    console.log(`the bundle: ${b.files} files, ${b.megabytes} MB decoded in ${b.allMs} ms, the title menu's in ${b.menuMs} ms; ` +
      `slowest ${b.slowest.map(([k, ms]) => `${k} ${ms} ms`).join(', ')}`);
  }
}
