// The page benchmark: the heavy scene in headless Chromium at 1280 x 720, timed by the page's
// own clock. For each look (full, then bare: no glows, no bloom) in the same browser: the
// update alone, the recording alone, the replay on the real canvas alone and the whole frame
// (those three and the browser's own drawing, up to the start of the next frame), as medians
// over the measured frames; the update alone for crowds from 100 to 2000 enemies; and the
// WebAssembly memory at the end.
//   node bench/page-bench.mjs [--frames 300] [--screenshot file.png [--steps n]] [--module-dir dir] [--webview]
//                             [--stage enemies,shots,particles,numbers] [--copies whole|parts|stretch]
// (--frames 0 takes the pictures alone, after n updates of the scene; --webview measures, and
// takes the pictures, in the desktop host's web view)
// prints one JSON object.
import { execFile } from 'node:child_process';
import {
  copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { buildDir, launchBrowser, startServer } from '../tests/browser/harness.mjs';

export const VIEW = { width: 1280, height: 720 };
// Frames are not held to the display's rate, so a frame's time is its own cost.
export const BROWSER_ARGS = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];

function median(values) {
  if (values.length === 0) return 0;
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Opens a benchmark's document in `page` and waits for its module (`window[ready]`); gives the
// page's errors as they come. Cross-origin isolation gives the page's clock its fine resolution
// (5 us instead of 100 us); only the document needs the headers, its resources all come from
// its own origin.
export async function openIsolated(page, baseUrl, documentName, ready) {
  await page.route(`**/__test/${documentName}`, async (route) => {
    try {
      const response = await route.fetch();
      await route.fulfill({
        response,
        headers: {
          ...response.headers(),
          'cross-origin-opener-policy': 'same-origin',
          'cross-origin-embedder-policy': 'require-corp',
        },
      });
    } catch {
      await route.continue().catch(() => {});
    }
  });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(`${baseUrl}__test/${documentName}`);
  await page.waitForFunction((flag) => window[flag], ready, { timeout: 30000 });
  return errors;
}

// Opens the benchmark page in a browser; the caller closes the context. With `moduleDir` the
// page loads the benchmark module kept there (bench_page.js and bench_page.wasm, say of an
// earlier build) in place of the one just built, so that two builds run side by side. An
// `initScript` runs in the page before its own scripts.
export async function openBenchPage(browser, baseUrl, moduleDir = '', initScript = null) {
  const context = await browser.newContext({ viewport: VIEW, deviceScaleFactor: 1 });
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  if (moduleDir) {
    for (const [name, type] of [['bench_page.js', 'text/javascript'], ['bench_page.wasm', 'application/wasm']]) {
      await page.route(`**/__test/${name}`, (route) => route.fulfill({
        body: readFileSync(path.join(moduleDir, name)),
        contentType: type,
        headers: { 'cross-origin-resource-policy': 'same-origin' },
      }));
    }
  }
  const errors = await openIsolated(page, baseUrl, 'bench.html', 'benchReady');
  return { page, context, errors };
}

// Draws the staged scene once, so that two builds show the same picture; `at` moves the view
// (the scene stays around the centre). After `steps` updates the weapons' own figures are out
// too (blades, mines, the shield's sweep, hits).
export async function stillFrame(page, at = [0, 0], steps = 0, stage = [500, 300, 240, 60], copies = -1) {
  await page.evaluate(stillFrameInPage, { at, steps, stage, copies });
}

// What stillFrame runs in the page; self-contained, for the desktop web view too. With `copies`
// the layers are copied so first (as measureInPage's); with `picture` it answers the canvas's
// pixels as a PNG data address.
export function stillFrameInPage({ at, steps, stage, copies = -1, picture = false }) {
  if (window.bench._bench_copies) window.bench._bench_copies(copies);
  const b = window.bench;
  // the camera's shake draws from the page's generator: held at its middle, the view is still
  const random = Math.random;
  Math.random = () => 0.5;
  // and the page's clocks stopped, so that the beat (a number on it glows) is where it was
  const now = performance.now, date = Date.now;
  performance.now = () => 1000;
  Date.now = () => 1000;
  try {
    b._bench_look(1, 1);
    b._bench_stage(...stage);
    for (let frame = 1; frame <= steps; frame++) {
      b._bench_top_up(frame);
      b._bench_update(1 / 60);
    }
    b._bench_view(at[0], at[1]);
    b._bench_record(12.5);
    b._bench_replay();
  } finally {
    Math.random = random;
    performance.now = now;
    Date.now = date;
  }
  return picture ? document.getElementById('game').toDataURL('image/png') : null;
}

// The staged scene's next `n` frames in animation frames, between the marks kl-frames-start and
// kl-frames-end, for a trace to be cut to.
export function markedFrames(n) {
  const b = window.bench;
  return new Promise((resolve) => {
    let k = 0;
    performance.mark('kl-frames-start');
    const tick = () => {
      if (k >= n) {
        performance.mark('kl-frames-end');
        return resolve();
      }
      b._bench_top_up(k + 1);
      b._bench_update(1 / 60);
      b._bench_record(10 + k / 60);
      b._bench_replay();
      k++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// The crowds of the growth table.
export const GROWTH_ENEMIES = [100, 250, 500, 1000, 2000];

// Runs `frames` measured frames (after a few unmeasured ones) of each look. The update, the
// recording and the replay are timed by the module around its own work; the driver's clock
// around the same calls is kept beside them (`driver`), to show what the call adds. The frame
// runs from one frame's start to the next, less the staging; what it holds beyond the three
// is the browser's own share (its raster of the canvas and the compositing). Then the update
// alone for each crowd, and the update and the recording alone (`alone`), back to back as the
// native benchmark runs them: inside real frames they start cold, after the browser's drawing.
export async function measureLooks(page, frames, warmup = 30, growthFrames = frames, scene = {}) {
  return page.evaluate(measureInPage, { frames, warmup, growthFrames, growthEnemies: GROWTH_ENEMIES, ...scene });
}

// What measureLooks runs in the page; self-contained, so that another engine's page can be
// given its text (the desktop web view).
// `stage` is the scene's enemies, enemy shots, particles and damage numbers; `copies` how the
// layers are copied (0 by their painted parts, 1 whole, -1 as the engine is charged).
export async function measureInPage({ frames, warmup, growthFrames, growthEnemies, stage = [500, 300, 240, 60], copies = -1 }) {
  const b = window.bench;
  if (b._bench_copies) b._bench_copies(copies);
  const median = (values) => {
    const v = [...values].sort((x, y) => x - y);
    const n = v.length;
    return n === 0 ? 0 : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  const runLook = (glows, bloom) => new Promise((resolve) => {
    b._bench_look(glows, bloom);
    b._bench_stage(...stage);
    const update = [], record = [], replay = [], whole = [], share = [], driverUpdate = [], driverRecord = [];
    let frame = 0;
    let start = null, staging = 0, work = 0;
    const tick = () => {
      const t0 = performance.now();
      if (start !== null && frame > warmup) {
        whole.push(t0 - start - staging);
        share.push(t0 - start - staging - work);
      }
      if (frame >= warmup + frames) {
        resolve({
          update: median(update), record: median(record), replay: median(replay), frame: median(whole),
          browser: median(share), driver: { update: median(driverUpdate), record: median(driverRecord) },
        });
        return;
      }
      start = t0;
      b._bench_top_up(frame);
      const t1 = performance.now();
      staging = t1 - t0;
      const u = b._bench_update(1 / 60);
      const t2 = performance.now();
      // the native benchmark's animation clock: 10 s on, a 60th of a second a frame
      const r = b._bench_record(10 + frame / 60);
      const t3 = performance.now();
      const p = b._bench_replay();
      work = u + r + p;
      if (frame >= warmup) {
        update.push(u);
        record.push(r);
        replay.push(p);
        driverUpdate.push(t2 - t1);
        driverRecord.push(t3 - t2);
      }
      frame++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const full = await runLook(1, 1);
  const bare = await runLook(0, 0);
  // The update alone as the crowd grows, the rest of the scene alike; no drawing.
  const growth = {};
  for (const enemies of growthEnemies) {
    b._bench_stage(enemies, 300, 240, 60);
    const samples = [];
    for (let frame = 0; frame < warmup + growthFrames; frame++) {
      b._bench_top_up(frame);
      const u = b._bench_update(1 / 60);
      if (frame >= warmup) samples.push(u);
    }
    growth[enemies] = median(samples);
  }
  // The work alone, as natively: the update and the recording back to back, the recorded
  // frame dropped undrawn, with no frame of the browser in between. Last, since the sprites
  // made in those frames are never painted.
  const alone = {};
  for (const [name, glows, bloom] of [['full', 1, 1], ['bare', 0, 0]]) {
    b._bench_look(glows, bloom);
    b._bench_stage(500, 300, 240, 60);
    const update = [], record = [];
    for (let frame = 0; frame < warmup + growthFrames; frame++) {
      b._bench_top_up(frame);
      const u = b._bench_update(1 / 60);
      const r = b._bench_record(10 + frame / 60);
      // a module of an earlier build without the entry draws the frame instead, untimed
      if (b._bench_discard) b._bench_discard();
      else b._bench_replay();
      if (frame >= warmup) {
        update.push(u);
        record.push(r);
      }
    }
    alone[name] = { update: median(update), record: median(record) };
  }
  b._bench_look(1, 1);
  b._bench_stage(500, 300, 240, 60);
  return {
    full, bare, growth, alone,
    memoryBytes: b.HEAP8.buffer.byteLength,
    heapTopBytes: b._bench_heap_top(),
  };
}

// The processor time of a process tree, read from /proc: for each process (by its id) its name,
// its whole time (the process's own count, which keeps what its ended threads spent) and its
// main thread's. Linux counts it in ticks of 10 ms.
const TICK_MS = 10;
const ticksMs = (stat) => {
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) * TICK_MS;
};
export function processTimes(rootPid) {
  const times = {};
  const visit = (pid) => {
    let entry;
    let tasks;
    try {
      entry = {
        name: readFileSync(`/proc/${pid}/comm`, 'utf8').trim(),
        all: ticksMs(readFileSync(`/proc/${pid}/stat`, 'utf8')),
        main: ticksMs(readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8')),
      };
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      return;  // gone
    }
    times[pid] = entry;
    for (const task of tasks) {
      try {
        for (const child of readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ')) if (child) visit(child);
      } catch {
        // a thread that ended meanwhile
      }
    }
  };
  visit(rootPid);
  return times;
}

// The processor time of the web view's processes over the page's measured window
// ({ from, to, frames }: the wall clock's ms since the epoch), in ms a frame, from the samples
// taken while it ran: a count that a loaded machine stretches far less than the frame rate.
// Each process is counted by its own id, so that one that starts meanwhile counts from nothing;
// one that ended within the samples' span (a web view shutting down as the last one is taken)
// leaves its name without a figure (null) rather than counting it as time given back.
export function timeAFrame(samples, { from, to, frames }) {
  const before = samples.filter((x) => x.at <= from).pop();
  const after = samples.find((x) => x.at >= to);
  if (!before || !after || !(frames > 0)) return null;
  // the samples lie up to one interval outside the window: their rate, over the window's length
  const scale = (to - from) / Math.max(1, after.at - before.at) / frames;
  const spent = (name, part) => {
    let sum = 0;
    for (const [pid, was] of Object.entries(before.times)) {
      if (was.name === name && !after.times[pid]) return null;
    }
    for (const [pid, now] of Object.entries(after.times)) {
      if (now.name === name) sum += now[part] - (before.times[pid] ? before.times[pid][part] : 0);
    }
    return Math.round(sum * scale * 10) / 10;
  };
  return {
    webProcessMain: spent('WebKitWebProces', 'main'),
    webProcess: spent('WebKitWebProces', 'all'),
    window: spent('kl_webview_benc', 'all'),
    display: spent('Xvfb', 'all'),
  };
}

// A measuring function run in the desktop host's web view (WebKitGTK) under a virtual X display,
// by build/native/bench/kl_webview_bench, with the host's own settings: by default the measures
// above on the benchmark page. `page` is the document's path on the server, `ready` the
// condition the page must meet first, `fn` the self-contained function given `args`. The page
// is not cross-origin isolated there, so its clock is coarser, and its frames keep to the
// display's rate.
// `view` is the window's size; `wrap`, given the processor time a frame of a window on the wall clock
// (as timeAFrame) and the function's answer, makes what is answered. `webkitDrawing` keeps WebKit's own default of accelerated drawing, as the host had it before it
// chose by the machine's GPU: for the earlier build's figures.
export async function measureInWebview(baseUrl, args, {
  page = '__test/bench.html', fn = measureInPage, ready = 'window.benchReady === true', webkitDrawing = false,
  view = VIEW, wrap = null,
} = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'kl-webview-'));
  const file = path.join(dir, 'measure.js');
  writeFileSync(file, fn.toString());
  const bin = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../build/native/bench/kl_webview_bench');
  try {
    const samples = [];
    const out = await new Promise((resolve, reject) => {
      const child = execFile('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', bin, ...(webkitDrawing ? ['--webkit-drawing'] : []),
        baseUrl + page, file, JSON.stringify(args), ready],
        // a cache and data folder of its own: a web view's stored copies of an earlier build's page
        // made its measuring fail; and, as in the host's tests, sound played into a sink that keeps
        // time without a sound card, instead of every audio output tried in turn for each track;
        // with no session bus, an address GLib gives up on at once rather than starting dbus-launch.
        // GStreamer's list of plugins is kept between runs, as a player's cache keeps it: in the
        // empty cache folder a scanner that loads every plugin made it again on each run, and under
        // load it took a third of the web process's time seconds into the measured frames.
        {
          maxBuffer: 1 << 24,
          env: {
            DBUS_SESSION_BUS_ADDRESS: 'disabled:', ...process.env, KL_WEBVIEW_SIZE: `${view.width}x${view.height}`,
            XDG_CACHE_HOME: dir, XDG_DATA_HOME: dir, GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
            GST_REGISTRY: path.join(path.dirname(bin), 'webview-gst-registry.bin'),
          },
        },
        (err, stdout, stderr) => {
          clearInterval(sampling);
          if (err) reject(new Error(stderr || String(err)));
          else resolve(stdout);
        });
      const sampling = setInterval(() => samples.push({ at: Date.now(), times: processTimes(child.pid) }), 200);
    });
    const result = JSON.parse(out.trim().split('\n').pop());
    // a measure that gives its windows on the wall clock itself is given their processor times
    if (wrap) return wrap((window) => timeAFrame(samples, window), result);
    // a measure that gives its window on the wall clock is given its processor time a frame
    if (result && result.window) result.cpuPerFrame = timeAFrame(samples, result.window);
    return result;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The loopback server on copies of the built page and test pages in which the modules kept in
// `moduleDir` (bench_page.*, game.*, main.js, those it holds) stand in for the ones just built:
// for a web view, which cannot be given them on the way as the browser is. The rest are links.
export async function serveWithModules(moduleDir) {
  const dir = mkdtempSync(path.join(tmpdir(), 'kl-build-'));
  const mirror = (from, to, kept) => {
    mkdirSync(to, { recursive: true });
    for (const name of readdirSync(from)) {
      const source = path.join(from, name);
      if (kept.includes(name) && existsSync(path.join(moduleDir, name))) copyFileSync(path.join(moduleDir, name), path.join(to, name));
      else if (name === 'src' && statSync(source).isDirectory()) mirror(source, path.join(to, name), kept);
      else symlinkSync(source, path.join(to, name));
    }
  };
  mirror(path.join(buildDir, 'web/page'), path.join(dir, 'page'), ['game.js', 'game.wasm', 'main.js']);
  mirror(path.join(buildDir, 'web/test-pages'), path.join(dir, 'test-pages'), ['bench_page.js', 'bench_page.wasm']);
  const server = await startServer({ root: path.join(dir, 'page'), testRoot: path.join(dir, 'test-pages') });
  return { url: server.url, stop: () => { server.stop(); rmSync(dir, { recursive: true, force: true }); } };
}

// The value after `name` among the command line's arguments, or `fallback`.
export function option(name, fallback) {
  const args = process.argv.slice(2);
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
}

async function main() {
  const args = process.argv.slice(2);
  const opt = option;
  const frames = Number(opt('--frames', '300'));
  const shot = opt('--screenshot', '');
  const moduleDir = opt('--module-dir', '');
  // --stage 40,10,20,5: a lighter scene than the heavy one (enemies, shots, particles, numbers);
  // --copies whole|parts|stretch: the layers copied so, whatever the engine (stretch: the
  // stretched copies by their parts, the others whole)
  const scene = {
    stage: opt('--stage', '500,300,240,60').split(',').map(Number),
    copies: { whole: 1, parts: 0, stretch: 2 }[opt('--copies', '')] ?? -1,
  };
  if (args.includes('--webview')) {
    // the desktop host's engine; a kept module with the drawing settings of its time
    const server = moduleDir ? await serveWithModules(moduleDir) : await startServer();
    try {
      if (shot) {
        // the same two pictures as below, in the web view
        const steps = Number(opt('--steps', '0'));
        for (const [at, file] of [[[0, 0], shot], [[1250, -700], shot.replace(/\.png$/, '-edge.png')]]) {
          const url = await measureInWebview(server.url, { at, steps, stage: scene.stage, copies: scene.copies, picture: true },
            { fn: stillFrameInPage, webkitDrawing: !!moduleDir });
          writeFileSync(path.resolve(file), Buffer.from(url.split(',')[1], 'base64'));
        }
        if (frames === 0) return;
      }
      const measures = { frames, warmup: 30, growthFrames: frames, growthEnemies: GROWTH_ENEMIES, ...scene };
      console.log(JSON.stringify(await measureInWebview(server.url, measures, { webkitDrawing: !!moduleDir })));
    } finally {
      server.stop();
    }
    return;
  }
  const server = await startServer();
  const chrome = await launchBrowser(BROWSER_ARGS);
  try {
    const { page, context, errors } = await openBenchPage(chrome.browser, server.url, moduleDir);
    if (shot) {
      // the crowd at the centre, then the arena's edge with the crowd's outskirts: the canvas's
      // own pixels, without the page's elements over it
      const canvasPng = async (file) => {
        const url = await page.evaluate(() => document.getElementById('game').toDataURL('image/png'));
        writeFileSync(path.resolve(file), Buffer.from(url.split(',')[1], 'base64'));
      };
      const steps = Number(opt('--steps', '0'));
      await stillFrame(page, [0, 0], steps, scene.stage, scene.copies);
      await canvasPng(shot);
      await stillFrame(page, [1250, -700], steps, scene.stage, scene.copies);
      await canvasPng(shot.replace(/\.png$/, '-edge.png'));
    }
    const isolated = await page.evaluate(() => window.crossOriginIsolated);
    if (!isolated) console.error('page-bench: the page is not cross-origin isolated; its clock is coarse');
    // no frames: the pictures alone
    const result = frames > 0 ? await measureLooks(page, frames, 30, frames, scene) : {};
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    await context.close();
    console.log(JSON.stringify(result));
  } finally {
    await chrome.close();
    server.stop();
  }
}

export { median };

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((err) => {
    console.error(err);
    process.exit(1);
  });
}
