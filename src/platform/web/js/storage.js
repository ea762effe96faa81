// Local storage. Failures (storage off, quota full) come back as 0, never as exceptions. Keys
// and values cross with their lengths, so a stored NUL is kept both ways.
mergeInto(LibraryManager.library, {
  kl_storage_get: function (k, kn) {
    try { return KL.outSized(window.localStorage.getItem(KL.strSized(k, kn))); } catch (e) { return 0; }
  },
  kl_storage_set: function (k, kn, v, vn) {
    try { window.localStorage.setItem(KL.strSized(k, kn), KL.strSized(v, vn)); return 1; } catch (e) { return 0; }
  },
  kl_storage_remove: function (k, kn) {
    try { window.localStorage.removeItem(KL.strSized(k, kn)); return 1; } catch (e) { return 0; }
  },
  kl_storage_keys: function () {
    try {
      const keys = [];
      for (let i = 0; i < window.localStorage.length; i++) keys.push(window.localStorage.key(i));
      return KL.outSized(JSON.stringify(keys));
    } catch (e) { return KL.outSized('[]'); }
  },
  // The page's own strings cross neither way: a lone surrogate in a text or a name stays one.
  kl_storage_copy: function (f, fn, t, tn) {
    try {
      const value = window.localStorage.getItem(KL.strSized(f, fn));
      if (value === null) return 0;
      window.localStorage.setItem(KL.strSized(t, tn), value);
      return 1;
    } catch (e) { return 0; }
  },
  kl_storage_remove_prefixed: function (p, pn, k, kn) {
    try {
      const prefix = KL.strSized(p, pn), kept = KL.strSized(k, kn), storage = window.localStorage;
      const matching = () => {
        const out = [];
        for (let i = 0; i < storage.length; i++) {
          const key = storage.key(i);
          if (key !== null && key.startsWith(prefix) && key !== kept) out.push(key);
        }
        return out;
      };
      for (const key of matching()) {
        try { storage.removeItem(key); } catch (e) { /* still listed below */ }
      }
      return matching().length;
    } catch (e) { return -1; }
  },
});
