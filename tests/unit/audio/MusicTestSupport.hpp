#pragma once
// A music player on the fakes, with a run random source that records its draws.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/MusicManager.hpp"
#include "core/RunRandom.hpp"
#include "support/FakePlatform.hpp"

namespace audiotest {

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::setRunRandom([this] {
      draws.push_back(nextDraw);
      return nextDraw;
    });
  }
  audio::MusicManager& music() {
    if (!music_) music_ = std::make_unique<audio::MusicManager>(fp.bundle);
    return *music_;
  }
  void gesture() { fp.window.key("keydown", "KeyA", "a"); }
  platform::MediaId media(const std::string& key) { return music().track(key)->audio; }
  fakes::FakeMedia::Element& element(const std::string& key) { return fp.media.elements.at(media(key)); }
  // Lets the fader run until every volume settles.
  void settle() { fp.timers.advance(3000); }

  fakes::FakePlatform fp;
  std::vector<double> draws;
  double nextDraw = 0;

 private:
  std::unique_ptr<audio::MusicManager> music_;
};

}  // namespace audiotest
