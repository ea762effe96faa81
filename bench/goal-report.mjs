// The frame's goals, each with the earlier build's figure of the same run beside today's, met
// or missed; then where the desktop window's start goes. Every input is a JSON file of one of
// the benchmarks, "now" of the build just made and "old" of the earlier build kept with
// --module-dir; a missing file leaves its cells empty.
//   node bench/goal-report.mjs key=file ...
// keys: page, old-page (bench/page-bench.mjs), goals, old-goals (bench/goal-bench.mjs),
// native, old-native (Google Benchmark's JSON), work, old-work (bench/work-bench.mjs), webview, old-webview
// (page-bench.mjs --webview), webview-run, old-webview-run (run-bench.mjs --webview), webview-small,
// old-webview-small (run-bench.mjs --webview --size 800x600),
// start, old-start (bench/start-bench.mjs)
import { existsSync, readFileSync } from 'node:fs';

const inputs = {};
for (const arg of process.argv.slice(2)) {
  const at = arg.indexOf('=');
  const file = arg.slice(at + 1);
  if (at > 0 && file && existsSync(file)) {
    try {
      inputs[arg.slice(0, at)] = JSON.parse(readFileSync(file, 'utf8'));
    } catch {
      // a benchmark that failed wrote no JSON: its cells stay empty
    }
  }
}
const get = (key, fn) => {
  try {
    const v = fn(inputs[key]);
    return Number.isFinite(v) ? v : NaN;
  } catch {
    return NaN;
  }
};
const f = (v, digits = 1) => (Number.isFinite(v) ? v.toFixed(digits) : '-');

// Google Benchmark names a benchmark with a minimum time "record_heavy_frame/min_time:2.000"
const nativeMedian = (name, key = 'native') =>
  get(key, (n) => n.benchmarks.find((b) => b.name.split('/')[0] === name).median_ms);
const heavy = (key) => get(key, (p) => p.full.frame);
const ratio = (key) => get(key, (p) => p.full.frame / p.bare.frame);
const calls = (key) => get(key, (g) => g.calls);
const gpuMain = (key) => get(key, (g) => g.gpu.mainThread);
const gpuCpu = (key) => get(key, (g) => g.gpu.mainThreadCpu);
const gpuWaits = (key) => gpuMain(key) / gpuCpu(key);
const runFrame = (key) => get(key, (g) => g.run.frame);
const steered = (key, what) => get(key, (g) => g.steered[what]);
const webviewFps = (key) => get(key, (r) => r.fps);
// processor time a frame of the web view's processes: a loaded machine stretches it far less
const webviewCpu = (key, part) => get(key, (r) => r.cpuPerFrame[part]);
const crowdFps = (key) => get(key, (w) => 1000 / w.full.frame);
const startWhole = (key, launch = 'host') => get(key, (s) => s[launch].wholeMs);
// at either launch
const halfBuilt = (key) => {
  const s = inputs[key];
  if (!s || !s.host) return '-';
  return s.host.halfBuilt || (s.hostLater && s.hostLater.halfBuilt) ? 'yes' : 'no';
};
// the same fixture recorded as WebAssembly in the page and natively, each build with its own
const recordRatio = get('work', (w) => w.record) / nativeMedian('record_heavy_frame');
const oldRecordRatio = get('old-work', (w) => w.record) / nativeMedian('record_heavy_frame', 'old-native');

const oldHeavy = heavy('old-page');
const oldCalls = calls('old-goals');
const oldFps = webviewFps('old-webview-run');
const verdict = (ok) => (ok === null ? '' : ok ? 'met' : 'MISSED');
// a goal against the old build's figure is left open without that figure
const check = (v, ok, base = 0) => (Number.isFinite(v) && Number.isFinite(base) ? verdict(ok(v)) : verdict(null));

