// Helpers shared by the browser libraries in this folder: element handles and strings in and
// out of the module's memory. Each library keeps its own state beside its functions.
var KL = {
  elements: [null],
  handles: new Map(),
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
  // Texts that may hold any character, NUL included, cross with their length: out as
  // malloc'ed [u32 length][UTF-8 bytes], in as a pointer and a byte count. The encoder turns
  // a lone surrogate into U+FFFD, as the page's own text handling shows it.
  encoder: new TextEncoder(),
  decoder: new TextDecoder(),
  outSized: function (s) {
    if (s === null || s === undefined) return 0;
    const bytes = KL.encoder.encode(String(s));
    const p = _malloc(bytes.length + 4);
    HEAPU32[p >> 2] = bytes.length;
    HEAPU8.set(bytes, p + 4);
    return p;
  },
  strSized: function (p, n) {
    return KL.decoder.decode(HEAPU8.subarray(p, p + n));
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
};
