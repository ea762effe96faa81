#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "support/FakePlatform.hpp"

namespace {

class RhythmClockTest : public ::testing::Test {
 protected:
  void at(double seconds) { platform.clock.nowMs = seconds * 1000; }
  fakes::FakePlatform platform;
  // Nothing plays: the page's clock at the default tempo.
  audio::RhythmClock rhythm{platform.clock};
  const double beat = 60.0 / 128;
};

TEST_F(RhythmClockTest, BeatAndBarWindowsOnThePageClock) {
  struct Case {
    double t;
    bool onBeat, downbeat;
  };
  const Case cases[] = {
      {0, true, true},
      {3 * beat + 0.09, true, false},
      {3 * beat + 0.091, false, false},
      {4 * beat - 0.05, true, true},
      {4 * beat + 0.0905, false, false},
      {2.5 * beat, false, false},
  };
  for (const auto& c : cases) {
    at(c.t);
    EXPECT_EQ(rhythm.isOnBeat(), c.onBeat) << c.t;
    EXPECT_EQ(rhythm.isDownbeat(), c.downbeat) << c.t;
  }
  EXPECT_EQ(rhythm.bpm(), 128);
}

TEST_F(RhythmClockTest, TimeToTheComingBeats) {
  at(10 * beat);
  EXPECT_NEAR(rhythm.timeToNextBeatBoundary(2), 2 * beat, 1e-9);
  at(10 * beat + 0.001);
  EXPECT_NEAR(rhythm.timeToNextBeatBoundary(2), 2 * beat - 0.001, 1e-6);
  EXPECT_NEAR(rhythm.timeToNextBeatBoundary(), beat - 0.001, 1e-6);
}

TEST_F(RhythmClockTest, OnBeatStrikesBuildTheComboAndAnOffBeatOneResetsIt) {
  std::vector<int> announced;
  core::events.on<core::ev::RhythmCombo>([&](const core::ev::RhythmCombo& e) { announced.push_back(e.combo); });
  EXPECT_DOUBLE_EQ(rhythm.comboMultiplier(), 1.2);
  at(beat * 8);
  std::vector<double> values;
  values.reserve(16);
  for (int i = 0; i < 16; ++i) values.push_back(rhythm.damageMultiplier());
  EXPECT_DOUBLE_EQ(values[0], 1.22);
  EXPECT_DOUBLE_EQ(values[4], 1.30);
  EXPECT_DOUBLE_EQ(values[9], 1.40);
  EXPECT_DOUBLE_EQ(values[14], 1.5);
  EXPECT_DOUBLE_EQ(values[15], 1.5);
  EXPECT_EQ(announced, (std::vector<int>{5, 10, 15}));
  at(beat * 8.5);
  EXPECT_EQ(rhythm.damageMultiplier(), 1);
  EXPECT_EQ(rhythm.combo, 0);
  EXPECT_EQ(rhythm.bestCombo, 16);
  at(beat * 9);
  rhythm.damageMultiplier();
  rhythm.resetCombo();
  EXPECT_EQ(rhythm.combo, 0);
  EXPECT_EQ(rhythm.bestCombo, 16);
  rhythm.resetRun();
  EXPECT_EQ(rhythm.bestCombo, 0);
}

}  // namespace