const rows = [
  ['goal', 'old build', 'now', 'target', ''],
  ['heavy scene, full look, 1280 x 720 (ms a frame)', f(oldHeavy), f(heavy('page')),
    `<= 0.5 x old (${f(oldHeavy * 0.5)})`, check(heavy('page'), (v) => v <= 0.5 * oldHeavy, oldHeavy)],
  ['heavy scene, full look / bare', f(ratio('old-page'), 2), f(ratio('page'), 2), '<= 1.3', check(ratio('page'), (v) => v <= 1.3)],
  ['ordinary run, floor 1, full look (ms a frame)', f(runFrame('old-goals')), f(runFrame('goals')), '<= 16.7',
    check(runFrame('goals'), (v) => v <= 16.7)],
  ['  the same steered around the floor: median (ms a frame)', f(steered('old-goals', 'frame')),
    f(steered('goals', 'frame')), '<= 16.7', check(steered('goals', 'frame'), (v) => v <= 16.7)],
  ['  the same steered: 95th percentile (ms a frame)', f(steered('old-goals', 'p95')), f(steered('goals', 'p95')),
    '<= 20', check(steered('goals', 'p95'), (v) => v <= 20)],
  ['canvas calls a frame at 500 enemies', f(oldCalls, 0), f(calls('goals'), 0), `<= 0.5 x old (${f(oldCalls * 0.5, 0)})`,
    check(calls('goals'), (v) => v <= 0.5 * oldCalls, oldCalls)],
  ['main thread on the GPU path, 500 enemies: busy (ms a frame)', f(gpuMain('old-goals')), f(gpuMain('goals')), '<= 6',
    check(gpuMain('goals'), (v) => v <= 6)],
  ['  its processor time (ms a frame)', f(gpuCpu('old-goals')), f(gpuCpu('goals')), '', ''],
  ['  busy / processor time', f(gpuWaits('old-goals'), 2), f(gpuWaits('goals'), 2), '<= 1.2',
    check(gpuWaits('goals'), (v) => v <= 1.2)],
  ['recording, page / native, like with like', f(oldRecordRatio, 2), f(recordRatio, 2), '<= 1.45',
    check(recordRatio, (v) => v <= 1.45)],
  ['desktop window, ordinary run, 1280 x 720 (frames a second)', f(oldFps), f(webviewFps('webview-run')), '>= 45',
    check(webviewFps('webview-run'), (v) => v >= 45)],
  ['  its web process\'s main thread (processor ms a frame)', f(webviewCpu('old-webview-run', 'webProcessMain')),
    f(webviewCpu('webview-run', 'webProcessMain')), '', ''],
  ['  the window\'s own process (processor ms a frame)', f(webviewCpu('old-webview-run', 'window')),
    f(webviewCpu('webview-run', 'window')), '', ''],
  ['desktop window, ordinary run, its own 800 x 600 (frames a second)', f(webviewFps('old-webview-small')),
    f(webviewFps('webview-small')), '60 held (>= 59)', check(webviewFps('webview-small'), (v) => v >= 59)],
  ['desktop window, heavy scene of 500 (frames a second)', f(crowdFps('old-webview')), f(crowdFps('webview')), '', ''],
  ['desktop window, launch to the title menu whole (ms)', f(startWhole('old-start'), 0), f(startWhole('start'), 0),
    '<= 2000, idle machine', check(startWhole('start'), (v) => v <= 2000)],
  ['  the same, a second launch (its folders made)', f(startWhole('old-start', 'hostLater'), 0),
    f(startWhole('start', 'hostLater'), 0), '<= 2000, idle machine',
    check(startWhole('start', 'hostLater'), (v) => v <= 2000)],
  ['desktop window, a half-built menu shown', halfBuilt('old-start'), halfBuilt('start'), 'no',
    halfBuilt('start') === '-' ? '' : verdict(halfBuilt('start') === 'no')],
];

function print(table) {
  const widths = table[0].map((_, c) => Math.max(...table.map((r) => String(r[c]).length)));
  for (const [i, r] of table.entries()) {
    console.log(r.map((cell, c) => (c === 0 ? String(cell).padEnd(widths[c]) : String(cell).padStart(widths[c]))).join('  '));
    if (i === 0) console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  }
}
print(rows);

// Where the start goes, step by step, each as the time since launch: the host's own window,
// then the same page in the benchmark's web view, then the bundle's decoding.
if (inputs.start) {
  console.log('');
  const now = inputs.start;
  const table = [['desktop window start, since launch (ms)', 'old build', 'now']];
  for (const [launch, which] of [['host', 'first launch'], ['hostLater', 'second launch']]) {
    for (const [key, label] of [['shownMs', 'window shown'], ['firstContentMs', 'first picture with content'],
      ['wholeMs', 'title menu whole']]) {
      table.push([`the host, ${which}: ${label}`, f(get('old-start', (x) => x[launch][key]), 0),
        f(get('start', (x) => x[launch][key]), 0)]);
    }
  }
  for (const [name, ms] of Object.entries(now.steps || {})) {
    table.push([`the web view: ${name}`, f(get('old-start', (x) => x.steps[name]), 0), f(ms, 0)]);
  }
  print(table);
  if (now.bundle) {
    const b = now.bundle;
    console.log(`the bundle: ${b.files} files, ${b.megabytes} MB decoded in ${b.allMs} ms, the title menu's in ${b.menuMs} ms; ` +
      `slowest ${b.slowest.map(([k, ms]) => `${k} ${ms} ms`).join(', ')}`);
  }
}
