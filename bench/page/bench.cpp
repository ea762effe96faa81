// A test-only module for the page benchmark: the real page with the game object built as the
// page builds it, and entries that stage the heavy scene and run its update, its recording and
// its replay separately, so that the page's driver can time each of them.
#include <cmath>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "bench/HeavyScene.hpp"
#include "frame/GameManager.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {
frame::GameManager* theGame = nullptr;
bench::SceneCounts counts;

// The game's own loop draws nothing in the menu state; the entries below step the game
// themselves, so the loop never draws a frame twice.
struct Running {
  Running() { theGame->state = std::string(frame::State::RUNNING); }
  ~Running() { theGame->state = std::string(frame::State::MENU); }
};
}  // namespace

extern "C" void bench_stage(int enemies, int shots, int particles, int texts) {
  counts = {enemies, shots, particles, texts};
  bench::stageHeavyScene(*theGame, counts);
  theGame->state = std::string(frame::State::MENU);
}

extern "C" void bench_top_up(int frame) {
  if (frame % bench::SCENE_CYCLE == 0) bench::stageHeavyScene(*theGame, counts);
  else bench::topUpHeavyScene(*theGame, counts);
  theGame->state = std::string(frame::State::MENU);
}

// Moves the player and the camera, so that a still picture can show the arena's edge.
extern "C" void bench_view(double x, double y) {
  theGame->player->x = x;
  theGame->player->y = y;
  theGame->camera.snapTo(x, y);
}

extern "C" void bench_look(int glows, int bloom) {
  theGame->renderer.look.glows = glows != 0;
  theGame->renderer.look.bloom = bloom != 0;
}

extern "C" void bench_update(double dt) {
  Running running;
  theGame->update(dt);
}

// Records the frame into the command buffer without handing it to the page.
extern "C" void bench_record(double t) {
  Running running;
  theGame->pulse = 0.5 + 0.5 * std::sin(t * 8);
  theGame->impact = 0.3;
  theGame->render(t);
}

extern "C" void bench_replay() { theGame->ctx.flush(); }

// The top of the module's heap: what the WebAssembly memory holds in use.
extern "C" double bench_heap_top() { return static_cast<double>(reinterpret_cast<std::uintptr_t>(sbrk(0))); }

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
