// The page's module entry: loads the compiled game, which starts itself on canvas "game".
import createGame from './game.js';

// The game's WebAssembly compiles as it streams in (asked for by the document's head), beside the
// menu's pictures; a server that does not say "application/wasm" gets it compiled whole.
const wasmUrl = new URL('game.wasm', import.meta.url);
const requested = window.kestralumeWasm || fetch(wasmUrl, { credentials: 'same-origin' });
delete window.kestralumeWasm;
const compiling = WebAssembly.compileStreaming(requested).catch(() =>
  fetch(wasmUrl, { credentials: 'same-origin' })
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.compile(bytes)),
);
compiling.then(() => performance.mark('kl-compiled'), () => {});

// The title menu is whole once its pictures are decoded and its fonts are in: the desktop host
// (told so by the page's "shown-when" note) keeps the page covered until then. The markup's
// and the stylesheet's pictures are decoded while the game's module compiles.
const menu = document.getElementById('menu-screen');
const decoding = new Map();
const decode = (picture) => decoding.set(picture, picture.decode().catch(() => {}));
const decodedUrls = new Set();
const decodeMenuPictures = () => {
  for (const image of menu.querySelectorAll('img')) if (image.getAttribute('src')) decode(image);
  for (const element of [menu, ...menu.querySelectorAll('*')]) {
    for (const [, url] of getComputedStyle(element).backgroundImage.matchAll(/url\("?([^")]+)"?\)/g)) {
      if (decodedUrls.has(url)) continue;
      decodedUrls.add(url);
      const picture = new Image();
      picture.src = url;
      decode(picture);
    }
  }
};
decodeMenuPictures();

let failed;
const failure = new Promise((_, reject) => {
  failed = reject;
});
const module = await Promise.race([
  createGame({
    instantiateWasm(imports, receive) {
      compiling
        .then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => {
          performance.mark('kl-instantiated');
          receive(instance);
        })
        .catch(failed);
      return {};
    },
  }),
  failure,
]);

// On the developer's own machine the game object is reachable from the console.
if (module._kl_dev_available()) {
  window.game = Object.freeze({
    get state() {
      return module.UTF8ToString(module._kl_game_state());
    },
    get floor() {
      return module._kl_game_floor();
    },
    get kills() {
      return module._kl_game_kills();
    },
    get music() {
      const text = module.UTF8ToString(module._kl_game_music());
      return text ? JSON.parse(text) : null;
    },
    get scene() {
      const text = module.UTF8ToString(module._kl_game_scene());
      return text ? JSON.parse(text) : null;
    },
    get playerX() {
      return module._kl_game_player_x();
    },
    gainXP(amount) {
      module._kl_game_gain_xp(amount);
    },
    startRun(classId, name, powerId) {
      module.ccall('kl_game_start_run', null, ['string', 'string', 'string'], [classId, name, powerId]);
    },
  });
}
window.kestralume = { ready: true, whole: false };
performance.mark('kl-module');
// the game's first frames, drawn and painted with the menu's first full picture
requestAnimationFrame(() => {
  performance.mark('kl-frame-1');
  requestAnimationFrame(() => performance.mark('kl-frame-2'));
});

// and the pictures as the game set them (the portrait, the wordmark of the player's language,
// the class cards' icons), decoded off the first full paint's way
decodeMenuPictures();
await Promise.all([
  document.fonts.ready.then(() => performance.mark('kl-fonts')),
  Promise.all(decoding.values()).then(() => performance.mark('kl-pictures')),
]);
// Whole once a frame has been drawn with them: the desktop host shows the page as soon as it is
// told, and a picture decoded but not painted yet was missing from its first sight on a busy
// machine. (A page out of sight draws no frames: it is whole a moment later all the same.)
await new Promise((painted) => {
  requestAnimationFrame(() => requestAnimationFrame(painted));
  setTimeout(painted, 500);
});
performance.mark('kl-whole');
window.kestralume.whole = true;

// Then the stylesheet's other pictures (the icon atlases of the power choice, the cards and the
// HUD): the first power choice would show without them while they load and decode. Kept
// referenced, they stay decoded.
const nested = (rules) => [...rules].flatMap((rule) => [rule, ...(rule.cssRules ? nested(rule.cssRules) : [])]);
for (const sheet of document.styleSheets) {
  let rules;
  try {
    rules = nested(sheet.cssRules);
  } catch {
    continue;  // a sheet of another origin keeps its rules to itself
  }
  for (const rule of rules) {
    if (!rule.style) continue;
    for (const [, url] of rule.cssText.matchAll(/url\("?([^")]+)"?\)/g)) {
      const absolute = new URL(url, sheet.href || document.baseURI).href;
      if (decodedUrls.has(absolute) || !/\.(png|jpe?g|webp|gif|svg)$/i.test(new URL(absolute).pathname)) continue;
      decodedUrls.add(absolute);
      const picture = new Image();
      picture.src = absolute;
      decode(picture);
    }
  }
}
