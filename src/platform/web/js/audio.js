// The audio synthesis graph: contexts and nodes by the ids C++ gave them, the analysers of
// the music, and the sound effects' voices, sent across in batches by kl_audio_voices.
mergeInto(LibraryManager.library, {
  $KLAudio: {
    nodes: null,
    waves: ['sine', 'square', 'sawtooth', 'triangle'],
    tone: function (ctx, out, wave, from, to, dur, vol) {
      const t = ctx.currentTime;
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = KLAudio.waves[wave] || 'sine';
      osc.frequency.setValueAtTime(from, t);
      osc.frequency.exponentialRampToValueAtTime(Math.max(to, 1), t + dur);
      gain.gain.setValueAtTime(vol, t);
      gain.gain.exponentialRampToValueAtTime(0.001, t + dur);
      osc.connect(gain);
      gain.connect(out);
      osc.start(t);
      osc.stop(t + dur + 0.02);
    },
    noise: function (ctx, out, dur, vol, freq) {
      const t = ctx.currentTime;
      const n = Math.max(1, Math.ceil(ctx.sampleRate * dur));
      const buffer = ctx.createBuffer(1, n, ctx.sampleRate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < n; i++) data[i] = Math.random() * 2 - 1;
      const src = ctx.createBufferSource();
      src.buffer = buffer;
      const filter = ctx.createBiquadFilter();
      filter.type = 'lowpass';
      filter.frequency.value = freq;
      const gain = ctx.createGain();
      gain.gain.setValueAtTime(vol, t);
      gain.gain.exponentialRampToValueAtTime(0.001, t + dur);
      src.connect(filter);
      filter.connect(gain);
      gain.connect(out);
      src.start(t);
    },
  },
  $KLAudio__postset: 'KLAudio.nodes = new Map();',

  kl_audio_create_context__deps: ['$KLAudio'],
  kl_audio_create_context: function (id, destId) {
    const Ctor = window.AudioContext || window.webkitAudioContext;
    if (!Ctor) return 0;
    let ctx;
    try { ctx = new Ctor(); } catch (e) { return 0; }
    KLAudio.nodes.set(id, ctx);
    KLAudio.nodes.set(destId, ctx.destination);
    return 1;
  },
  kl_audio_state__deps: ['$KLAudio'],
  kl_audio_state: function (id) { return KL.out(KLAudio.nodes.get(id).state); },
  kl_audio_resume__deps: ['$KLAudio'],
  kl_audio_resume: function (id, token) {
    let p;
    try { p = KLAudio.nodes.get(id).resume(); } catch (e) { p = Promise.reject(e); }
    Promise.resolve(p).then(() => _kl_audio_resumed(token, 1), () => _kl_audio_resumed(token, 0));
  },
  kl_audio_current_time__deps: ['$KLAudio'],
  kl_audio_current_time: function (id) { return KLAudio.nodes.get(id).currentTime; },
  kl_audio_sample_rate__deps: ['$KLAudio'],
  kl_audio_sample_rate: function (id) { return KLAudio.nodes.get(id).sampleRate; },
  kl_audio_output_latency__deps: ['$KLAudio'],
  kl_audio_output_latency: function (id) { return KLAudio.nodes.get(id).outputLatency || 0; },
  kl_audio_base_latency__deps: ['$KLAudio'],
  kl_audio_base_latency: function (id) { return KLAudio.nodes.get(id).baseLatency || 0; },
  kl_audio_create_gain__deps: ['$KLAudio'],
  kl_audio_create_gain: function (ctxId, id, value) {
    const g = KLAudio.nodes.get(ctxId).createGain();
    g.gain.value = value;
    KLAudio.nodes.set(id, g);
  },
  kl_audio_set_gain__deps: ['$KLAudio'],
  kl_audio_set_gain: function (id, value) { KLAudio.nodes.get(id).gain.value = value; },
  kl_audio_create_media_source__deps: ['$KLAudio', '$KLMedia'],
  kl_audio_create_media_source: function (ctxId, id, mediaId) {
    try {
      const m = KLMedia.elements.get(mediaId);
      KLAudio.nodes.set(id, KLAudio.nodes.get(ctxId).createMediaElementSource(KLMedia.element(m)));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  kl_audio_create_analyser__deps: ['$KLAudio'],
  kl_audio_create_analyser: function (ctxId, id, fftSize, smoothing) {
    try {
      const a = KLAudio.nodes.get(ctxId).createAnalyser();
      a.fftSize = fftSize;
      a.smoothingTimeConstant = smoothing;
      KLAudio.nodes.set(id, a);
      return 1;
    } catch (e) {
      return 0;
    }
  },
  kl_audio_connect__deps: ['$KLAudio'],
  kl_audio_connect: function (from, to) {
    try { KLAudio.nodes.get(from).connect(KLAudio.nodes.get(to)); return 1; } catch (e) { return 0; }
  },
  kl_audio_byte_frequency_data__deps: ['$KLAudio'],
  kl_audio_byte_frequency_data: function (id, out, n) {
    KLAudio.nodes.get(id).getByteFrequencyData(HEAPU8.subarray(out, out + n));
  },
  // Voices, 8 numbers each: kind (0 tone, 1 noise), context, output, then for a tone wave,
  // from, to, duration, volume; for a noise duration, volume, filter frequency.
  kl_audio_voices__deps: ['$KLAudio'],
  kl_audio_voices: function (ptr, count) {
    const v = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + count * 8);
    for (let i = 0; i < count; i++) {
      const o = i * 8;
      const ctx = KLAudio.nodes.get(v[o + 1]);
      const out = KLAudio.nodes.get(v[o + 2]);
      if (!ctx || !out) continue;
      try {
        if (v[o] === 0) KLAudio.tone(ctx, out, v[o + 3], v[o + 4], v[o + 5], v[o + 6], v[o + 7]);
        else KLAudio.noise(ctx, out, v[o + 3], v[o + 4], v[o + 5]);
      } catch (e) { /* a voice the engine refuses is not heard */ }
    }
  },
  kl_audio_session_type: function (p) {
    try {
      if (navigator.audioSession) navigator.audioSession.type = KL.str(p);
    } catch (e) { /* no audio session here */ }
  },
});
