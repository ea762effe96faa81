// Prints the frame benchmarks' tables from the native results (Google Benchmark's JSON) and
// the page's (bench/page-bench.mjs), with the goals beside the figures.
// The first two rows compare like with like: the native benchmark's own fixture built to
// WebAssembly and timed in the page (bench/work-bench.mjs, --work), against the native build.
//   node bench/report.mjs native.json page.json [webview.json] [--work work.json]
import { readFileSync } from 'node:fs';

const argv = process.argv.slice(2);
const workAt = argv.indexOf('--work');
const workFile = workAt >= 0 ? argv.splice(workAt, 2)[1] : '';
const [nativeFile, pageFile, webviewFile] = argv;
const native = JSON.parse(readFileSync(nativeFile, 'utf8'));
const page = JSON.parse(readFileSync(pageFile, 'utf8'));
// The desktop host's web view (WebKitGTK), when measured: a column of its own; the goals are
// the browser page's.
const webview = webviewFile ? JSON.parse(readFileSync(webviewFile, 'utf8')) : null;
const work = workFile ? JSON.parse(readFileSync(workFile, 'utf8')) : null;

const medianOf = (name) => {
  const b = native.benchmarks.find((x) => x.name === name || x.name.split('/')[0] === name);
  return b ? b.median_ms : NaN;
};
const growthOf = (enemies) => {
  const b = native.benchmarks.find((x) => x.name.startsWith(`update_growth/${enemies}`));
  return b ? b.median_ms : NaN;
};
const nUpdate = medianOf('running_update');
const nRecord = medianOf('record_heavy_frame');
const f = (v, digits = 2) => (Number.isFinite(v) ? v.toFixed(digits) : '-');
const verdict = (ok) => (ok ? 'met' : 'MISSED');

function print(rows) {
  const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => String(r[c]).length)));
  for (const [i, r] of rows.entries()) {
    console.log(r.map((cell, c) => (c === 0 ? String(cell).padEnd(widths[c]) : String(cell).padStart(widths[c]))).join('  '));
    if (i === 0) console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  }
}

const { full, bare } = page;
const alone = page.alone || { full };
const w = webview || {};
const wv = (fn, digits = 2) => {
  try {
    return f(fn(w), digits);
  } catch {
    return '-';
  }
};
// Like with like: the same fixture, on the in-memory platform, as WebAssembly in the page;
// without a work run, the page's own game stands in.
const wUpdate = work ? work.update : alone.full.update;
const wRecord = work ? work.record : alone.full.record;
const table = [
  ['', 'native', 'page', 'page/native', 'goal', ''],
  ['running update, 500 enemies (ms)', f(nUpdate, 3), f(wUpdate, 3), f(wUpdate / nUpdate),
    'ratio <= 1.45, native <= 1 ms', verdict(wUpdate / nUpdate <= 1.45 && nUpdate <= 1)],
  ['recording the heavy frame (ms)', f(nRecord, 3), f(wRecord, 3), f(wRecord / nRecord),
    'ratio <= 1.45', verdict(wRecord / nRecord <= 1.45)],
  ['  the update on the page\'s own document (ms)', '', f(alone.full.update, 3), f(alone.full.update / nUpdate), '', ''],
  ['  the recording with the page\'s own canvases (ms)', '', f(alone.full.record, 3), f(alone.full.record / nRecord), '', ''],
  ['  update inside the page\'s frames (ms)', '', f(full.update, 3), f(full.update / nUpdate), '', ''],
  ['  recording inside the page\'s frames (ms)', '', f(full.record, 3), f(full.record / nRecord), '', ''],
  ['  the same by the driver\'s clock: update', '', f(full.driver.update, 3), f(full.driver.update / nUpdate), '', ''],
  ['  the same by the driver\'s clock: recording', '', f(full.driver.record, 3), f(full.driver.record / nRecord), '', ''],
  ['replay on the canvas, full look (ms)', '', f(full.replay), '', '', ''],
  ['replay on the canvas, no glows or bloom (ms)', '', f(bare.replay), '', '', ''],
  ['browser\'s own share, full look (ms)', '', f(full.browser), '', '', ''],
  ['browser\'s own share, no glows or bloom (ms)', '', f(bare.browser), '', '', ''],
  ['page frame, full look (ms)', '', f(full.frame), '', '<= 16.7 ms', verdict(full.frame <= 16.7)],
  ['page frame, no glows or bloom (ms)', '', f(bare.frame), '', '', ''],
  ['page frame, full look / bare', '', f(full.frame / bare.frame), '', '<= 1.3', verdict(full.frame / bare.frame <= 1.3)],
  ['WebAssembly memory (MB)', '', f(page.memoryBytes / 1048576, 1), '', '<= 64', verdict(page.memoryBytes <= 64 * 1048576)],
  ['  of which the heap in use (MB)', '', f(page.heapTopBytes / 1048576, 1), '', '', ''],
];
if (webview) {
  // the same rows, in the same order, from the web view's run
  const column = [
    'desktop webview',
    '',
    '',
    wv((x) => x.alone.full.update, 3),
    wv((x) => x.alone.full.record, 3),
    wv((x) => x.full.update, 3),
    wv((x) => x.full.record, 3),
    wv((x) => x.full.driver.update, 3),
    wv((x) => x.full.driver.record, 3),
    wv((x) => x.full.replay),
    wv((x) => x.bare.replay),
    wv((x) => x.full.browser),
    wv((x) => x.bare.browser),
    wv((x) => x.full.frame),
    wv((x) => x.bare.frame),
    wv((x) => x.full.frame / x.bare.frame),
    wv((x) => x.memoryBytes / 1048576, 1),
    wv((x) => x.heapTopBytes / 1048576, 1),
  ];
  table.forEach((row, i) => row.splice(3, 0, column[i]));
}
print(table);

// The update as the crowd grows: each row's cost per enemy beside the smallest crowd's, so that
// a growth faster than linear shows as a rising cost per enemy.
console.log('');
const crowds = Object.keys(page.growth || {}).map(Number).sort((a, b) => a - b);
const base = crowds[0];
const perEnemy = (ms, n, ms0) => (n === base ? NaN : ((ms - ms0) / (n - base)) * 1000);
// The page's column is like with like when there is a work run; the update of the page's own
// game, on its document, is beside it, and the goal holds for both.
const wg = work ? work.growth : page.growth;
const rows = [['update by crowd (enemies)', 'native (ms)', 'page (ms)', 'page/native', 'native us/enemy', 'page us/enemy',
  'on the page\'s document (ms)', 'goal', '']];
for (const n of crowds) {
  const nat = growthOf(n), pg = wg[n], own = page.growth[n];
  const goal = n === 2000 ? '<= 1 ms all' : '';
  rows.push([String(n), f(nat, 3), f(pg, 3), f(pg / nat), f(perEnemy(nat, n, growthOf(base)), 3),
    f(perEnemy(pg, n, wg[base]), 3), f(own, 3), goal, n === 2000 ? verdict(nat <= 1 && pg <= 1 && own <= 1) : '']);
}
print(rows);
