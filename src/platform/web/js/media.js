// Streamed media: one audio element per track, by the id C++ gave it. Its events and the
// settling of play requests come back through kl_media_event and kl_media_settled. Inside the
// desktop host the webview cannot stream from the host's own scheme, so a track's bytes come
// through fetch into a Blob URL, the first time the track is asked to play.
mergeInto(LibraryManager.library, {
  $KLMedia: {
    elements: null,
    insideHost: function () {
      return typeof window.__KESTRALUME_HOST__ === 'object' && window.__KESTRALUME_HOST__ !== null;
    },
    // Gives the element its source; through a Blob URL inside the host.
    load: function (m) {
      if (m.loading) return m.loading;
      if (!m.viaBlob) {
        m.el.src = m.src;
        m.loading = Promise.resolve();
        return m.loading;
      }
      m.loading = fetch(m.src)
        .then((r) => {
          if (!r.ok) throw new Error('status ' + r.status);
          return r.blob();
        })
        .then((blob) => { m.el.src = URL.createObjectURL(blob); })
        .catch(() => { m.failed = true; _kl_media_event(m.id, 1); });
      return m.loading;
    },
  },
  $KLMedia__postset: 'KLMedia.elements = new Map();',

  kl_media_create__deps: ['$KLMedia'],
  kl_media_create: function (id, srcPtr) {
    const el = new Audio();
    const m = { id, el, src: KL.str(srcPtr), viaBlob: KLMedia.insideHost(), loading: null, failed: false };
    el.addEventListener('canplaythrough', () => _kl_media_event(id, 0), { once: true });
    el.addEventListener('error', () => { if (!m.failed) { m.failed = true; _kl_media_event(id, 1); } });
    el.addEventListener('ended', () => _kl_media_event(id, 2));
    KLMedia.elements.set(id, m);
    if (!m.viaBlob) KLMedia.load(m);
  },
  kl_media_set_loop__deps: ['$KLMedia'],
  kl_media_set_loop: function (id, on) { KLMedia.elements.get(id).el.loop = !!on; },
  kl_media_set_preload__deps: ['$KLMedia'],
  kl_media_set_preload: function (id, p) { KLMedia.elements.get(id).el.preload = KL.str(p); },
  kl_media_set_preserves_pitch__deps: ['$KLMedia'],
  kl_media_set_preserves_pitch: function (id, on) {
    const el = KLMedia.elements.get(id).el;
    el.preservesPitch = !!on;
    el.mozPreservesPitch = !!on;
    el.webkitPreservesPitch = !!on;
  },
  kl_media_set_volume__deps: ['$KLMedia'],
  kl_media_set_volume: function (id, v) { KLMedia.elements.get(id).el.volume = Math.min(1, Math.max(0, v)); },
  kl_media_volume__deps: ['$KLMedia'],
  kl_media_volume: function (id) { return KLMedia.elements.get(id).el.volume; },
  kl_media_set_rate__deps: ['$KLMedia'],
  kl_media_set_rate: function (id, r) {
    try { KLMedia.elements.get(id).el.playbackRate = r; } catch (e) { /* a rate the engine refuses */ }
  },
  kl_media_rate__deps: ['$KLMedia'],
  kl_media_rate: function (id) { return KLMedia.elements.get(id).el.playbackRate; },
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
  kl_media_pause: function (id) { KLMedia.elements.get(id).el.pause(); },
  kl_media_paused__deps: ['$KLMedia'],
  kl_media_paused: function (id) { return KLMedia.elements.get(id).el.paused ? 1 : 0; },
  kl_media_current_time__deps: ['$KLMedia'],
  kl_media_current_time: function (id) { return KLMedia.elements.get(id).el.currentTime; },
  kl_media_set_current_time__deps: ['$KLMedia'],
  kl_media_set_current_time: function (id, t) {
    try { KLMedia.elements.get(id).el.currentTime = t; } catch (e) { /* no media yet */ }
  },
  kl_media_duration__deps: ['$KLMedia'],
  kl_media_duration: function (id) { return KLMedia.elements.get(id).el.duration; },
  // Measured for the game's MP3 files by the browser and host music checks: both engines
  // trim the encoder's delay and padding, and Chromium lets one hear a position within a few
  // milliseconds of it, so nothing is taken off.
  kl_media_start_lag: function () { return 0; },
});
