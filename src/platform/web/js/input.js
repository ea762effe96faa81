// Input coming into C++: page events, encoded as JSON for the exported kl_dispatch_event
// (whose answer asks to prevent the default or stop propagation), and gamepads by polling.
mergeInto(LibraryManager.library, {
  $KLInput: {
    // C++ listener id -> [target, type, fn, options], to remove it again.
    listeners: null,
    // Window-level events: the visual viewport's and the document's own go to them.
    windowTarget: function (type) {
      if (type === 'visualviewport:resize') return [window.visualViewport || null, 'resize'];
      if (type === 'visibilitychange' || type === 'fullscreenchange' || type === 'fullscreenerror') return [document, type];
      return [window, type];
    },
    listen: function (target, type, id, passive, capture) {
      if (!target) return;
      const fn = (ev) => KLInput.dispatch(id, ev);
      const opts = { passive: !!passive, capture: !!capture };
      target.addEventListener(type, fn, opts);
      KLInput.listeners.set(id, [target, type, fn, opts]);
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
        const t = ev.target;
        e.textEntry = !!t && (t.isContentEditable || t.tagName === 'TEXTAREA' ||
          (t.tagName === 'INPUT' && !/^(button|checkbox|radio|range|submit|reset|color|file|image)$/i.test(t.type || '')));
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
        e.touches = KLInput.touches(ev.touches);
        e.changed = KLInput.touches(ev.changedTouches);
      }
      if (ev instanceof CustomEvent) e.detail = JSON.stringify(ev.detail === undefined ? null : ev.detail);
      return JSON.stringify(e);
    },
    dispatch: function (id, ev) {
      const p = KL.out(KLInput.encodeEvent(ev));
      const flags = _kl_dispatch_event(id, p);
      _free(p);
      if (flags & 1) ev.preventDefault();
      if (flags & 2) ev.stopPropagation();
    },
  },
  $KLInput__postset: 'KLInput.listeners = new Map();',

  // An element's events; handle 0 listens on the window like kl_event_listen_window.
  kl_event_listen__deps: ['$KLInput'],
  kl_event_listen: function (h, typePtr, id, passive, capture) {
    const type = KL.str(typePtr);
    const [target, t] = h > 0 ? [KL.el(h), type] : KLInput.windowTarget(type);
    KLInput.listen(target, t, id, passive, capture);
  },
  kl_event_listen_window__deps: ['$KLInput'],
  kl_event_listen_window: function (typePtr, id, passive, capture) {
    const [target, type] = KLInput.windowTarget(KL.str(typePtr));
    KLInput.listen(target, type, id, passive, capture);
  },
  kl_event_unlisten__deps: ['$KLInput'],
  kl_event_unlisten: function (id) {
    const l = KLInput.listeners.get(id);
    if (l) { l[0].removeEventListener(l[1], l[2], l[3]); KLInput.listeners.delete(id); }
  },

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
});
