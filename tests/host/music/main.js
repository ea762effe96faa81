// Inside the desktop host: the title track reaches a media element the way the game's web
// binding brings it (fetch into a Blob URL) and plays after the first click, reporting
// progress; then beat 0 is measured on this engine.
import { measureBeatZero } from './offset.js';

const TITLE = '/assets/music/Menu1.mp3';
const DECLARED = 134.83;  // the title's gapless length

function paint(id, colour) {
  document.getElementById(id).style.background = colour;
}
const verdict = (ok) => (ok ? 'rgb(0, 255, 0)' : 'rgb(255, 0, 0)');
const msColour = (s) => `rgb(${Math.max(0, Math.min(255, Math.round(s * 1000) + 128))}, 0, 255)`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const el = new Audio();
el.volume = 0.2;
el.src = URL.createObjectURL(await (await fetch(TITLE)).blob());

// Nothing plays before a gesture in the webview either: the probe keeps clicking, and every
// click until the title sounds asks again (a start can fail while the pipeline is built, and
// right after a long test run a first start has not come within 20 s).
let ctx = null;
let started = false;
// What the page saw, painted into the failed bands for the probe to print: the presses that
// reached it and how the last start was refused.
let presses = 0;
let refusal = 0;
const REFUSALS = ['NotAllowedError', 'NotSupportedError', 'AbortError'];
window.addEventListener('pointerdown', () => {
  presses++;
  if (!ctx) ctx = new AudioContext();
  ctx.resume().catch(() => {});
  if (!started) {
    el.play().then(() => { started = true; }, (e) => {
      refusal = REFUSALS.indexOf(e && e.name) + 2;  // 1: another error
    });
  }
});
// An element that has failed never starts (a start asked again stays pending): the page says
// so at once, for the probe to launch again within its time.
for (let i = 0; i < 300 && !started && !el.error; i++) await sleep(200);

let plays = false;
if (started) {
  const from = el.currentTime;
  await sleep(1500);
  plays = el.currentTime - from > 0.5;
}
// failed: rgb(255, presses, ready state x 50 + error code), and the graph's band rgb(255, refusal x 50, 0)
const seen = (g, b) => `rgb(255, ${Math.min(g, 255)}, ${Math.min(b, 255)})`;
paint('plays', plays ? verdict(true) : seen(presses, el.readyState * 50 + (el.error ? el.error.code : 0)));
if (!plays) paint('graph', seen(refusal * 50, 0));

const r = plays ? await measureBeatZero(TITLE, 96, { viaBlob: true, ctx, element: el }) : { error: 'no play' };
console.log('beat 0: ' + JSON.stringify(r));
if (plays) paint('graph', verdict(r.contextRan && !r.error));
if (r.elementLag != null && !r.error) paint('element-lag', msColour(r.elementLag));
if (r.decodeLag != null) paint('decode-lag', msColour(r.decodeLag));
if (r.decodedSeconds != null) paint('padding', msColour(r.decodedSeconds - DECLARED));
paint('done', verdict(true));
