#pragma once
// A running game on the fakes for the objective kinds: a run started on the chosen floor, the
// player moved by hand, the run random source scripted or seeded, the toast and the bus read
// back. The objective under test is built directly and stepped by the test.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "support/FakeCanvas.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace objtest {

class ObjectiveFixture : public ::testing::Test {
 protected:
  ObjectiveFixture() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    game = std::make_unique<frame::GameManager>(platform.dom.getElementById("game"));
    game->startRun("gunner", "p", "magnet");
  }

  // Builds floors until the run stands on `floor`, then clears the floor's enemies and puts
  // the player back on the arena's centre.
  void toFloor(int floor) {
    while (probe::run(*game).floor < floor) game->nextFloor();
    probe::enemies(*game).clear();
    movePlayer({0, 0});
  }

  void movePlayer(core::Vec2 p) {
    probe::player(*game).x = p.x;
    probe::player(*game).y = p.y;
  }
  core::Vec2 playerAt() const { return {probe::player(*game).x, probe::player(*game).y}; }

  // The run source plays these values in order, then again from the first.
  void scriptDraws(std::vector<double> values) {
    core::setRunRandom(
        [values = std::move(values), i = std::size_t(0)]() mutable { return values[i++ % values.size()]; });
  }
  // A small seeded generator, for placements that must satisfy their rules.
  void seedDraws(std::uint32_t seed) {
    core::setRunRandom([state = seed]() mutable {
      state = state * 1664525u + 1013904223u;
      return double(state >> 8) / double(1u << 24);
    });
  }
  // These values first, then the seeded generator.
  void scriptThenSeed(std::vector<double> first, std::uint32_t seed) {
    core::setRunRandom([first = std::move(first), i = std::size_t(0), state = seed]() mutable {
      if (i < first.size()) return first[i++];
      state = state * 1664525u + 1013904223u;
      return double(state >> 8) / double(1u << 24);
    });
  }
  // Counts the run draws from now on.
  int* countDraws() {
    auto count = std::make_shared<int>(0);
    drawCount_ = count;
    core::setDrawObserver([count](const char*) { ++*count; });
    return count.get();
  }

  // The toast's text, then cleared so that the next toast can be told from this one.
  std::string takeToast() {
    const std::string text = platform.dom.allText(probe::ui(*game)->toasts.toast);
    platform.dom.setTextContent(probe::ui(*game)->toasts.toast, "");
    return text;
  }

  // Counts every emission of an event type from now on.
  template <class E>
  std::shared_ptr<std::vector<E>> record() {
    auto list = std::make_shared<std::vector<E>>();
    core::events.on<E>([list](const E& e) { list->push_back(e); });
    return list;
  }

  // Calls recorded on the main canvas by `paint` alone.
  std::vector<fakes::CanvasCall> drawnBy(const std::function<void(platform::Canvas2D&)>& paint) {
    platform.canvas.flush();
    paint(probe::ctx(*game));
    return platform.canvas.pending();
  }
  static int countText(const std::vector<fakes::CanvasCall>& calls, const std::string& text) {
    int n = 0;
    for (const auto& c : calls)
      if (c.name == "fillText" && c.text == text) ++n;
    return n;
  }

  ~ObjectiveFixture() override { core::setDrawObserver(); }

  fakes::FakePlatform platform;
  std::unique_ptr<frame::GameManager> game;

 private:
  std::shared_ptr<int> drawCount_;
};

inline double distance(core::Vec2 a, core::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A real frame time scaled by the world's time scale, as the game object hands it over.
struct Clock {
  double frame;
  double timeScale;
  double dt() const { return frame * timeScale; }
};

}  // namespace objtest
