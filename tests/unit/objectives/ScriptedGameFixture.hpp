#pragma once
// A game object on its first floor with a scripted run source: each test lists the numbers
// the run's draws take, and reads back how many were made.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace objtest {

class ScriptedGameFixture {
 public:
  ScriptedGameFixture() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    platform.canvas.keepFrames = 0;
    game = std::make_unique<frame::GameManager>(platform.dom.getElementById("game"));
    game->startRun("gunner", "p", "magnet");
    // Nothing of the floor's own enemies or weapons moves the tests' numbers.
    probe::weapons(*game).clear();
    probe::enemies(*game).clear();
  }
  ~ScriptedGameFixture() { core::setRunRandom(); }

  // The run's draws take these numbers in turn, then `rest` for ever.
  void script(std::vector<double> values, double rest = 0.5) {
    scripted = std::move(values);
    draws = 0;
    core::setRunRandom([this, rest] {
      const std::size_t i = draws++;
      return i < scripted.size() ? scripted[i] : rest;
    });
  }

  fakes::FakePlatform platform;
  std::unique_ptr<frame::GameManager> game;
  std::vector<double> scripted;
  std::size_t draws = 0;
};

}  // namespace objtest
