import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openPage, useBrowser } from './harness.mjs';

// Autoplay allowed: the lock under test is the game's own, not the browser's.
const suite = useBrowser({ args: ['--autoplay-policy=no-user-gesture-required'] });
const here = path.dirname(fileURLToPath(import.meta.url));

const music = (page) => page.evaluate(() => window.game.music);
const waitMusic = (page, predicate, arg) =>
  page.waitForFunction(
    ([source, a]) => (0, eval)(source)(window.game.music, a),
    [predicate.toString(), arg],
    { timeout: 15000, polling: 50 },
  );

// Counts the graph's nodes as the page makes them.
const countNodes = () => {
  window.__audioNodes = { oscillator: 0, bufferSource: 0, analyser: 0 };
  const wrap = (name, key) => {
    const original = AudioContext.prototype[name];
    AudioContext.prototype[name] = function (...args) {
      window.__audioNodes[key]++;
      return original.apply(this, args);
    };
  };
  wrap('createOscillator', 'oscillator');
  wrap('createBufferSource', 'bufferSource');
  wrap('createAnalyser', 'analyser');
  // and the audio elements
  window.__audioElements = 0;
  const OriginalAudio = window.Audio;
  window.Audio = function (...args) {
    window.__audioElements++;
    return new OriginalAudio(...args);
  };
  window.Audio.prototype = OriginalAudio.prototype;
};

test('the music waits for a key, plays the title and the sector tracks, and drives the beat clock', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.addInitScript(countNodes);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });

  let m = await music(page);
  assert.equal(m.current, 'menu:0');
  assert.equal(m.unlocked, false);
  await page.waitForTimeout(300);
  assert.equal((await music(page)).playing, false, 'nothing sounds before a gesture');
  // the catalogue's elements are made as their tracks are first needed, not with the page
  assert.equal(await page.evaluate(() => window.__audioElements), 0);

  await page.keyboard.press('KeyA');
  await waitMusic(page, (s) => s.playing && s.position > 0.2);
  m = await music(page);
  assert.equal(m.current, 'menu:0');
  assert.equal(m.bpm, 96);
  // the title track alone is heard, through its own analyser
  assert.deepEqual(await page.evaluate(() => [window.__audioElements, window.__audioNodes.analyser]), [1, 1]);

  // The analyser hears the title track.
  await waitMusic(page, (s) => s.raw && s.bands[0] + s.bands[1] + s.bands[2] > 0.05);

  // Some time in the menu, so the page clock and the track's position lie well apart.
  await page.waitForTimeout(1500);
  await page.evaluate(() => window.game.startRun('bare', 'Tester', 'bulletTime'));
  await waitMusic(page, (s) => s.current.startsWith('run:') && s.playing && s.position > 0.3);
  m = await music(page);
  assert.equal(m.current, 'run:0', 'the first floor plays its sector track');
  assert.equal(m.bpm, 128);
  assert.deepEqual(await page.evaluate(() => [window.__audioElements, window.__audioNodes.analyser]), [2, 2]);

  // The beat clock reads the track: its position, not the page clock, and its beat windows
  // follow that position.
  const beat = 60 / 128;
  for (let i = 0; i < 12; i++) {
    const s = await music(page);
    assert.ok(Math.abs(s.trackTime - s.position) < 0.25, `track time ${s.trackTime} vs position ${s.position}`);
    assert.ok(s.now - s.trackTime > 1, `track time ${s.trackTime} follows the page clock ${s.now}`);
    const phase = (s.trackTime / beat) % 1;
    const distance = Math.min(phase, 1 - phase) * beat;
    if (Math.abs(distance - 0.09) > 0.01) assert.equal(s.onBeat, distance <= 0.09, `at ${s.trackTime}`);
    await page.waitForTimeout(37);
  }

  // A sound cue: pausing the run makes its blip.
  const before = await page.evaluate(() => window.__audioNodes.oscillator);
  await page.keyboard.press('Escape');
  await page.waitForFunction((n) => window.__audioNodes.oscillator > n, before, { timeout: 5000 });
  assert.equal(await page.evaluate(() => window.game.state), 'paused');
  await waitMusic(page, (s) => !s.playing);

  assert.deepEqual(errors, []);
  await context.close();
});

test('beat 0 of our MP3 files is heard at track position 0 in Chromium', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready, null, { timeout: 15000 });
  const script = await readFile(path.join(here, '../host/music/offset.js'), 'utf8');
  const result = await page.evaluate(async (source) => {
    const blob = new Blob([source], { type: 'text/javascript' });
    const { measureBeatZero } = await import(URL.createObjectURL(blob));
    return measureBeatZero('assets/music/run.mp3', 128);
  }, script);
  const ms = (s) => (s === null ? 'n/a' : `${(s * 1000).toFixed(1)} ms`);
  console.log(`beat 0 in Chromium: decoder lead-in ${ms(result.decodeLag)}, ` +
    `media element heard behind its position by ${ms(result.elementLag)} (${ms(result.lateLag)} at beat 8)`);
  assert.equal(result.error, '');
  assert.ok(result.progressed, 'the element played');
  // The game takes off no further lag in Chromium: what is heard must match within 10 ms.
  assert.ok(Math.abs(result.elementLag) < 0.01, `beat 0 is heard ${ms(result.elementLag)} late`);
  assert.ok(Math.abs(result.lateLag) < 0.01, `beat 8 is heard ${ms(result.lateLag)} late`);
  assert.deepEqual(errors, []);
  await context.close();
});
