// HTTP through fetch, with a timeout. The answer comes back through the exported
// kl_http_done: status 0 and ok 0 when the request never got one.
mergeInto(LibraryManager.library, {
  kl_http_request: function (id, methodPtr, urlPtr, headersPtr, bodyPtr, timeoutMs) {
    const method = KL.str(methodPtr);
    const init = { method, headers: JSON.parse(KL.str(headersPtr)) };
    if (method !== 'GET' && method !== 'HEAD') init.body = KL.str(bodyPtr);
    const ctrl = typeof AbortController !== 'undefined' ? new AbortController() : null;
    let timedOut = false;
    let timer = 0;
    if (ctrl) {
      init.signal = ctrl.signal;
      if (timeoutMs > 0) timer = setTimeout(() => { timedOut = true; ctrl.abort(); }, timeoutMs);
    }
    const finish = (status, ok, text) => {
      if (timer) clearTimeout(timer);
      // sized, so that a NUL in the body reaches C++ with the rest; C++ frees it
      _kl_http_done(id, status, ok ? 1 : 0, KL.outSized(text), timedOut ? 1 : 0);
    };
    fetch(KL.str(urlPtr), init)
      .then((r) => r.text().then((t) => finish(r.status, r.ok, t)))
      .catch(() => finish(0, false, ''));
  },
  kl_http_random_key: function () {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return KL.out(Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join(''));
  },
});
