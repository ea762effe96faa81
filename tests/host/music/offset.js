// Where beat 0 is heard. Decodes a track, then plays it through a media element routed into
// the audio graph from a known position and finds, by correlation, which part of the decoded
// track the graph really receives. Both paths are compared with the file's own beat grid:
//   decodeLag  seconds of lead-in that the decoder keeps in front of beat 0 (0 when it trims
//              the encoder's delay);
//   elementLag seconds by which what a media element lets one hear lags its reported
//              position (what the game's track time must take off).
// `viaBlob`: the element plays the bytes through a Blob URL, as inside the desktop host.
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

export async function measureBeatZero(url, bpm, viaBlob) {
  const result = { decodeLag: null, elementLag: null, progressed: false, contextRan: false, error: '' };
  const ctx = new (window.AudioContext || window.webkitAudioContext)();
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

    const el = new Audio();
    el.preload = 'auto';
    el.src = viaBlob ? URL.createObjectURL(new Blob([bytes], { type: 'audio/mpeg' })) : url;
    await once(el, 'canplaythrough', 10000);
    const source = ctx.createMediaElementSource(el);
    const tap = ctx.createScriptProcessor(1024, 1, 1);
    const chunks = [];
    tap.onaudioprocess = (e) => { chunks.push(Float32Array.from(e.inputBuffer.getChannelData(0))); };
    source.connect(tap);
    tap.connect(ctx.destination);
    const t0 = 8 * 60 / bpm - 0.1;  // a tenth of a second before beat 8, in the middle of the music
    el.currentTime = t0;
    await once(el, 'seeked', 5000);
    await new Promise((r) => setTimeout(r, 300));
    await el.play();
    await new Promise((r) => setTimeout(r, 900));
    el.pause();
    result.progressed = el.currentTime > t0 + 0.4;
    result.position = el.currentTime;
    await new Promise((r) => setTimeout(r, 200));
    tap.disconnect();
    result.contextRan = chunks.length > 0;

    const captured = new Float32Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const c of chunks) { captured.set(c, at); at += c.length; }
    let start = 0;
    while (start < captured.length && Math.abs(captured[start]) < 1e-4) start++;
    const n = Math.floor(0.3 * sr);
    if (start + n > captured.length) throw new Error('nothing heard from the element');
    // Which decoded sample does the first heard sample belong to?
    let best = -Infinity, bestShift = 0;
    const centre = Math.round(t0 * sr);
    const span = Math.round(0.08 * sr);
    for (let shift = centre - span; shift <= centre + span; shift++) {
      let dot = 0, energy = 0;
      for (let i = 0; i < n; i += 2) {
        const d = pcm[shift + i] || 0;
        dot += captured[start + i] * d;
        energy += d * d;
      }
      const score = dot / Math.sqrt(energy || 1);
      if (score > best) { best = score; bestShift = shift; }
    }
    const elementOffset = bestShift / sr - t0;  // the element plays the decoded track this much ahead
    result.elementLag = result.decodeLag - elementOffset;
  } catch (e) {
    result.error = String(e && e.message ? e.message : e);
  } finally {
    ctx.close().catch(() => {});
  }
  return result;
}
