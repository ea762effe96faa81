// Streamed media: one audio element per track, by the id C++ gave it, made the first time the
// track is needed (to play, to be heard through the audio graph, to be sought): the catalogue
// is known at the start, but making every element then took the page's start a long moment,
// and its first one starts the media framework. Until then the settings are kept and the
// readings answered as an element without a source would. Its events and the settling of play
// requests come back through kl_media_event and kl_media_settled. Inside the desktop host the
// webview cannot stream from the host's own scheme, so a track's bytes come through fetch into
// a Blob URL, the first time the track is asked to play.
mergeInto(LibraryManager.library, {
  $KLMedia: {
    elements: null,
    insideHost: function () {
      return typeof window.__KESTRALUME_HOST__ === 'object' && window.__KESTRALUME_HOST__ !== null;
    },
    // The track's element, made with the settings given so far.
    element: function (m) {
      if (m.el) return m.el;
      const el = new Audio();
      const id = m.id;
      el.addEventListener('canplaythrough', () => _kl_media_event(id, 0), { once: true });
      el.addEventListener('error', () => { if (!m.failed) { m.failed = true; _kl_media_event(id, 1); } });
      el.addEventListener('ended', () => _kl_media_event(id, 2));
      el.loop = m.kept.loop;
      if (m.kept.preload !== null) el.preload = m.kept.preload;
      el.volume = m.kept.volume;
      try { el.playbackRate = m.kept.rate; } catch (e) { /* a rate the engine refuses */ }
      el.preservesPitch = el.mozPreservesPitch = el.webkitPreservesPitch = m.kept.preservesPitch;
      m.el = el;
      if (!m.viaBlob) KLMedia.load(m);
      return el;
    },
    // Gives the element its source; through a Blob URL inside the host.
    load: function (m) {
      if (m.loading) return m.loading;
      const el = KLMedia.element(m);
      if (!m.viaBlob) {
        el.src = m.src;
        m.loading = Promise.resolve();
        return m.loading;
      }
      m.loading = fetch(m.src)
        .then((r) => {
          if (!r.ok) throw new Error('status ' + r.status);
          return r.blob();
        })
        .then((blob) => { el.src = URL.createObjectURL(blob); })
        .catch(() => { m.failed = true; _kl_media_event(m.id, 1); });
      return m.loading;
    },
    // A setting: kept for the element to come, or given to the one there is.
    set: function (id, name, value, apply) {
      const m = KLMedia.elements.get(id);
      m.kept[name] = value;
      if (m.el) apply(m.el);
    },
  },
  $KLMedia__postset: 'KLMedia.elements = new Map();',

  kl_media_create__deps: ['$KLMedia'],
  kl_media_create: function (id, srcPtr) {
    KLMedia.elements.set(id, {
      id, el: null, src: KL.str(srcPtr), viaBlob: KLMedia.insideHost(), loading: null, failed: false,
      kept: { loop: false, preload: null, volume: 1, rate: 1, preservesPitch: true },
    });
  },
  kl_media_set_loop__deps: ['$KLMedia'],
  kl_media_set_loop: function (id, on) { KLMedia.set(id, 'loop', !!on, (el) => { el.loop = !!on; }); },
  kl_media_set_preload__deps: ['$KLMedia'],
  kl_media_set_preload: function (id, p) {
    const preload = KL.str(p);
    KLMedia.set(id, 'preload', preload, (el) => { el.preload = preload; });
  },
  kl_media_set_preserves_pitch__deps: ['$KLMedia'],
  kl_media_set_preserves_pitch: function (id, on) {
    KLMedia.set(id, 'preservesPitch', !!on, (el) => {
      el.preservesPitch = el.mozPreservesPitch = el.webkitPreservesPitch = !!on;
    });
  },
  kl_media_set_volume__deps: ['$KLMedia'],
  kl_media_set_volume: function (id, v) {
    const volume = Math.min(1, Math.max(0, v));
    KLMedia.set(id, 'volume', volume, (el) => { el.volume = volume; });
  },
  kl_media_volume__deps: ['$KLMedia'],
  kl_media_volume: function (id) { return KLMedia.elements.get(id).kept.volume; },
  kl_media_set_rate__deps: ['$KLMedia'],
  kl_media_set_rate: function (id, r) {
    const m = KLMedia.elements.get(id);
    if (!m.el) {
      // the engines' own bounds are learnt once an element is there
      if (Number.isFinite(r) && r > 0) m.kept.rate = r;
      return;
    }
    try {
      m.el.playbackRate = r;
      m.kept.rate = m.el.playbackRate;
    } catch (e) { /* a rate the engine refuses */ }
  },
  kl_media_rate__deps: ['$KLMedia'],
  kl_media_rate: function (id) { return KLMedia.elements.get(id).kept.rate; },
  kl_media_play__deps: ['$KLMedia'],
  kl_media_play: function (id, token) {
    const m = KLMedia.elements.get(id);
    KLMedia.load(m)
      .then(() => {
        if (m.failed) throw new Error('failed');
        return m.el.play();
      })
      .then(() => _kl_media_settled(token, 1), () => _kl_media_settled(token, 0));
  },
  kl_media_pause__deps: ['$KLMedia'],
  kl_media_pause: function (id) {
    const el = KLMedia.elements.get(id).el;
    if (el) el.pause();
  },
  kl_media_paused__deps: ['$KLMedia'],
  kl_media_paused: function (id) {
    const el = KLMedia.elements.get(id).el;
    return !el || el.paused ? 1 : 0;
  },
  kl_media_current_time__deps: ['$KLMedia'],
  kl_media_current_time: function (id) {
    const el = KLMedia.elements.get(id).el;
    return el ? el.currentTime : 0;
  },
  kl_media_set_current_time__deps: ['$KLMedia'],
  kl_media_set_current_time: function (id, t) {
    const m = KLMedia.elements.get(id);
    // an element not made yet starts at 0 when it is
    if (!m.el && t === 0) return;
    try { KLMedia.element(m).currentTime = t; } catch (e) { /* no media yet */ }
  },
  kl_media_duration__deps: ['$KLMedia'],
  kl_media_duration: function (id) {
    const el = KLMedia.elements.get(id).el;
    return el ? el.duration : NaN;
  },
  // Measured for the game's MP3 files by the browser and host music checks: both engines
  // trim the encoder's delay and padding, and Chromium lets one hear a position within a few
  // milliseconds of it, so nothing is taken off.
  kl_media_start_lag: function () { return 0; },
});
