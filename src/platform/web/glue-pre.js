// Helpers shared by the glue functions: handles for elements, strings in and out of the
// module's memory, and the encoding of page events for C++.
var KL = {
  canvases: [],
  ctxs: [],
  gradients: [],
  elements: [null],
  handles: new Map(),
  listeners: new Map(),
  timers: new Map(),
  queryResults: [],
  measureCtx: null,
  decoder: new TextDecoder(),
  // A string for C++: malloc'ed UTF-8 that the caller frees, 0 for none.
  out: function (s) {
    if (s === null || s === undefined) return 0;
    s = String(s);
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },
  str: function (p) {
    return UTF8ToString(p);
  },
  handle: function (el) {
    if (!el) return 0;
    let h = KL.handles.get(el);
    if (h === undefined) {
      h = KL.elements.length;
      KL.elements.push(el);
      KL.handles.set(el, h);
    }
    return h;
  },
  el: function (h) {
    return KL.elements[h] || null;
  },
  // Window-level targets: window, document, visual viewport.
  eventTarget: function (h, type) {
    if (h > 0) return [KL.el(h), type];
    if (type === 'visualviewport:resize') return [window.visualViewport || null, 'resize'];
    if (type === 'visibilitychange' || type === 'fullscreenchange') return [document, type];
    return [window, type];
  },
  touches: function (list) {
    const out = [];
    if (list) for (let i = 0; i < list.length; i++) out.push([list[i].identifier, list[i].clientX, list[i].clientY]);
    return out;
  },
  encodeEvent: function (ev) {
    const e = { type: ev.type, target: ev.target instanceof Element ? KL.handle(ev.target) : 0 };
    if (ev.code !== undefined) {
      e.code = ev.code;
      e.key = ev.key;
      e.repeat = !!ev.repeat;
    }
    if (ev.ctrlKey !== undefined) {
      e.ctrl = ev.ctrlKey;
      e.shift = ev.shiftKey;
      e.alt = ev.altKey;
      e.meta = ev.metaKey;
    }
    if (ev.clientX !== undefined) {
      e.x = ev.clientX;
      e.y = ev.clientY;
      e.button = ev.button || 0;
    }
    if (ev.pointerId !== undefined) {
      e.pointerId = ev.pointerId;
      e.pointerType = ev.pointerType;
    }
    if (ev.touches !== undefined) {
      e.touches = KL.touches(ev.touches);
      e.changed = KL.touches(ev.changedTouches);
    }
    if (ev instanceof CustomEvent) e.detail = JSON.stringify(ev.detail === undefined ? null : ev.detail);
    return JSON.stringify(e);
  },
  dispatch: function (id, ev) {
    const p = KL.out(KL.encodeEvent(ev));
    const flags = _kl_dispatch_event(id, p);
    _free(p);
    if (flags & 1) ev.preventDefault();
    if (flags & 2) ev.stopPropagation();
  },
};
