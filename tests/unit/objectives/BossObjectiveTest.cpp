// The boss floor's objective: the wait, the arrival with its one draw and its announcements,
// the hand-overs, the bar and the status, and the end of the fight.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedGameFixture.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Settings.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "objectives/BossObjective.hpp"
#include "support/FakeFloorContext.hpp"
#include "support/GameProbe.hpp"

namespace {

using objectives::BossObjective;

class BossObjectiveTest : public ::testing::Test, public objtest::ScriptedGameFixture {
 protected:
  void toFloor(int floor) {
    while (probe::run(*game).floor < floor) game->nextFloor();
    probe::weapons(*game).clear();
    probe::enemies(*game).clear();
  }
  std::string text(platform::Element e) { return platform.dom.allText(e); }
  bool shown(platform::Element e) { return !platform.dom.hasClass(e, "hidden"); }
};

TEST_F(BossObjectiveTest, TheWaitCountsDownOnItsStepsAndReportsTheArrival) {
  toFloor(3);
  BossObjective boss(probe::floor(*game), 3);
  EXPECT_EQ(boss.intro, "Un boss garde cet étage");
  EXPECT_EQ(boss.kindId(), "boss");
  EXPECT_FALSE(boss.usesRealTime());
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
  EXPECT_EQ(draws, 0u);
  EXPECT_FALSE(probe::spawner(*game)->bossPhase);
  EXPECT_TRUE(platform.dom.hasClass(probe::ui(*game)->hud.bossBarWrap, "hidden"));
}

TEST_F(BossObjectiveTest, TheArrivalDrawsOneAngleAndAnnouncesTheBoss) {
  toFloor(3);
  core::Settings::update({.language = "en"});
  std::vector<core::ev::BossSpawned> spawned;
  core::events.on<core::ev::BossSpawned>([&](const core::ev::BossSpawned& e) { spawned.push_back(e); });
  probe::camera(*game).trauma = 0;
  BossObjective objective(probe::floor(*game), 3);
  std::vector<std::string> sites;
  core::setDrawObserver([&](const char* site) { sites.emplace_back(site); });
  script({0.25});  // straight down
  objective.update(80);
  core::setDrawObserver();
  // the angle first, then the boss's own construction
  ASSERT_FALSE(sites.empty());
  EXPECT_EQ(sites[0], "bringBoss");
  EXPECT_EQ(std::count(sites.begin(), sites.end(), std::string("bringBoss")), 1);
  ASSERT_TRUE(objective.boss);
  const auto& boss = objective.boss;
  EXPECT_EQ(boss->bossType, "Boss");
  EXPECT_EQ(boss->maxHp, 5581);  // round((4200 + 160) x (1 + 2 x 0.14))
  // 800 x 600: half the diagonal less 180 is 320, raised to 340
  EXPECT_NEAR(boss->x - probe::player(*game).x, 0, 1e-9);
  EXPECT_NEAR(boss->y - probe::player(*game).y, 340, 1e-9);
  EXPECT_EQ(probe::enemies(*game).back(), boss);
  EXPECT_TRUE(probe::spawner(*game)->bossPhase);
  EXPECT_FALSE(objective.completed);
  // the bar, the banner with the sector in the current language, the toast, the shake
  EXPECT_TRUE(shown(probe::ui(*game)->hud.bossBarWrap));
  EXPECT_EQ(text(probe::ui(*game)->hud.bossName), boss->name);
  EXPECT_EQ(text(probe::ui(*game)->toasts.synergyUnlockName), boss->name);
  EXPECT_NE(text(probe::ui(*game)->toasts.synergyUnlockDesc).find("Recovery Basement"), std::string::npos)
      << text(probe::ui(*game)->toasts.synergyUnlockDesc);
  EXPECT_NE(text(probe::ui(*game)->toasts.toast).find("BLOCKS THE ASCENT"), std::string::npos);
  EXPECT_GE(probe::camera(*game).trauma, 0.6);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].boss, boss);
  EXPECT_EQ(spawned[0].x, boss->x);
  EXPECT_EQ(spawned[0].y, boss->y);
  EXPECT_EQ(spawned[0].bossName, boss->name);
  EXPECT_EQ(spawned[0].color, boss->color);
  // the status turns to the fight
  const objectives::ObjectiveStatus status = objective.hudStatus();
  EXPECT_EQ(status.title, "Defeat " + boss->name);
  EXPECT_EQ(status.detail, "5581 HP left");
  EXPECT_NEAR(*status.progress, 0, 1e-12);
  EXPECT_TRUE(status.danger);
}

