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
      const p = KL.out(text);
      _kl_http_done(id, status, ok ? 1 : 0, p, timedOut ? 1 : 0);
      _free(p);
    };
    fetch(KL.str(urlPtr), init)
      .then((r) => r.text().then((t) => finish(r.status, r.ok, t)))
      .catch(() => finish(0, false, ''));
  },
});
