// The browser side of the platform layer (helpers in glue-pre.js): canvas replay, document, window, storage, timers,
// gamepads and HTTP. C++ calls these functions; events come back through the exported
// kl_dispatch_event, kl_fire_timer, kl_fire_frame and kl_http_done.
mergeInto(LibraryManager.library, {
  // ---- canvas ----
  kl_canvas_bind: function (idPtr, sizePtr) {
    const canvas = document.getElementById(KL.str(idPtr));
    if (!canvas) return -1;
    const id = KL.canvases.length;
    KL.canvases.push(canvas);
    KL.ctxs.push(canvas.getContext('2d'));
    HEAP32[sizePtr >> 2] = canvas.width;
    HEAP32[(sizePtr >> 2) + 1] = canvas.height;
    return id;
  },
  kl_canvas_create: function (w, h) {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    let id = KL.canvases.indexOf(null);
    if (id < 0) id = KL.canvases.length;
    KL.canvases[id] = canvas;
    KL.ctxs[id] = canvas.getContext('2d');
    return id;
  },
  kl_canvas_release: function (id) {
    if (id > 0 && id < KL.canvases.length) {
      KL.canvases[id] = null;
      KL.ctxs[id] = null;
    }
  },
  kl_canvas_measure: function (fontPtr, textPtr) {
    if (!KL.measureCtx) KL.measureCtx = document.createElement('canvas').getContext('2d');
    KL.measureCtx.font = KL.str(fontPtr);
    return KL.measureCtx.measureText(KL.str(textPtr)).width;
  },
  // Replays one frame of drawing calls. The opcodes match platform::CanvasOp.
  kl_canvas_replay: function (dataPtr, count, strPtr, strLen) {
    const d = HEAPF64.subarray(dataPtr >> 3, (dataPtr >> 3) + count);
    const s = strLen > 0 ? KL.decoder.decode(HEAPU8.subarray(strPtr, strPtr + strLen)).split('\0') : [];
    const g = KL.gradients;
    let ctx = KL.ctxs[0];
    let i = 0;
    while (i < count) {
      switch (d[i++]) {
        case 1: ctx = KL.ctxs[d[i++]]; break;
        case 2: ctx.save(); break;
        case 3: ctx.restore(); break;
        case 4: ctx.setTransform(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]); i += 6; break;
        case 5: ctx.transform(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]); i += 6; break;
        case 6: ctx.translate(d[i], d[i + 1]); i += 2; break;
        case 7: ctx.rotate(d[i++]); break;
        case 8: ctx.scale(d[i], d[i + 1]); i += 2; break;
        case 9: ctx.fillStyle = s[d[i++]]; break;
        case 10: ctx.strokeStyle = s[d[i++]]; break;
        case 11: ctx.fillStyle = g[d[i++]]; break;
        case 12: ctx.strokeStyle = g[d[i++]]; break;
        case 13: ctx.lineWidth = d[i++]; break;
        case 14: ctx.lineCap = s[d[i++]]; break;
        case 15: ctx.lineJoin = s[d[i++]]; break;
        case 16: {
          const n = d[i++];
          ctx.setLineDash(Array.from(d.subarray(i, i + n)));
          i += n;
          break;
        }
        case 17: ctx.lineDashOffset = d[i++]; break;
        case 18: ctx.miterLimit = d[i++]; break;
        case 19: ctx.globalAlpha = d[i++]; break;
        case 20: ctx.globalCompositeOperation = s[d[i++]]; break;
        case 21: ctx.shadowBlur = d[i++]; break;
        case 22: ctx.shadowColor = s[d[i++]]; break;
        case 23: ctx.shadowOffsetX = d[i]; ctx.shadowOffsetY = d[i + 1]; i += 2; break;
        case 24: ctx.font = s[d[i++]]; break;
        case 25: ctx.textAlign = s[d[i++]]; break;
        case 26: ctx.textBaseline = s[d[i++]]; break;
        case 27: ctx.imageSmoothingEnabled = d[i++] !== 0; break;
        case 28: ctx.imageSmoothingQuality = s[d[i++]]; break;
        case 29: ctx.beginPath(); break;
        case 30: ctx.closePath(); break;
        case 31: ctx.moveTo(d[i], d[i + 1]); i += 2; break;
        case 32: ctx.lineTo(d[i], d[i + 1]); i += 2; break;
        case 33: ctx.arc(d[i], d[i + 1], Math.max(0, d[i + 2]), d[i + 3], d[i + 4], d[i + 5] !== 0); i += 6; break;
        case 34:
          ctx.ellipse(d[i], d[i + 1], Math.max(0, d[i + 2]), Math.max(0, d[i + 3]), d[i + 4], d[i + 5], d[i + 6], d[i + 7] !== 0);
          i += 8;
          break;
        case 35: ctx.quadraticCurveTo(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 36: ctx.bezierCurveTo(d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]); i += 6; break;
        case 37: ctx.rect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 38:
          if (ctx.roundRect) ctx.roundRect(d[i], d[i + 1], d[i + 2], d[i + 3], Math.max(0, d[i + 4]));
          else ctx.rect(d[i], d[i + 1], d[i + 2], d[i + 3]);
          i += 5;
          break;
        case 39: ctx.fill(d[i++] ? 'evenodd' : 'nonzero'); break;
        case 40: ctx.stroke(); break;
        case 41: ctx.clip(d[i++] ? 'evenodd' : 'nonzero'); break;
        case 42: ctx.fillRect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 43: ctx.strokeRect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 44: ctx.clearRect(d[i], d[i + 1], d[i + 2], d[i + 3]); i += 4; break;
        case 45:
          if (d[i + 3] > 0) ctx.fillText(s[d[i]], d[i + 1], d[i + 2], d[i + 3]);
          else ctx.fillText(s[d[i]], d[i + 1], d[i + 2]);
          i += 4;
          break;
        case 46:
          if (d[i + 3] > 0) ctx.strokeText(s[d[i]], d[i + 1], d[i + 2], d[i + 3]);
          else ctx.strokeText(s[d[i]], d[i + 1], d[i + 2]);
          i += 4;
          break;
        case 47: g[d[i]] = ctx.createLinearGradient(d[i + 1], d[i + 2], d[i + 3], d[i + 4]); i += 5; break;
        case 48:
          g[d[i]] = ctx.createRadialGradient(d[i + 1], d[i + 2], Math.max(0, d[i + 3]), d[i + 4], d[i + 5], Math.max(0, d[i + 6]));
          i += 7;
          break;
        case 49: {
          const off = Math.min(1, Math.max(0, d[i + 1]));
          try { g[d[i]].addColorStop(off, s[d[i + 2]]); } catch (e) { /* an unparsable colour is ignored, as drawing goes on */ }
          i += 3;
          break;
        }
        case 50: {
          const src = KL.canvases[d[i]];
          if (src && src.width > 0 && src.height > 0 && d[i + 3] > 0 && d[i + 4] > 0)
            ctx.drawImage(src, d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5], d[i + 6], d[i + 7], d[i + 8]);
          i += 9;
          break;
        }
        case 51: {
          const c = KL.canvases[d[i]];
          if (c) { c.width = d[i + 1]; c.height = d[i + 2]; }
          i += 3;
          break;
        }
        default:
          throw new Error('canvas replay: bad opcode ' + d[i - 1] + ' at ' + (i - 1));
      }
    }
    KL.gradients = [];
  },

  // ---- document ----
  kl_dom_by_id: function (p) { return KL.handle(document.getElementById(KL.str(p))); },
  kl_dom_special: function (which) { return KL.handle(which === 0 ? document.body : document.documentElement); },
  kl_dom_create: function (p) { return KL.handle(document.createElement(KL.str(p))); },
  kl_dom_query: function (root, p) {
    const base = root > 0 ? KL.el(root) : document;
    KL.queryResults = base ? Array.from(base.querySelectorAll(KL.str(p)), (e) => KL.handle(e)) : [];
    return KL.queryResults.length;
  },
  kl_dom_query_get: function (i) { return KL.queryResults[i] || 0; },
  kl_dom_append: function (parent, child) {
    const p = KL.el(parent), c = KL.el(child);
    if (p && c) p.appendChild(c);
  },
  kl_dom_remove: function (h) { const e = KL.el(h); if (e) e.remove(); },
  kl_dom_release: function (h) {
    const e = KL.el(h);
    if (e) { KL.handles.delete(e); KL.elements[h] = null; }
  },
  kl_dom_set_text: function (h, p) { const e = KL.el(h); if (e) e.textContent = KL.str(p); },
  kl_dom_get_text: function (h) { const e = KL.el(h); return KL.out(e ? e.textContent : ''); },
  kl_dom_set_html: function (h, p) { const e = KL.el(h); if (e) e.innerHTML = KL.str(p); },
  kl_dom_set_attr: function (h, n, v) { const e = KL.el(h); if (e) e.setAttribute(KL.str(n), KL.str(v)); },
  kl_dom_remove_attr: function (h, n) { const e = KL.el(h); if (e) e.removeAttribute(KL.str(n)); },
  kl_dom_get_attr: function (h, n) { const e = KL.el(h); return KL.out(e ? e.getAttribute(KL.str(n)) : null); },
  // op: 0 add, 1 remove, 2 toggle on, 3 toggle off, 4 has
  kl_dom_class: function (h, p, op) {
    const e = KL.el(h);
    if (!e) return 0;
    const c = KL.str(p);
    if (op === 0 || op === 2) e.classList.add(c);
    else if (op === 1 || op === 3) e.classList.remove(c);
    return e.classList.contains(c) ? 1 : 0;
  },
  kl_dom_set_style: function (h, n, v) { const e = KL.el(h); if (e) e.style.setProperty(KL.str(n), KL.str(v)); },
  kl_dom_get_value: function (h) { const e = KL.el(h); return KL.out(e && e.value !== undefined ? e.value : ''); },
  kl_dom_set_value: function (h, p) { const e = KL.el(h); if (e) e.value = KL.str(p); },
  kl_dom_set_disabled: function (h, on) { const e = KL.el(h); if (e) e.disabled = !!on; },
  kl_dom_listen: function (h, typePtr, id, passive, capture) {
    const [target, type] = KL.eventTarget(h, KL.str(typePtr));
    if (!target) return;
    const fn = (ev) => KL.dispatch(id, ev);
    const opts = { passive: !!passive, capture: !!capture };
    target.addEventListener(type, fn, opts);
    KL.listeners.set(id, [target, type, fn, opts]);
  },
  kl_dom_unlisten: function (id) {
    const l = KL.listeners.get(id);
    if (l) { l[0].removeEventListener(l[1], l[2], l[3]); KL.listeners.delete(id); }
  },
  kl_dom_click: function (h) { const e = KL.el(h); if (e) e.click(); },
  kl_dom_input: function (h) { const e = KL.el(h); if (e) e.dispatchEvent(new Event('input', { bubbles: true })); },
  kl_dom_focus: function (h) { const e = KL.el(h); if (e && e.focus) e.focus({ preventScroll: true }); },
  kl_dom_scroll_into_view: function (h) { const e = KL.el(h); if (e) e.scrollIntoView({ block: 'nearest', inline: 'nearest' }); },
  kl_dom_force_layout: function (h) { const e = KL.el(h); if (e) void e.offsetWidth; },
  kl_dom_rect: function (h, out) {
    const e = KL.el(h);
    const r = e ? e.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 };
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
  },
  kl_dom_match_media: function (p) { return window.matchMedia && window.matchMedia(KL.str(p)).matches ? 1 : 0; },
  kl_dom_fullscreen: function (h) {
    const e = KL.el(h);
    try {
      const r = e && e.requestFullscreen ? e.requestFullscreen() : null;
      if (r && r.catch) r.catch(() => {});
    } catch (err) { /* refused: the page stays as it is */ }
  },
  kl_dom_exit_fullscreen: function () {
    try {
      const r = document.fullscreenElement && document.exitFullscreen ? document.exitFullscreen() : null;
      if (r && r.catch) r.catch(() => {});
    } catch (err) { /* nothing to leave */ }
  },

  // ---- window ----
  kl_window_metric: function (which) {
    const vv = window.visualViewport;
    switch (which) {
      case 0: return window.innerWidth;
      case 1: return window.innerHeight;
      case 2: return window.devicePixelRatio || 1;
      case 3: return vv ? 1 : 0;
      case 4: return vv ? vv.width : 0;
      case 5: return vv ? vv.height : 0;
      case 6: return document.hidden ? 1 : 0;
      case 7: return ('ontouchstart' in window) || (navigator.maxTouchPoints || 0) > 0 ? 1 : 0;
      case 8: return document.fullscreenElement ? 1 : 0;
      case 9: return typeof window.__KESTRALUME_HOST__ === 'object' && window.__KESTRALUME_HOST__ !== null ? 1 : 0;
    }
    return 0;
  },
  kl_window_location: function (which) { return KL.out(which === 0 ? window.location.search : window.location.hostname); },
  kl_window_navigate: function (p) { window.location.href = KL.str(p); },
  kl_window_custom_event: function (typePtr, detailPtr) {
    let detail = null;
    try { detail = JSON.parse(KL.str(detailPtr)); } catch (e) { detail = null; }
    window.dispatchEvent(new CustomEvent(KL.str(typePtr), { detail }));
  },

  // ---- storage: failures come back as 0, never as exceptions ----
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

  // ---- clock, timers, random ----
  kl_now: function () { return performance.now(); },
  kl_epoch_ms: function () { return Date.now(); },
  kl_math_random: function () { return Math.random(); },
  kl_timer_start: function (id, ms, repeat) {
    const js = repeat ? setInterval(() => _kl_fire_timer(id), ms) : setTimeout(() => _kl_fire_timer(id), ms);
    KL.timers.set(id, [js, repeat]);
  },
  kl_timer_stop: function (id) {
    const t = KL.timers.get(id);
    if (!t) return;
    if (t[1] === 1) clearInterval(t[0]);
    else if (t[1] === 2) cancelAnimationFrame(t[0]);
    else clearTimeout(t[0]);
    KL.timers.delete(id);
  },
  kl_timer_done: function (id) { KL.timers.delete(id); },
  kl_frame_request: function (id) {
    KL.timers.set(id, [requestAnimationFrame((ts) => { KL.timers.delete(id); _kl_fire_frame(id, ts); }), 2]);
  },

  // ---- gamepads ----
  kl_gamepads_poll: function () {
    const out = [];
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const p of pads) {
      if (!p) continue;
      out.push({
        index: p.index,
        connected: p.connected,
        id: p.id,
        mapping: p.mapping,
        axes: Array.from(p.axes),
        buttons: Array.from(p.buttons, (b) => [b.pressed ? 1 : 0, b.value]),
      });
    }
    return KL.out(JSON.stringify(out));
  },

  // ---- HTTP ----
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
