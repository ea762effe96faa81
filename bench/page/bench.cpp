// A test-only module for the page benchmark: the real page with the game object built as the
// page builds it, and entries that stage the heavy scene and run its update, its recording and
// its replay separately. Each entry times its own work with the page's clock (performance.now(),
// fine-grained once the page is cross-origin isolated) around exactly the calls that the native
// benchmark times, and answers the milliseconds: the driver's own clock would count the call
// into the module and the staging around the work as well.
#include <cmath>
#include <cstdint>
#include <string>

#include <emscripten.h>
#include <unistd.h>

#include "bench/HeavyScene.hpp"
#include "frame/GameManager.hpp"
#include "platform/CopyCharge.hpp"
#include "platform/web/WebPlatform.hpp"
#include "tests/support/GameProbe.hpp"

namespace {
frame::GameManager* theGame = nullptr;
bench::SceneCounts counts;

// The game's own loop draws nothing in the menu state; the entries below step the game
// themselves, so the loop never draws a frame twice.
struct Running {
  Running() { probe::setStateWithoutScreens(*theGame, frame::GameState::Running); }
  ~Running() { probe::setStateWithoutScreens(*theGame, frame::GameState::Menu); }
};
}  // namespace

extern "C" void bench_stage(int enemies, int shots, int particles, int texts) {
  counts = {enemies, shots, particles, texts};
  bench::stageHeavyScene(*theGame, counts);
  probe::setStateWithoutScreens(*theGame, frame::GameState::Menu);
}

extern "C" void bench_top_up(int frame) {
  if (frame % bench::SCENE_CYCLE == 0) bench::stageHeavyScene(*theGame, counts);
  else bench::topUpHeavyScene(*theGame, counts);
  probe::setStateWithoutScreens(*theGame, frame::GameState::Menu);
}

// Moves the player and the camera, so that a still picture can show the arena's edge.
extern "C" void bench_view(double x, double y) {
  probe::player(*theGame).x = x;
  probe::player(*theGame).y = y;
  probe::camera(*theGame).snapTo(x, y);
}

// How the layers are copied: 0 by their painted parts, 1 whole, 2 the stretched ones by their
// parts and the others whole, -1 as the engine is charged.
extern "C" void bench_copies(int mode) {
  static const platform::CopyCharge engine = platform::pageCopyCharge();
  platform::pageCopyCharge() = mode < 0    ? engine
                               : mode == 2 ? platform::CopyCharge::StretchByPixels
                               : mode != 0 ? platform::CopyCharge::ByCall
                                           : platform::CopyCharge::ByPixels;
}

extern "C" void bench_look(int glows, int bloom) {
  probe::renderer(*theGame).look.glows = glows != 0;
  probe::renderer(*theGame).look.bloom = bloom != 0;
}

// One running update; answers its own time in milliseconds.
extern "C" double bench_update(double dt) {
  Running running;
  const double t0 = emscripten_get_now();
  probe::update(*theGame, dt);
  return emscripten_get_now() - t0;
}

// Records the frame into the command buffer without handing it to the page, with the beat and
// the attack that the native benchmark draws with; answers its own time in milliseconds.
extern "C" double bench_record(double t) {
  Running running;
  probe::pulse(*theGame) = 0.5;
  probe::impact(*theGame) = 0.3;
  const double t0 = emscripten_get_now();
  probe::render(*theGame, t);
  return emscripten_get_now() - t0;
}

// Hands the recorded frame to the page, which draws it on the canvases; answers its time.
extern "C" double bench_replay() {
  const double t0 = emscripten_get_now();
  probe::ctx(*theGame).flush();
  return emscripten_get_now() - t0;
}

// Drops the recorded frame without drawing it, as the native benchmark's recording does.
extern "C" void bench_discard() { platform::current().canvas.buffer().discard(); }

// The canvas calls of the last frame replayed or dropped.
extern "C" double bench_calls() { return static_cast<double>(platform::current().canvas.buffer().lastFrameCalls()); }

// The top of the module's heap: what the WebAssembly memory holds in use.
extern "C" double bench_heap_top() { return static_cast<double>(reinterpret_cast<std::uintptr_t>(sbrk(0))); }

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p, p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
