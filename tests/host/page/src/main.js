// Checks what the game relies on inside the desktop host and paints one band per check.
import { mark } from "./marks.js";

mark("module", "pass");

const bridge = window.__KESTRALUME_HOST__;
mark("bridge", window.bridgeAtStart && Object.isFrozen(bridge) &&
  bridge.identifier === "com.kestralume.demo" && bridge.name === "KESTRALUME" ? "pass" : "fail");

const styled = getComputedStyle(document.documentElement).getPropertyValue("--fixture").trim();
mark("style", styled === "loaded" ? "pass" : "fail");

async function checkWasm() {
  // Streaming compilation accepts only "application/wasm".
  await WebAssembly.compileStreaming(fetch("/src/tiny.wasm"));
}

async function checkBlob() {
  // Music reaches media elements through a Blob URL inside the host.
  const track = await fetch("/assets/music/Tone Test.mp3");
  if (track.headers.get("Content-Type") !== "audio/mpeg") throw new Error("type");
  const blob = await track.blob();
  const again = new Uint8Array(await (await fetch(URL.createObjectURL(blob))).arrayBuffer());
  if (blob.size < 16 || again.length !== blob.size || again[0] !== 0x49) throw new Error("bytes");
}

function check(id, run) {
  return run().then(() => mark(id, "pass"), () => mark(id, "fail"));
}

await Promise.all([check("wasm", checkWasm), check("blob", checkBlob)]);

// Navigation away from the host's origin and new windows are refused: the page must stay.
// (WebKit itself already stops a page from opening file URLs; "about:blank" it would allow.)
window.open("about:blank");
location.assign("about:blank");
await new Promise((resolve) => setTimeout(resolve, 1500));

// Written last, just before the probe closes the window, so the test also shows that a
// value written right before quitting survives.
try {
  if (localStorage.getItem("kl-host-check") === "kept") {
    mark("storage", "pass");
  } else {
    localStorage.setItem("kl-host-check", "kept");
    mark("storage", "fresh");
  }
} catch {
  mark("storage", "fail");
}
mark("stay", "pass");
