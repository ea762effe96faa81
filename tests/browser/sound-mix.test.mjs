import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, useBrowser } from './harness.mjs';

// The page's sound as it leaves it: every audio context's output is copied into an analyser,
// the music's context told apart by its media-element source.
const suite = useBrowser({ args: ['--autoplay-policy=no-user-gesture-required'] });

function tapOutputs() {
  const contexts = [];
  window.__mixContexts = contexts;
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.__tap = this.createAnalyser();
      this.__tap.fftSize = 1024;
      this.__music = false;
      contexts.push(this);
    }
    createMediaElementSource(el) {
      this.__music = true;
      return super.createMediaElementSource(el);
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (dest, ...rest) {
    const out = connect.call(this, dest, ...rest);
    if (dest instanceof AudioDestinationNode && this.context.__tap) connect.call(this, this.context.__tap);
    return out;
  };
  // One reading per frame: the mean square of each output over the analyser's window.
  window.__mixReadings = [];
  const buffer = new Float32Array(1024);
  const read = () => {
    const frame = { music: null, effects: null };
    for (const ctx of contexts) {
      ctx.__tap.getFloatTimeDomainData(buffer);
      let sum = 0;
      for (const v of buffer) sum += v * v;
      frame[ctx.__music ? 'music' : 'effects'] = sum / buffer.length;
    }
    window.__mixReadings.push(frame);
    requestAnimationFrame(read);
  };
  requestAnimationFrame(read);
}

const db = (meanSquare) => 10 * Math.log10(Math.max(meanSquare, 1e-12));

test('at the default volumes the sound effects are heard over the floor music', async () => {
  const { page, context, errors } = await openPage(suite.chrome.browser, { viewport: { width: 1280, height: 720 } });
  await page.addInitScript(tapOutputs);
  await page.goto(suite.server.url);
  await page.waitForFunction(() => window.kestralume?.ready && window.game, null, { timeout: 15000 });
  await page.keyboard.press('Shift');  // the gesture that both players wait for
  await page.evaluate(() => window.game.startRun('gunner', 'Mix', 'bulletTime'));
  await page.waitForFunction(() => window.game.music?.playing, null, { timeout: 15000 });
  // the floor's music settles at its volume, then the pistol meets the first enemies
  await page.waitForTimeout(2500);
  await page.evaluate(() => { window.__mixReadings.length = 0; });
  await page.waitForFunction(() => window.game.kills >= 3 || window.game.state !== 'running', null, { timeout: 30000 });
  const readings = await page.evaluate(() => window.__mixReadings);
  const frames = readings.filter((r) => r.music !== null && r.effects !== null);
  assert.ok(frames.length > 30, `${frames.length} frames measured`);
  const music = frames.reduce((s, r) => s + r.music, 0) / frames.length;
  // a frame with a shot in it: the effects' output well above silence
  const shots = frames.filter((r) => r.effects > 1e-5);
  assert.ok(shots.length > 3, `${shots.length} frames with effects`);
  const effects = shots.reduce((s, r) => s + r.effects, 0) / shots.length;
  const gap = db(effects) - db(music);
  console.log(`music ${db(music).toFixed(1)} dBFS, effects ${db(effects).toFixed(1)} dBFS, ` +
    `effects over music ${gap.toFixed(1)} dB (${shots.length} of ${frames.length} frames)`);
  assert.ok(gap >= 0, `the effects sit ${(-gap).toFixed(1)} dB under the music`);
  assert.deepEqual(errors, []);
  await context.close();
});
