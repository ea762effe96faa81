// Inside the desktop host: the title track reaches a media element the way the game's web
// binding brings it (fetch into a Blob URL), plays and reports progress; then beat 0 is
// measured on this engine.
import { measureBeatZero } from './offset.js';

const TITLE = '/assets/music/Menu1.mp3';

function paint(id, colour) {
  document.getElementById(id).style.background = colour;
}
const verdict = (ok) => (ok ? 'rgb(0, 255, 0)' : 'rgb(255, 0, 0)');
const lagColour = (s) => `rgb(${Math.max(0, Math.min(255, Math.round(s * 1000) + 128))}, 0, 255)`;

async function titlePlays() {
  const bytes = await (await fetch(TITLE)).blob();
  const el = new Audio();
  el.src = URL.createObjectURL(bytes);
  el.volume = 0.2;
  await el.play();
  const from = el.currentTime;
  await new Promise((r) => setTimeout(r, 1500));
  const moved = el.currentTime - from;
  el.pause();
  return moved > 0.5;
}

try {
  paint('plays', verdict(await titlePlays()));
} catch {
  paint('plays', verdict(false));
}
const r = await measureBeatZero(TITLE, 96, true);
paint('graph', verdict(r.contextRan && !r.error));
if (r.elementLag !== null && !r.error) paint('element-lag', lagColour(r.elementLag));
if (r.decodeLag !== null) paint('decode-lag', lagColour(r.decodeLag));
paint('done', verdict(true));
