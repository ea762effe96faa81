// The clock, timeouts, intervals and animation frames, and Math.random. Callbacks come back
// through the exported kl_fire_timer and kl_fire_frame, by the id C++ gave them.
mergeInto(LibraryManager.library, {
  // C++ id -> how to cancel it, while it can still fire.
  $KLTimers: { pending: null },
  $KLTimers__postset: 'KLTimers.pending = new Map();',

  kl_now: function () { return performance.now(); },
  kl_epoch_ms: function () { return Date.now(); },
  kl_math_random: function () { return Math.random(); },
  kl_timer_timeout__deps: ['$KLTimers'],
  kl_timer_timeout: function (id, ms) {
    const t = setTimeout(() => { KLTimers.pending.delete(id); _kl_fire_timer(id); }, ms);
    KLTimers.pending.set(id, () => clearTimeout(t));
  },
  kl_timer_interval__deps: ['$KLTimers'],
  kl_timer_interval: function (id, ms) {
    const t = setInterval(() => _kl_fire_timer(id), ms);
    KLTimers.pending.set(id, () => clearInterval(t));
  },
  kl_frame_request__deps: ['$KLTimers'],
  kl_frame_request: function (id) {
    const t = requestAnimationFrame((ts) => { KLTimers.pending.delete(id); _kl_fire_frame(id, ts); });
    KLTimers.pending.set(id, () => cancelAnimationFrame(t));
  },
  // Cancels a timeout, interval or frame alike: the ids never overlap.
  kl_timer_cancel__deps: ['$KLTimers'],
  kl_timer_cancel: function (id) {
    const cancel = KLTimers.pending.get(id);
    if (!cancel) return;
    cancel();
    KLTimers.pending.delete(id);
  },
});
