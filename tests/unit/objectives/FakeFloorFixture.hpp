#pragma once
// An objective kind on the fake floor: the floor built for the chosen number, the player moved
// by hand, the run random source scripted, seeded and counted, the toasts, the bus and the main
// canvas read back. No game object and no page.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/RunRandom.hpp"
#include "support/FakeCanvas.hpp"
#include "support/FakeFloorContext.hpp"
#include "support/FakePlatform.hpp"

namespace objtest {

class FakeFloorFixture : public ::testing::Test {
 protected:
  ~FakeFloorFixture() override {
    core::setRunRandom();
    core::setDrawObserver();
  }

  // A fresh floor numbered `number`, the player on its centre.
  fakes::FakeFloorContext& onFloor(int number) {
    floor_ = std::make_unique<fakes::FakeFloorContext>(number);
    toastsRead_ = 0;
    return *floor_;
  }
  fakes::FakeFloorContext& floor() { return *floor_; }
  fakes::FakePlayer& player() { return floor_->thePlayer; }

  void movePlayer(core::Vec2 p) { floor_->thePlayer.at = p; }

  // The run's draws take these numbers in turn, then `rest` for ever, counted in `draws`.
  void script(std::vector<double> values, double rest = 0.5) {
    draws = 0;
    core::setRunRandom([this, values = std::move(values), rest] {
      const std::size_t i = draws++;
      return i < values.size() ? values[i] : rest;
    });
  }
  // The run source plays these values in order, then again from the first.
  static void scriptDraws(std::vector<double> values) {
    core::setRunRandom(
        [values = std::move(values), i = std::size_t(0)]() mutable { return values[i++ % values.size()]; });
  }
  // A small seeded generator, for placements that must satisfy their rules.
  static void seedDraws(std::uint32_t seed) { scriptThenSeed({}, seed); }
  // These values first, then the seeded generator.
  static void scriptThenSeed(std::vector<double> first, std::uint32_t seed) {
    core::setRunRandom([first = std::move(first), i = std::size_t(0), state = seed]() mutable {
      if (i < first.size()) return first[i++];
      state = state * 1664525u + 1013904223u;
      return double(state >> 8) / double(1u << 24);
    });
  }
  // Counts the run draws from now on.
  int* countDraws() {
    drawCount_ = std::make_shared<int>(0);
    core::setDrawObserver([count = drawCount_](const char*) { ++*count; });
    return drawCount_.get();
  }

  // The texts of the toasts asked for since the last call, one a line; empty for none.
  std::string takeToast() {
    std::string text;
    for (; toastsRead_ < floor_->toasts.size(); ++toastsRead_) {
      if (!text.empty()) text += "\n";
      text += floor_->toasts[toastsRead_].text;
    }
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
    paint(platform.canvas.mainCanvas());
    return platform.canvas.pending();
  }
  static int countText(const std::vector<fakes::CanvasCall>& calls, const std::string& text) {
    int n = 0;
    for (const auto& c : calls)
      if (c.name == "fillText" && c.text == text) ++n;
    return n;
  }

  fakes::FakePlatform platform;  // the objectives read the clock and their texts
  std::size_t draws = 0;

 private:
  std::unique_ptr<fakes::FakeFloorContext> floor_;
  std::size_t toastsRead_ = 0;
  std::shared_ptr<int> drawCount_;
};

inline double distance(core::Vec2 a, core::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A real frame time scaled by the world's time scale, as the floor hands it over.
struct Clock {
  double frame;
  double timeScale;
  double dt() const { return frame * timeScale; }
};

}  // namespace objtest