TEST_F(BossObjectiveTest, TheSpawnPointFollowsTheViewAndMayLieOutsideTheArena) {
  toFloor(3);
  platform.window.width = 1920;
  platform.window.height = 1080;
  game->handleResize();
  probe::player(*game).x = 0;
  probe::player(*game).y = game->arenaRadius() - 40;
  BossObjective objective(probe::floor(*game), 3);
  script({0.25});
  objective.update(81);
  ASSERT_TRUE(objective.boss);
  const double expected = std::hypot(1920, 1080) / 2 - 180;
  EXPECT_NEAR(objective.boss->y - probe::player(*game).y, expected, 1e-9);
  EXPECT_FALSE(arena::pointInPolygon(objective.boss->x, objective.boss->y,
                                     arena::arenaPoints(probe::plan(*game).floor, game->arenaRadius())));
}

TEST_F(BossObjectiveTest, HandOversJoinTheListInOrderAndTheBarFollowsTheHitPoints) {
  toFloor(3);
  BossObjective objective(probe::floor(*game), 3);
  script({0.5});
  objective.update(80);
  auto boss = objective.boss;
  auto clone = std::make_shared<enemies::Boss>(enemies::BossOptions{});
  auto addA = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  auto addB = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  boss->pendingClone = clone;
  boss->pendingAdds = {addA, addB};
  boss->hp = boss->maxHp * 0.25;
  objective.update(0.016);
  ASSERT_EQ(probe::enemies(*game).size(), 4u);
  EXPECT_EQ(probe::enemies(*game)[1], clone);
  EXPECT_EQ(probe::enemies(*game)[2], addA);
  EXPECT_EQ(probe::enemies(*game)[3], addB);
  EXPECT_FALSE(boss->pendingClone);
  EXPECT_TRUE(boss->pendingAdds.empty());
  const auto& bar = platform.dom.el(probe::ui(*game)->hud.bossBar);
  EXPECT_EQ(bar.style.at("width"), "25%");
  EXPECT_NEAR(*objective.hudStatus().progress, 0.75, 1e-12);
  EXPECT_EQ(objective.hudStatus().detail, std::to_string(int(std::ceil(boss->maxHp * 0.25))) + " PV restants");
}

TEST_F(BossObjectiveTest, TwoBodiesShowTheirCombinedHitPointsAndBothMustFall) {
  toFloor(12);
  auto objective = std::make_unique<BossObjective>(probe::floor(*game), 12);
  objective->delay = 0.01;
  probe::objective(*game) = std::move(objective);
  game->update(0.016);
  auto* bossObjective = dynamic_cast<BossObjective*>(probe::objective(*game).get());
  ASSERT_TRUE(bossObjective);
  auto boss = std::dynamic_pointer_cast<enemies::SplitterBoss>(bossObjective->boss);
  ASSERT_TRUE(boss);
  boss->x = probe::player(*game).x + 3000;  // far from the player and its weapons
  boss->entranceTimer = 0;
  boss->hp = boss->maxHp / 2;
  game->update(0.016);
  ASSERT_TRUE(boss->hasSplit);
  auto half = boss->clone.lock();
  ASSERT_TRUE(half);
  // handed over after the enemy pass: not yet stepped
  EXPECT_EQ(probe::enemies(*game).back(), half);
  EXPECT_EQ(half->behaviorTimer, 0.7);
  EXPECT_NEAR(bossObjective->bossHp(), boss->hp + half->hp, 1e-9);
  boss->takeDamage(boss->hp);
  game->update(0.016);
  EXPECT_FALSE(bossObjective->completed);
  EXPECT_TRUE(bossObjective->hudStatus().detail.find("PV restants") != std::string::npos);
  half->takeDamage(half->hp);
  game->update(0.016);
  // the floor's objective is now the gate, and the boss's type is kept for the relic offer
  EXPECT_EQ(probe::floorState(*game).defeatedBossType, "SplitterBoss");
  EXPECT_TRUE(probe::objective(*game)->usesRealTime());
  EXPECT_TRUE(platform.dom.hasClass(probe::ui(*game)->hud.bossBarWrap, "hidden"));
}

TEST_F(BossObjectiveTest, ACompletedFightReturnsAtOnceFromItsUpdate) {
  toFloor(3);
  BossObjective objective(probe::floor(*game), 3);
  script({0.5});
  objective.update(80);
  objective.boss->takeDamage(objective.boss->hp);
  objective.update(0.016);
  EXPECT_TRUE(objective.completed);
  EXPECT_TRUE(platform.dom.hasClass(probe::ui(*game)->hud.bossBarWrap, "hidden"));
  // nothing more is handed over or shown
  auto late = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  objective.boss->pendingAdds = {late};
  const auto before = probe::enemies(*game).size();
  objective.update(0.016);
  EXPECT_EQ(probe::enemies(*game).size(), before);
  EXPECT_EQ(objective.boss->pendingAdds.size(), 1u);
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
