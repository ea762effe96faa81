#pragma once
// An objective kind on the fake floor: the floor built for the chosen number, the player moved
// by hand, the run random source scripted or seeded, the bus and the main canvas read back.
// No game object and no page.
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
  ~FakeFloorFixture() override { core::setRunRandom(); }

  // A fresh floor numbered `number`, the player on its centre.
  fakes::FakeFloorContext& onFloor(int number) {
    floor_ = std::make_unique<fakes::FakeFloorContext>(number);
    return *floor_;
  }
  fakes::FakeFloorContext& floor() { return *floor_; }

  void movePlayer(core::Vec2 p) { floor_->thePlayer.at = p; }

  // These values first, then a small seeded generator, for placements that must satisfy their
  // rules.
  static void scriptThenSeed(std::vector<double> first, std::uint32_t seed) {
    core::setRunRandom([first = std::move(first), i = std::size_t(0), state = seed]() mutable {
      if (i < first.size()) return first[i++];
      state = state * 1664525u + 1013904223u;
      return double(state >> 8) / double(1u << 24);
    });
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

 private:
  std::unique_ptr<fakes::FakeFloorContext> floor_;
};

}  // namespace objtest
