/*
 * Builds the browser's implementation of each platform interface once and hands them out as one
 * bundle.
 */
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

platform::Platform& webPlatform() {
  // Binds the canvas element with id "game", which must be in the page by the first call.
  static WebCanvasBackend canvas("game");
  static WebDom dom;
  static WebWindow window;
  static WebStorage storage;
  static WebClock clock;
  static WebTimers timers;
  static WebGamepads gamepads;
  static WebHttp http;
  static WebRandom random;
  static WebAudioGraph audio;
  static WebMedia media;
  static platform::Platform bundle{canvas, dom, window, storage, clock, timers, gamepads, http, random, audio, media};
  return bundle;
}

}  // namespace webplatform
