// A test-only module for the page benchmark: the native frame benchmark's own fixture
// (bench/HeavyGame, the heavy scene on the in-memory platform) built to WebAssembly, so that
// the page times exactly the code that the native benchmark times, with the page's clock
// (5 us once the page is cross-origin isolated). The game on the page's own platform is
// bench.cpp's; the difference between the two is what the page's document and canvases add.
#include <memory>
#include <string>

#include <emscripten.h>

#include "bench/HeavyGame.hpp"

namespace {
std::string markup;
std::unique_ptr<bench::HeavyGame> theGame;
}  // namespace

// The page's index.html, which the interface binds to; before the first stage.
extern "C" void work_markup(const char* html) { markup = html; }

extern "C" void work_stage(int enemies, int shots, int particles, int texts) {
  // one in-memory platform at a time: it installs itself as the current one
  theGame.reset();
  theGame = std::make_unique<bench::HeavyGame>(markup, bench::SceneCounts{enemies, shots, particles, texts});
}

// One running update; answers its own time in milliseconds.
extern "C" double work_update() {
  const double t0 = emscripten_get_now();
  theGame->update();
  return emscripten_get_now() - t0;
}

extern "C" void work_top_up() { theGame->topUp(); }

// One recorded frame; answers its own time in milliseconds.
extern "C" double work_record() {
  const double t0 = emscripten_get_now();
  theGame->record();
  return emscripten_get_now() - t0;
}

int main() { return 0; }
