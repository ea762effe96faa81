// The page's main thread on Chromium's GPU path, this build against one kept in a folder, in
// alternating pairs so that a busy machine weighs on both alike.
//   node bench/gpu-pairs.mjs --against DIR [--pairs 4] [--frames 30]
// prints one line a run, and the medians.
import { median, option } from './page-bench.mjs';
import { gpuMainThread } from './goal-bench.mjs';
import { startServer } from '../tests/browser/harness.mjs';
import { loadavg } from 'node:os';

const against = option('--against', '');
const pairs = Number(option('--pairs', '4'));
const frames = Number(option('--frames', '30'));
const server = await startServer();
const runs = { new: [], old: [] };
try {
  for (let k = 0; k < pairs; k++) {
    const order = k % 2 ? ['old', 'new'] : ['new', 'old'];
    for (const which of order) {
      const r = await gpuMainThread(server.url, which === 'old' ? against : '', frames);
      runs[which].push(r);
      console.log(`${which} busy ${r.mainThread.toFixed(2)} cpu ${r.mainThreadCpu.toFixed(2)} frame ${r.frame.toFixed(2)} ms (load ${loadavg()[0].toFixed(1)})`);
    }
  }
} finally {
  server.stop();
}
for (const which of ['new', 'old']) {
  const m = (f) => median(runs[which].map(f)).toFixed(2);
  console.log(`${which}: median busy ${m((r) => r.mainThread)} cpu ${m((r) => r.mainThreadCpu)} frame ${m((r) => r.frame)} ms`);
}
