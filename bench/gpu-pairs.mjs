// The page's main thread on Chromium's GPU path at the heavy scene, this build against one kept in
// a folder, both open in one browser and traced in turn, a few frames at a time, so that a busy
// machine weighs on both alike. Prints the processor time and the busy time a frame of each.
//   node bench/gpu-pairs.mjs --against DIR [--rounds 8] [--frames 4]
// (a trace of both pages outgrows a JS string past a few frames a round)
import { loadavg } from 'node:os';

import { markedFrames as frames, median, openBenchPage, option } from './page-bench.mjs';
import { launchFor, selfTimes } from './page-profile.mjs';
import { startServer } from '../tests/browser/harness.mjs';

const against = option('--against', '');
const rounds = Number(option('--rounds', '8'));
const n = Number(option('--frames', '4'));
const server = await startServer();
const { browser, close } = await launchFor(true);
try {
  const pages = {};
  for (const [which, dir] of [['new', ''], ['old', against]]) {
    const { page } = await openBenchPage(browser, server.url, dir);
    await page.evaluate(() => {
      window.bench._bench_look(1, 1);
      window.bench._bench_stage(500, 300, 240, 60);
    });
    await page.evaluate(frames, 30);  // sprites made, shaders compiled
    pages[which] = page;
  }
  const runs = { new: [], old: [] };
  for (let r = 0; r < rounds; r++) {
    for (const which of r % 2 ? ['old', 'new'] : ['new', 'old']) {
      const page = pages[which];
      await page.bringToFront();
      await browser.startTracing(page, { categories: ['toplevel', 'blink.user_timing'] });
      await page.evaluate(frames, n);
      const trace = JSON.parse((await browser.stopTracing()).toString());
      const ev = trace.traceEvents || trace;
      const at = (name) => ev.filter((e) => e.name === name).at(-1).ts;
      let cpu = 0, busy = 0;
      for (const [thread, t] of selfTimes(trace, [at('kl-frames-start'), at('kl-frames-end')]))
        if (thread.startsWith('CrRendererMain ') && t.busy > busy) [busy, cpu] = [t.busy, t.cpu];
      runs[which].push({ cpu: cpu / n / 1000, busy: busy / n / 1000 });
    }
    console.log(`round ${r}: new cpu ${runs.new.at(-1).cpu.toFixed(2)} busy ${runs.new.at(-1).busy.toFixed(2)}, old cpu ${runs.old.at(-1).cpu.toFixed(2)} busy ${runs.old.at(-1).busy.toFixed(2)} ms (load ${loadavg()[0].toFixed(1)})`);
  }
  for (const which of ['new', 'old']) {
    const m = (f) => median(runs[which].map(f)).toFixed(2);
    console.log(`${which}: median cpu ${m((x) => x.cpu)} busy ${m((x) => x.busy)} ms a frame`);
  }
} finally {
  await close();
  server.stop();
}
