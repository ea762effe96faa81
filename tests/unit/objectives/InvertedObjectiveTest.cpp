// Inverted controls: on from construction, off in the very frame of completion or when the
// objective is replaced; the hold duration by floor on world time, and the status.
#include <vector>

#include <gtest/gtest.h>

#include "objectives/InvertedObjective.hpp"
#include "objectives/TimedObjective.hpp"
#include "support/FakeFloorContext.hpp"
#include "support/FakePlatform.hpp"

namespace {

using objectives::InvertedObjective;

// A real frame time scaled by the world's time scale, as the floor hands it over.
struct Clock {
  double frame;
  double timeScale;
  double dt() const { return frame * timeScale; }
};

class InvertedObjectiveTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;  // the objective reads its texts
  fakes::FakeFloorContext floor{2};
};

TEST_F(InvertedObjectiveTest, HoldDurationByFloor) {
  struct Case {
    int floor;
    double duration;
  };
  for (const Case c : {Case{1, 78}, Case{2, 80}, Case{8, 92}, Case{9, 94}, Case{30, 94}})
    EXPECT_EQ(objectives::holdDurationFor(c.floor), c.duration) << "floor " << c.floor;
}

TEST_F(InvertedObjectiveTest, TimelinesOnWorldTime) {
  struct Case {
    int floor;
    Clock clock;
    int frames;
    bool completed;
  };
  const std::vector<Case> cases = {
      {2, {0.5, 1}, 159, false},    {2, {0.5, 1}, 160, true},    {8, {0.5, 1}, 183, false},
      {8, {0.5, 1}, 184, true},     {2, {0.5, 0.4}, 398, false}, {2, {0.5, 0.4}, 401, true},
      {10, {0.5, 0.4}, 468, false}, {10, {0.5, 0.4}, 471, true},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    fakes::FakeFloorContext floor(cases[n].floor);
    InvertedObjective obj(floor, cases[n].floor);
    EXPECT_TRUE(floor.controlsInverted) << "case " << n;
    for (int i = 0; i < cases[n].frames; ++i) obj.update(cases[n].clock.dt());
    EXPECT_EQ(obj.completed, cases[n].completed) << "case " << n;
    // back to normal in the very frame the objective completes
    EXPECT_EQ(floor.controlsInverted, !cases[n].completed) << "case " << n;
  }
}

TEST_F(InvertedObjectiveTest, AReplacedObjectiveTurnsTheControlsBack) {
  InvertedObjective obj(floor, 2);
  obj.update(10);
  ASSERT_TRUE(floor.controlsInverted);
  obj.dispose();
  EXPECT_FALSE(floor.controlsInverted);
}

TEST_F(InvertedObjectiveTest, OnceCompletedItLeavesTheControlsAlone) {
  InvertedObjective obj(floor, 2);
  obj.update(80);
  ASSERT_TRUE(obj.completed);
  floor.controlsInverted = true;  // set again by something else
  obj.update(1);
  EXPECT_TRUE(floor.controlsInverted);
  EXPECT_EQ(obj.t, 80);
}

TEST_F(InvertedObjectiveTest, StatusHoldsTheTimeLeftInTheDangerStyle) {
  InvertedObjective obj(floor, 2);
  EXPECT_EQ(obj.intro, "Commandes inversées");
  auto s = obj.hudStatus();
  EXPECT_EQ(s.title, "Survivre aux commandes inversées");
  EXPECT_EQ(s.detail, "1:20 à tenir");
  EXPECT_TRUE(s.danger);
  obj.update(20.5);
  s = obj.hudStatus();
  EXPECT_EQ(s.detail, "1:00 à tenir");
  EXPECT_NEAR(*s.progress, 20.5 / 80, 1e-12);
}

}  // namespace
