#pragma once
// A run and its floors built on the fakes, without a game object: the page's markup and
// interface, the beat clock, the input and the view they are given.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "arena/Camera.hpp"
#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "frame/Floor.hpp"
#include "frame/Run.hpp"
#include "input/Input.hpp"
#include "player/Powers.hpp"
#include "support/FakePlatform.hpp"
#include "support/FakeRunHooks.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/UIManager.hpp"

namespace runfloor {

class RunFloorFixture : public ::testing::Test {
 protected:
  RunFloorFixture() {
    core::setPlatformRandom([this] { return platform.random.next(); });
  }
  ~RunFloorFixture() override { core::setPlatformRandom(nullptr); }

  std::unique_ptr<frame::Run> makeRun(std::string_view classId = "bare") {
    frame::RunState record;
    record.number = 1;
    return std::make_unique<frame::Run>(std::move(record), platform.random, rhythm, input, classId,
                                        player::POWER_POOL[0], hooks);
  }
  // The floor, also as the hooks' current one.
  std::unique_ptr<frame::Floor> makeFloor(frame::Run& run, int floor, std::optional<objectives::FloorRule> rule = {}) {
    auto made = std::make_unique<frame::Floor>(camera, ui, rhythm, platform.random, run, floor, rule);
    hooks.currentFloor = made.get();
    return made;
  }

  fakes::FakePlatform platform;
  // Loaded before the input and the interface find their elements in it.
  bool pageLoaded = (uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html")), true);
  audio::RhythmClock rhythm{platform.clock};
  input::Input input{platform.bundle, platform.dom.getElementById("game")};
  arena::Camera camera{platform.random};
  fakes::PageRecords records{platform.bundle};
  ui::UIManager ui{platform.bundle, records};
  fakes::FakeRunHooks hooks;
};

}  // namespace runfloor
