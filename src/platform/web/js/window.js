// The window: its size and pixel ratio, the visual viewport, what kind of device and host the
// page runs on, its address, and custom events for the page's own scripts.
mergeInto(LibraryManager.library, {
  kl_window_inner_width: function () { return window.innerWidth; },
  kl_window_inner_height: function () { return window.innerHeight; },
  kl_window_device_pixel_ratio: function () { return window.devicePixelRatio || 1; },
  // Writes width and height; 0 when the browser has no visual viewport.
  kl_window_has_visual_viewport: function () { return window.visualViewport ? 1 : 0; },
  kl_window_document_hidden: function () { return document.hidden ? 1 : 0; },
  kl_window_has_touch: function () { return ('ontouchstart' in window) || (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; },
  kl_window_inside_desktop_host: function () {
    return typeof window.__KESTRALUME_HOST__ === 'object' && window.__KESTRALUME_HOST__ !== null ? 1 : 0;
  },
  kl_window_location_search: function () { return KL.out(window.location.search); },
  kl_window_location_hostname: function () { return KL.out(window.location.hostname); },
  kl_window_location_protocol: function () { return KL.out(window.location.protocol); },
  kl_window_navigate: function (p) { window.location.href = KL.str(p); },
  kl_window_custom_event: function (typePtr, detailPtr) {
    let detail;
    try { detail = JSON.parse(KL.str(detailPtr)); } catch (e) { detail = null; }
    window.dispatchEvent(new CustomEvent(KL.str(typePtr), { detail }));
  },
});
