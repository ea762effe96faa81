// The boss floor's objective: the wait, the arrival it asks of the floor, the hand-over it asks
// each frame, the status over both bodies of a split boss, and the end of the fight.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeFloorFixture.hpp"
#include "audio/RhythmClock.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "objectives/BossObjective.hpp"
#include "support/BossTypeText.hpp"
#include "support/FakeFloorContext.hpp"

namespace {

using objectives::BossObjective;

class BossObjectiveTest : public objtest::FakeFloorFixture {};

TEST_F(BossObjectiveTest, TheWaitCountsDownOnItsStepsAndReportsTheArrival) {
  onFloor(3);
  BossObjective boss(floor(), 3);
  EXPECT_EQ(boss.intro, "Un boss garde cet étage");
  EXPECT_EQ(boss.kindId(), "boss");
  EXPECT_FALSE(boss.usesRealTime());
  EXPECT_FALSE(boss.isGate());
  // timeline of world steps -> delay, status detail and progress
  struct Step {
    double dt;
    double delay;
    const char* detail;
    double progress;
  };
  const std::vector<Step> steps = {{0, 80, "Arrivée dans 1:20", 0},
                                   {20, 60, "Arrivée dans 1:00", 0.25},
                                   {0.4, 59.6, "Arrivée dans 1:00", 0.255},
                                   {39.6, 20, "Arrivée dans 0:20", 0.75},
                                   {19.5, 0.5, "Arrivée dans 0:01", 1 - 0.5 / 80}};
  script({});
  for (const Step& s : steps) {
    boss.update(s.dt);
    EXPECT_NEAR(boss.delay, s.delay, 1e-9);
    const objectives::ObjectiveStatus status = boss.hudStatus();
    EXPECT_EQ(status.title, "Boss de l'étage");
    EXPECT_EQ(status.detail, s.detail);
    EXPECT_NEAR(*status.progress, s.progress, 1e-9);
    EXPECT_TRUE(status.danger);
    EXPECT_FALSE(status.countdown);
  }
  EXPECT_FALSE(boss.boss);
  EXPECT_FALSE(boss.bossType());
  EXPECT_EQ(draws, 0u);
  EXPECT_TRUE(floor().bossRequests.empty());
  EXPECT_EQ(floor().handOvers, 0);
}

TEST_F(BossObjectiveTest, TheArrivalAsksTheFloorForItsBossAndTheStatusTurnsToTheFight) {
  onFloor(3);
  BossObjective objective(floor(), 3);
  objective.update(80);
  // the floor picks the point (and makes its draw)
  ASSERT_EQ(floor().bossRequests.size(), 1u);
  EXPECT_EQ(floor().bossRequests[0].floor, 3);
  EXPECT_FALSE(floor().bossRequests[0].at);
  ASSERT_TRUE(objective.boss);
  EXPECT_EQ(objective.boss, floor().bossesBrought[0]);
  EXPECT_EQ(objective.bossType(), core::BossType::Colossus);
  EXPECT_FALSE(objective.completed);
  const objectives::ObjectiveStatus status = objective.hudStatus();
  EXPECT_EQ(status.title, "Vaincre " + objective.boss->name);
  EXPECT_EQ(status.detail, std::to_string(int(std::ceil(objective.boss->maxHp))) + " PV restants");
  EXPECT_NEAR(*status.progress, 0, 1e-12);
  EXPECT_TRUE(status.danger);
  // a quarter of its hit points left
  objective.boss->hp = objective.boss->maxHp * 0.25;
  objective.update(0.016);
  EXPECT_NEAR(*objective.hudStatus().progress, 0.75, 1e-12);
  EXPECT_EQ(objective.hudStatus().detail,
            std::to_string(int(std::ceil(objective.boss->maxHp * 0.25))) + " PV restants");
}

TEST_F(BossObjectiveTest, TwoBodiesShowTheirCombinedHitPointsAndBothMustFall) {
  onFloor(12);
  BossObjective objective(floor(), 12);
  objective.update(80);
  auto boss = std::dynamic_pointer_cast<enemies::SplitterBoss>(objective.boss);
  ASSERT_TRUE(boss);
  enemies::BossOptions halfOptions;
  halfOptions.isHalf = true;
  auto half = std::make_shared<enemies::SplitterBoss>(halfOptions, floor().beat);
  boss->hasSplit = true;
  boss->clone = half;
  boss->hp = boss->maxHp / 2;
  half->hp = boss->maxHp / 4;
  EXPECT_NEAR(objective.bossHp(), boss->maxHp * 0.75, 1e-9);
  EXPECT_NEAR(*objective.hudStatus().progress, 0.25, 1e-12);
  boss->takeDamage(boss->hp);
  objective.update(0.016);
  EXPECT_FALSE(objective.completed);
  EXPECT_NEAR(objective.bossHp(), half->hp, 1e-9);
  EXPECT_NE(objective.hudStatus().detail.find("PV restants"), std::string::npos);
  half->takeDamage(half->hp);
  objective.update(0.016);
  EXPECT_TRUE(objective.completed);
  EXPECT_EQ(objective.bossType(), core::BossType::Mitosis);
}

TEST_F(BossObjectiveTest, ACompletedFightReturnsAtOnceFromItsUpdate) {
  onFloor(3);
  BossObjective objective(floor(), 3);
  objective.update(80);
  objective.boss->takeDamage(objective.boss->hp);
  objective.update(0.016);
  EXPECT_TRUE(objective.completed);
  // nothing more is asked of the floor
  const int handOvers = floor().handOvers;
  for (int i = 0; i < 5; ++i) objective.update(0.016);
  EXPECT_EQ(floor().handOvers, handOvers);
  EXPECT_EQ(floor().bossRequests.size(), 1u);
}

TEST(BossObjectiveOnAFloor, WaitsThenBringsItsBossOnceAndEndsWhenTheFloorSaysItIsFinished) {
  fakes::FakePlatform platform;  // the boss reads the clock and the texts
  fakes::FakeFloorContext floor(3);
  BossObjective objective(floor, 3);
  objective.update(79.5);
  EXPECT_TRUE(floor.bossesBrought.empty());
  objective.update(0.5);
  ASSERT_EQ(floor.bossesBrought.size(), 1u);
  EXPECT_EQ(objective.boss, floor.bossesBrought[0]);
  EXPECT_EQ(objective.bossType(), objective.boss->bossType);
  EXPECT_EQ(floor.handOvers, 0);  // the arrival ends the frame's update
  objective.update(0.016);
  objective.update(0.016);
  EXPECT_EQ(floor.handOvers, 2);
  EXPECT_FALSE(objective.completed);
  objective.boss->takeDamage(objective.boss->hp);
  objective.update(0.016);
  EXPECT_TRUE(objective.completed);
  objective.update(0.016);
  EXPECT_EQ(floor.handOvers, 3);
  EXPECT_EQ(floor.bossesBrought.size(), 1u);
}

}  // namespace
