// Prints the frame benchmarks' table from the native results (Google Benchmark's JSON) and
// the page's (bench/page-bench.mjs), with the goals beside the figures.
//   node bench/report.mjs native.json page.json
import { readFileSync } from 'node:fs';

const [nativeFile, pageFile] = process.argv.slice(2);
const native = JSON.parse(readFileSync(nativeFile, 'utf8'));
const page = JSON.parse(readFileSync(pageFile, 'utf8'));

const medianOf = (name) => {
  const b = native.benchmarks.find((x) => x.name.split('/')[0] === name);
  return b ? b.median_ms : NaN;
};
const nUpdate = medianOf('running_update');
const nRecord = medianOf('record_heavy_frame');
const f = (v, digits = 2) => (Number.isFinite(v) ? v.toFixed(digits) : '-');
const verdict = (ok) => (ok ? 'met' : 'MISSED');

const rows = [
  ['', 'native', 'page', 'page/native', 'goal', ''],
  ['running update, 500 enemies (ms)', f(nUpdate, 3), f(page.full.update, 3), f(page.full.update / nUpdate),
    'ratio <= 1.45, native <= 1 ms', verdict(page.full.update / nUpdate <= 1.45 && nUpdate <= 1)],
  ['recording the heavy frame (ms)', f(nRecord, 3), f(page.full.record, 3), f(page.full.record / nRecord),
    'ratio <= 1.45', verdict(page.full.record / nRecord <= 1.45)],
  ['replay on the canvas, full look (ms)', '', f(page.full.replay), '', '', ''],
  ['page frame, full look (ms)', '', f(page.full.frame), '', '<= 16.7 ms', verdict(page.full.frame <= 16.7)],
  ['page frame, no glows or bloom (ms)', '', f(page.bare.frame), '', '', ''],
  ['page frame, full look / bare', '', f(page.full.frame / page.bare.frame), '', '<= 1.5',
    verdict(page.full.frame / page.bare.frame <= 1.5)],
  ['WebAssembly memory (MB)', '', f(page.memoryBytes / 1048576, 1), '', '<= 64', verdict(page.memoryBytes <= 64 * 1048576)],
  ['  of which the heap in use (MB)', '', f(page.heapTopBytes / 1048576, 1), '', '', ''],
];
const widths = rows[0].map((_, c) => Math.max(...rows.map((r) => String(r[c]).length)));
for (const [i, r] of rows.entries()) {
  console.log(r.map((cell, c) => (c === 0 ? String(cell).padEnd(widths[c]) : String(cell).padStart(widths[c]))).join('  '));
  if (i === 0) console.log(widths.map((w) => '-'.repeat(w)).join('  '));
}
