// Local storage. Failures (storage off, quota full) come back as 0, never as exceptions.
mergeInto(LibraryManager.library, {
  kl_storage_get: function (k) {
    try { return KL.out(window.localStorage.getItem(KL.str(k))); } catch (e) { return 0; }
  },
  kl_storage_set: function (k, v) {
    try { window.localStorage.setItem(KL.str(k), KL.str(v)); return 1; } catch (e) { return 0; }
  },
  kl_storage_remove: function (k) {
    try { window.localStorage.removeItem(KL.str(k)); return 1; } catch (e) { return 0; }
  },
  kl_storage_keys: function () {
    try {
      const keys = [];
      for (let i = 0; i < window.localStorage.length; i++) keys.push(window.localStorage.key(i));
      return KL.out(JSON.stringify(keys));
    } catch (e) { return KL.out('[]'); }
  },
});
