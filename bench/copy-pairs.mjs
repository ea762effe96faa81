// The layers copied whole against copied by their painted parts, in pairs in one page, so that a
// busy machine weighs on both alike: a staged scene (by default an ordinary floor's crowd) drawn
// in rounds of frames, the mode switched between rounds. In headless Chromium without a GPU the
// page's main thread is traced: its processor time a frame and that of the commit
// (LayerTreeHost::DoUpdateLayers, where the canvas's recorded drawing is rasterised); in the
// desktop host's web view (--webview) the replay's and the frame's medians by the page's clock
// and the web process's processor time a frame.
//   node bench/copy-pairs.mjs [--webview] [--stage 40,20,40,8] [--rounds 6] [--frames 40]
//                             [--modes whole,parts,stretch]
// modes: whole (every layer in one copy), parts (each layer by its painted parts), stretch
// (the stretched copies by their parts, those at their own scale whole)
import { loadavg } from 'node:os';

import { markedFrames, median, measureInWebview, openBenchPage, option } from './page-bench.mjs';
import { launchFor, selfTimes } from './page-profile.mjs';
import { startServer } from '../tests/browser/harness.mjs';

const MODES = { whole: 1, parts: 0, stretch: 2 };

// Self-contained, for the web view: rounds of frames in each mode in turn; each round's
// medians and its span on the wall clock.
export async function pairsInPage({ stage, rounds, frames, modes }) {
  const b = window.bench;
  b._bench_look(1, 1);
  b._bench_stage(...stage);
  const med = (v) => {
    const s = [...v].sort((x, y) => x - y);
    return s.length ? s[s.length >> 1] : 0;
  };
  const run = (n) => new Promise((resolve) => {
    const replay = [], gaps = [];
    let k = 0, last = null;
    const tick = () => {
      const t = performance.now();
      if (last !== null) gaps.push(t - last);
      last = t;
      if (k >= n) return resolve({ replay: med(replay), frame: med(gaps) });
      b._bench_top_up(k + 1);
      b._bench_update(1 / 60);
      b._bench_record(10 + k / 60);
      replay.push(b._bench_replay());
      k++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const out = [];
  for (let r = 0; r < rounds; r++) {
    for (const mode of r % 2 ? [...modes].reverse() : modes) {
      b._bench_copies(mode);
      await run(10);
      const from = performance.timeOrigin + performance.now();
      const m = await run(frames);
      out.push({ mode, ...m, window: { from, to: performance.timeOrigin + performance.now(), frames } });
    }
  }
  return JSON.stringify(out);
}

const stage = option('--stage', '40,20,40,8').split(',').map(Number);
const rounds = Number(option('--rounds', '6'));
const frames = Number(option('--frames', '40'));
const names = option('--modes', 'whole,parts,stretch').split(',');
const modes = names.map((n) => MODES[n]);
const nameOf = (mode) => names[modes.indexOf(mode)];
const server = await startServer();
try {
  const rows = Object.fromEntries(names.map((n) => [n, []]));
  if (process.argv.includes('--webview')) {
    // the web process's processor time over each round, from samples of /proc
    const result = await measureInWebview(server.url, { stage, rounds, frames, modes }, {
      fn: pairsInPage,
      wrap: (samples, text) => JSON.parse(text).map((r) => ({ ...r, cpu: samples(r.window) })),
    });
    for (const r of result) rows[nameOf(r.mode)].push({ replay: r.replay, frame: r.frame, cpu: r.cpu ? r.cpu.webProcessMain : NaN });
    console.log(`web view, stage ${stage}, ${rounds} rounds of ${frames} frames, load ${loadavg()[0].toFixed(1)}`);
    console.log('mode      replay (ms)   frame (ms)   web process main thread (processor ms a frame)');
    for (const n of names) {
      const m = (k) => median(rows[n].map((x) => x[k])).toFixed(2);
      console.log(`${n.padEnd(8)} ${m('replay').padStart(12)} ${m('frame').padStart(12)} ${m('cpu').padStart(12)}`);
    }
  } else {
    const { browser, close } = await launchFor(process.argv.includes('--gpu'));
    try {
      const { page } = await openBenchPage(browser, server.url);
      await page.evaluate((stage) => { window.bench._bench_look(1, 1); window.bench._bench_stage(...stage); }, stage);
      const one = async (mode, n) => {
        await page.evaluate((mode) => window.bench._bench_copies(mode), mode);
        await page.evaluate(markedFrames, n);
      };
      await one(1, 30);
      for (let r = 0; r < rounds; r++) {
        for (const mode of r % 2 ? [...modes].reverse() : modes) {
          await one(mode, 10);
          await browser.startTracing(page, { categories: ['toplevel', 'cc', 'blink.user_timing'] });
          await one(mode, frames);
          const trace = JSON.parse((await browser.stopTracing()).toString());
          const ev = trace.traceEvents || trace;
          const at = (name) => ev.filter((e) => e.name === name).at(-1).ts;
          const span = [at('kl-frames-start'), at('kl-frames-end')];
          let main = null;
          for (const [thread, t] of selfTimes(trace, span)) if (thread.startsWith('CrRendererMain ') && (!main || t.busy > main.busy)) main = t;
          const commits = ev.filter((e) => e.name === 'LayerTreeHost::DoUpdateLayers' && e.ph === 'X' && e.ts >= span[0] && e.ts <= span[1]);
          rows[nameOf(mode)].push({
            commit: commits.reduce((s, e) => s + (e.tdur || 0), 0) / frames / 1000,
            cpu: main.cpu / frames / 1000,
            busy: main.busy / frames / 1000,
          });
        }
      }
    } finally {
      await close();
    }
    console.log(`Chromium, stage ${stage}, ${rounds} rounds of ${frames} frames, load ${loadavg()[0].toFixed(1)}`);
    console.log('mode      commit (processor ms)   main thread: processor   busy (ms a frame)');
    for (const n of names) {
      const m = (k) => median(rows[n].map((x) => x[k])).toFixed(2);
      console.log(`${n.padEnd(8)} ${m('commit').padStart(16)} ${m('cpu').padStart(20)} ${m('busy').padStart(10)}`);
      console.log(`  each round: ${rows[n].map((x) => `${x.commit.toFixed(2)}/${x.cpu.toFixed(2)}`).join(' ')}`);
    }
  }
} finally {
  server.stop();
}
