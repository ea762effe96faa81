// The document: elements by handle (see KL in pre.js), their text, attributes, classes and
// styles, and fullscreen.
mergeInto(LibraryManager.library, {
  // The last querySelectorAll, read back one handle at a time; by element, the animations
  // that each replayed class brought (kl_dom_replay_class).
  $KLDom: { queryResults: [], replays: null },
  $KLDom__postset: 'KLDom.replays = new WeakMap();',

  kl_dom_by_id: function (p) { return KL.handle(document.getElementById(KL.str(p))); },
  kl_dom_body: function () { return KL.handle(document.body); },
  kl_dom_document_element: function () { return KL.handle(document.documentElement); },
  kl_dom_create: function (p) { return KL.handle(document.createElement(KL.str(p))); },
  kl_dom_query__deps: ['$KLDom'],
  kl_dom_query: function (root, p) {
    const base = root > 0 ? KL.el(root) : document;
    KLDom.queryResults = base ? Array.from(base.querySelectorAll(KL.str(p)), (e) => KL.handle(e)) : [];
    return KLDom.queryResults.length;
  },
  kl_dom_query_get__deps: ['$KLDom'],
  kl_dom_query_get: function (i) { return KLDom.queryResults[i] || 0; },
  kl_dom_append: function (parent, child) {
    const p = KL.el(parent), c = KL.el(child);
    if (p && c) p.appendChild(c);
  },
  kl_dom_remove: function (h) { const e = KL.el(h); if (e) e.remove(); },
  kl_dom_release: function (h) {
    const e = KL.el(h);
    if (e) { KL.handles.delete(e); KL.elements[h] = null; }
  },
  kl_dom_contains: function (a, h) {
    const p = KL.el(a), e = KL.el(h);
    return p && e && p.contains(e) ? 1 : 0;
  },
  kl_dom_set_text: function (h, p) { const e = KL.el(h); if (e) e.textContent = KL.str(p); },
  kl_dom_get_text: function (h) { const e = KL.el(h); return KL.out(e ? e.textContent : ''); },
  kl_dom_set_html: function (h, p) { const e = KL.el(h); if (e) e.innerHTML = KL.str(p); },
  kl_dom_set_attr: function (h, n, v) { const e = KL.el(h); if (e) e.setAttribute(KL.str(n), KL.str(v)); },
  kl_dom_remove_attr: function (h, n) { const e = KL.el(h); if (e) e.removeAttribute(KL.str(n)); },
  kl_dom_get_attr: function (h, n) { const e = KL.el(h); return KL.out(e ? e.getAttribute(KL.str(n)) : null); },
  kl_dom_class_add: function (h, p) { const e = KL.el(h); if (e) e.classList.add(KL.str(p)); },
  kl_dom_class_remove: function (h, p) { const e = KL.el(h); if (e) e.classList.remove(KL.str(p)); },
  kl_dom_class_toggle: function (h, p, on) { const e = KL.el(h); if (e) e.classList.toggle(KL.str(p), !!on); },
  kl_dom_class_contains: function (h, p) { const e = KL.el(h); return e && e.classList.contains(KL.str(p)) ? 1 : 0; },
  kl_dom_set_style: function (h, n, v) { const e = KL.el(h); if (e) e.style.setProperty(KL.str(n), KL.str(v)); },
  kl_dom_get_value: function (h) { const e = KL.el(h); return KL.out(e && e.value !== undefined ? e.value : ''); },
  kl_dom_set_value: function (h, p) { const e = KL.el(h); if (e) e.value = KL.str(p); },
  kl_dom_set_disabled: function (h, on) { const e = KL.el(h); if (e) e.disabled = !!on; },
  kl_dom_click: function (h) { const e = KL.el(h); if (e) e.click(); },
  kl_dom_input: function (h) { const e = KL.el(h); if (e) e.dispatchEvent(new Event('input', { bubbles: true })); },
  kl_dom_focus: function (h) { const e = KL.el(h); if (e && e.focus) e.focus({ preventScroll: true }); },
  kl_dom_scroll_into_view: function (h) { const e = KL.el(h); if (e) e.scrollIntoView({ block: 'nearest', inline: 'nearest' }); },
  kl_dom_scroll_within: function (b, h) {
    const box = KL.el(b), e = KL.el(h);
    if (!box || !e) return;
    const top = box.getBoundingClientRect().top + box.clientTop, r = e.getBoundingClientRect();
    if (r.top < top) box.scrollTop -= top - r.top;
    else if (r.bottom > top + box.clientHeight) box.scrollTop += Math.min(r.top - top, r.bottom - top - box.clientHeight);
  },
  kl_dom_force_layout: function (h) { const e = KL.el(h); if (e) void e.offsetWidth; },
  // A class's animations started over without a layout: the ones it brought the last time are
  // kept and rewound (Web Animations); only when they are not known (the class was off, or its
  // animations are gone) is the class taken off and put back, with the element's style brought
  // up to date in between, which is no layout either.
  kl_dom_replay_class__deps: ['$KLDom'],
  kl_dom_replay_class: function (h, p) {
    const e = KL.el(h);
    if (!e) return;
    const name = KL.str(p);
    if (typeof e.getAnimations !== 'function') {
      e.classList.remove(name);
      void e.offsetWidth;
      e.classList.add(name);
      return;
    }
    let kept = KLDom.replays.get(e);
    if (!kept) KLDom.replays.set(e, (kept = new Map()));
    const known = kept.get(name);
    if (e.classList.contains(name) && known && known.length && known.every((a) => a.playState !== 'idle')) {
      for (const a of known) {
        a.currentTime = 0;
        a.play();
      }
      return;
    }
    e.classList.remove(name);
    const others = new Set(e.getAnimations());
    e.classList.add(name);
    kept.set(name, e.getAnimations().filter((a) => !others.has(a)));
  },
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
    // The browser reports a refused request with fullscreenerror; a missing or throwing API
    // is reported the same way, so the page hears every refusal once.
    const refused = () => document.dispatchEvent(new Event('fullscreenerror'));
    try {
      const r = e && e.requestFullscreen ? e.requestFullscreen() : null;
      if (!r) refused();
      else if (r.catch) r.catch(() => {});
    } catch (err) { refused(); }
  },
  kl_dom_exit_fullscreen: function () {
    try {
      const r = document.fullscreenElement && document.exitFullscreen ? document.exitFullscreen() : null;
      if (r && r.catch) r.catch(() => {});
    } catch (err) { /* nothing to leave */ }
  },
  kl_dom_is_fullscreen: function () { return document.fullscreenElement ? 1 : 0; },
});
