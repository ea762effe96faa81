// Where beat 0 is heard. Decodes a track, then plays it through a media element routed into
// the audio graph from its start, as the game plays its tracks, and finds, by correlation,
// which part of the decoded track the graph really receives. Both paths are compared with the
// file's own beat grid:
//   decodeLag  seconds of lead-in that the decoder keeps in front of beat 0 (0 when it trims
//              the encoder's delay);
//   elementLag seconds by which what a media element lets one hear lags its position, at
//              the first sound heard (what the game's track time must take off);
//   lateLag    the same a few seconds on, in the middle of the music, where the stream must
//              still agree.
// The element plays from position 0 and is never sent into the middle: an MP3 seek in
// Chromium lands on a neighbouring frame of the file (1152 samples) rather than on the
// position asked for, so what is heard after it drifts from the position by anything up to a
// frame, by file and by position. The game never seeks a fight's track.
// Options: `viaBlob` plays the bytes through a Blob URL, as inside the desktop host; `ctx` and
// `element` are a context and an element already allowed to sound (made in a gesture).
function once(target, type, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no ' + type)), ms);
    target.addEventListener(type, () => { clearTimeout(timer); resolve(); }, { once: true });
  });
}

function mono(buffer) {
  const a = buffer.getChannelData(0);
  if (buffer.numberOfChannels < 2) return a;
  const b = buffer.getChannelData(1);
  const out = new Float32Array(a.length);
  for (let i = 0; i < a.length; i++) out[i] = 0.5 * (a[i] + b[i]);
  return out;
}

// Records what reaches it, mixed to mono. On the audio thread where the engine has worklets:
// a script processor runs on the page's thread and loses blocks whenever the page is busy.
const TAP = `class Tap extends AudioWorkletProcessor {
  process(inputs) {
    const ch = inputs[0] && inputs[0][0];
    this.port.postMessage(ch ? ch.slice(0) : new Float32Array(128));
    return true;
  }
}
registerProcessor('beat-zero-tap', Tap);`;

async function makeTap(ctx, chunks) {
  if (ctx.audioWorklet && typeof AudioWorkletNode !== 'undefined') {
    await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([TAP], { type: 'text/javascript' })));
    const tap = new AudioWorkletNode(ctx, 'beat-zero-tap',
      { numberOfInputs: 1, numberOfOutputs: 1, channelCount: 1, channelCountMode: 'explicit' });
    tap.port.onmessage = (e) => { chunks.push(e.data); };
    return tap;
  }
  const tap = ctx.createScriptProcessor(1024, 1, 1);
  tap.onaudioprocess = (e) => { chunks.push(Float32Array.from(e.inputBuffer.getChannelData(0))); };
  return tap;
}

// How many samples the graph has received since its first sound.
function heardSamples(chunks) {
  let total = 0, first = -1;
  for (const c of chunks) {
    for (let i = 0; first < 0 && i < c.length; i++) if (Math.abs(c[i]) >= 1e-4) first = total + i;
    total += c.length;
  }
  return first < 0 ? 0 : total - first;
}

export async function measureBeatZero(url, bpm, { viaBlob = false, ctx = null, element = null, beat = 8 } = {}) {
  const result = { decodeLag: null, elementLag: null, progressed: false, contextRan: false, error: '' };
  const own = !ctx;
  ctx = ctx || new (window.AudioContext || window.webkitAudioContext)();
  try {
    await Promise.race([ctx.resume(), new Promise((r) => setTimeout(r, 2000))]);
    const bytes = await (await fetch(url)).arrayBuffer();
    const decoded = await new Promise((resolve, reject) => ctx.decodeAudioData(bytes.slice(0), resolve, reject));
    const sr = decoded.sampleRate;
    const pcm = mono(decoded);
    // The recording starts on its first beat: the first sound is beat 0.
    let peak = 0;
    for (let i = 0; i < Math.min(pcm.length, sr * 0.25); i++) peak = Math.max(peak, Math.abs(pcm[i]));
    let onset = 0;
    while (onset < pcm.length && Math.abs(pcm[onset]) < peak * 0.05) onset++;
    result.decodeLag = onset / sr;
    result.decodedSeconds = decoded.duration;

    let el = element;
    if (!el) {
      el = new Audio();
      el.preload = 'auto';
      el.src = viaBlob ? URL.createObjectURL(new Blob([bytes], { type: 'audio/mpeg' })) : url;
      await once(el, 'canplaythrough', 10000);
    }
    el.pause();
    const source = ctx.createMediaElementSource(el);
    const chunks = [];
    const tap = await makeTap(ctx, chunks);
    source.connect(tap);
    tap.connect(ctx.destination);
    // an element that has played is brought back to its start: the top of the file is the one
    // place where a seek lands exactly
    if (el.currentTime > 0) {
      el.currentTime = 0;
      await once(el, 'seeked', 5000);
    }
    const later = beat * 60 / bpm - 0.1;  // a tenth of a second before a beat, in the middle of the music
    await new Promise((r) => setTimeout(r, 300));
    await el.play();
    await new Promise((r) => setTimeout(r, (later + 1.2) * 1000));
    // On a busy machine the element's sound reaches the graph late: it plays on until the graph
    // has heard past the beat measured, or gives up and lets the check below say so.
    const enough = Math.ceil((later + 0.5) * sr);
    const until = performance.now() + 10000;
    while (heardSamples(chunks) < enough && performance.now() < until) await new Promise((r) => setTimeout(r, 50));
    el.pause();
    const t0 = 0;
    result.progressed = el.currentTime > later + 0.4;
    result.position = el.currentTime;
    await new Promise((r) => setTimeout(r, 200));
    tap.disconnect();
    result.contextRan = chunks.length > 0;

    const captured = new Float32Array(chunks.reduce((n, c) => n + c.length, 0));
    let offset = 0;
    for (const c of chunks) { captured.set(c, offset); offset += c.length; }
    let start = 0;
    while (start < captured.length && Math.abs(captured[start]) < 1e-4) start++;
    const n = Math.floor(0.3 * sr);
    if (start + n > captured.length) throw new Error('nothing heard from the element');
    // Which decoded sample does a heard stretch belong to? At the first heard sample, and
    // again half a second on, where the stream must still agree with the same shift.
    const align = (from, expected) => {
      let best = -Infinity, bestShift = 0;
      const centre = Math.round(expected * sr);
      const span = Math.round(0.12 * sr);
      for (let shift = centre - span; shift <= centre + span; shift++) {
        let dot = 0, energy = 0;
        for (let i = 0; i < n; i += 2) {
          const d = pcm[shift + i] || 0;
          dot += captured[from + i] * d;
          energy += d * d;
        }
        const score = dot / Math.sqrt(energy || 1);
        if (score > best) { best = score; bestShift = shift; }
      }
      return bestShift / sr - expected;  // how far ahead of the expected part the element plays
    };
    const at = Math.round(later * sr);
    if (start + at + n > captured.length) throw new Error('too little heard from the element');
    result.elementLag = result.decodeLag - align(start, t0);
    result.lateLag = result.decodeLag - align(start + at, later);
  } catch (e) {
    result.error = String(e && e.message ? e.message : e);
  } finally {
    if (own) ctx.close().catch(() => {});
  }
  return result;
}
