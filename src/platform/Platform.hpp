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

// The module-level services (settings, random source, ...) reach the platform through the
// one installed bundle. The entry installs it before anything else; tests install fakes.
void install(Platform* platform);
Platform& current();
bool installed();

}  // namespace platform
