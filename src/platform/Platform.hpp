#pragma once
// Everything the game may use of the browser, handed over once at start.
#include "platform/AudioGraph.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/Clock.hpp"
#include "platform/Dom.hpp"
#include "platform/Gamepads.hpp"
#include "platform/Http.hpp"
#include "platform/Media.hpp"
#include "platform/Random.hpp"
#include "platform/Storage.hpp"
#include "platform/Timers.hpp"
#include "platform/Window.hpp"

namespace platform {

struct Platform {
  CanvasBackend& canvas;
  Dom& dom;
  Window& window;
  Storage& storage;
  Clock& clock;
  Timers& timers;
  Gamepads& gamepads;
  Http& http;
  Random& random;
  AudioGraph& audio;
  Media& media;
};

// The one bundle of the page, installed by the entry before anything else for its own hooks,
// and by the tests' fakes. The game never reads it: each component is handed the services it
// needs when it is built.
void install(Platform* platform);
Platform& current();
bool installed();

}  // namespace platform
