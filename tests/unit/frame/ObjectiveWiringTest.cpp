// The floor as the objectives' context on a real game: what the gate, the boss objective and the
// floor rules ask of the floor reaches the page, the view, the effects, the player and the run
// (the objectives' own rules are held on the fake floor), and each running frame hands the
// HUD's depth to the arrows.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WiringFixture.hpp"
#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Bestiary.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/BossObjective.hpp"
#include "objectives/FloorModifiers.hpp"
#include "records/Settings.hpp"

namespace {

using objectives::AscensionGate;
using objectives::BossObjective;

class ObjectiveWiringTest : public wiring::GameTest {
 protected:
  ObjectiveWiringTest() { start(); }
  ~ObjectiveWiringTest() override {
    core::setRunRandom();
    core::setDrawObserver();
  }
  // Builds floors until the run stands on `floor`, on an empty arena, without weapons.
  void toFloor(int floor) {
    while (probe::run(*game).floor < floor) probe::nextFloor(*game);
    probe::clearArena(*game);
    probe::disarm(*game);
  }
  void movePlayer(core::Vec2 p) {
    probe::player(*game).x = p.x;
    probe::player(*game).y = p.y;
  }
  core::Vec2 playerAt() { return {probe::player(*game).x, probe::player(*game).y}; }
  // Runs frames until the gate collapses with the player away, or until its rare cache charges.
  void endTheGate(bool collapse) {
    probe::toughen(*game);
    probe::beginAscension(*game);
    auto* gate = dynamic_cast<AscensionGate*>(probe::objective(*game).get());
    ASSERT_TRUE(gate);
    if (collapse) {
      movePlayer({gate->gate.x + 300, gate->gate.y});
      probe::player(*game).health.hp = 1;
      gate->timeRemaining = 0.001;
    } else {
      movePlayer({gate->gate.x, gate->gate.y});
      gate->secured = true;
      gate->cacheProgress = gate->cacheTime - 0.001;
    }
    for (int i = 0; i < 10 && probe::state(*game) == frame::GameState::Running; ++i) frames();
  }
  void expectToastReadFor2800Ms(const std::string& words) {
    EXPECT_TRUE(hasClass("toast", "visible"));
    EXPECT_TRUE(contains("toast", words)) << text("toast");
    platform.timers.advance(2500);
    EXPECT_TRUE(hasClass("toast", "visible"));
    EXPECT_TRUE(contains("toast", words)) << text("toast");
    platform.timers.advance(400);
    EXPECT_FALSE(hasClass("toast", "visible"));
  }
  static void script(std::vector<double> values) {
    core::setRunRandom(
        [values = std::move(values), i = std::size_t(0)]() mutable { return i < values.size() ? values[i++] : 0.5; });
  }
};

// ---- the gate's requests ----

TEST_F(ObjectiveWiringTest, TheGateOpensWithTheToastTheBannerTheShakeAndAnUnannouncedHorde) {
  int hordeEvents = 0;
  core::events.on<core::ev::HordeSpawned>([&](const core::ev::HordeSpawned&) { ++hordeEvents; });
  const double shakeBefore = probe::shake(*game);
  AscensionGate gate(probe::floor(*game), 1);
  EXPECT_TRUE(contains("toast", "PORTE D'ASCENSION OUVERTE"));
  EXPECT_TRUE(hasClass("synergy-unlock", "active"));
  EXPECT_TRUE(hasClass("synergy-unlock", "ascension"));
  EXPECT_GE(probe::shake(*game) - shakeBefore, 0.45 - 1e-9);
  EXPECT_FALSE(probe::floor(*game).enemies().empty());  // the last horde
  EXPECT_EQ(hordeEvents, 0);
}

TEST_F(ObjectiveWiringTest, TheCollapseKillsThroughInvulnerabilityAndArmourAndBurstsAtTheGate) {
  AscensionGate gate(probe::floor(*game), 1);
  auto& player = probe::player(*game);
  player.health.hp = 40;
  player.stats.armor = 0.6;
  movePlayer({gate.gate.x + 200, gate.gate.y});
  for (int i = 0; i < 79; ++i) gate.update(0.25);
  ASSERT_FALSE(gate.failed);
  ASSERT_FALSE(player.health.isDead());
  player.health.grantInvincibility(5);
  const long before = probe::particlesOf(*game, "#ff5a4c");
  gate.update(0.25);
  EXPECT_TRUE(gate.failed);
  EXPECT_TRUE(player.health.isDead());
  EXPECT_EQ(probe::particlesOf(*game, "#ff5a4c") - before, 36);
  EXPECT_TRUE(contains("toast", "PORTE PERDUE"));
}

// The gate's last messages are raised in the step that opens the end screen: they are read over
// it until their own time ends (2800 ms).
TEST_F(ObjectiveWiringTest, TheCollapsesToastIsReadOverTheGameOverUntilItsTimeEnds) {
  endTheGate(true);
  ASSERT_EQ(probe::state(*game), frame::GameState::GameOver);
  EXPECT_FALSE(hidden("gameover-screen"));
  expectToastReadFor2800Ms("PORTE PERDUE — ÉLIMINATION");
}

TEST_F(ObjectiveWiringTest, TheRareCachesToastIsReadOverTheFloorClearUntilItsTimeEnds) {
  endTheGate(false);
  ASSERT_EQ(probe::state(*game), frame::GameState::FloorClear);
  EXPECT_FALSE(hidden("floorclear-screen"));
  expectToastReadFor2800Ms("CACHE RARE CHARGÉ");
}

TEST_F(ObjectiveWiringTest, TheChargedCacheGrantsTheRunARareCache) {
  probe::toughen(*game);
  AscensionGate gate(probe::floor(*game), 1);
  EXPECT_EQ(probe::upgrades(*game).extractionRareCaches, 0);
  movePlayer({gate.gate.x + 20, gate.gate.y});
  for (int i = 0; i < 26; ++i) gate.update(0.25);  // 6.5 s inside
  ASSERT_TRUE(gate.completed);
  EXPECT_EQ(probe::upgrades(*game).extractionRareCaches, 1);
}

// ---- the boss objective's arrival and hand-overs ----

TEST_F(ObjectiveWiringTest, TheBossArrivesWithOneDrawItsBarBannerToastShakeAndEvent) {
  toFloor(3);
  records::Settings(platform.storage, platform.window).update({.language = i18n::Language::En});
  std::vector<core::ev::BossSpawned> spawned;
  core::events.on<core::ev::BossSpawned>([&](const core::ev::BossSpawned& e) { spawned.push_back(e); });
  BossObjective objective(probe::floor(*game), 3);
  std::vector<std::string> sites;
  core::setDrawObserver([&](const char* site) { sites.emplace_back(site); });
  script({0.25});  // straight down
  const double shakeBefore = probe::shake(*game);
  objective.update(80);
  core::setDrawObserver();
  // the angle first, then the boss's own construction
  ASSERT_FALSE(sites.empty());
  EXPECT_EQ(sites[0], "bringBoss");
  EXPECT_EQ(std::count(sites.begin(), sites.end(), std::string("bringBoss")), 1);
  ASSERT_TRUE(objective.boss);
  const auto& boss = objective.boss;
  EXPECT_EQ(boss->bossType, core::BossType::Colossus);
  EXPECT_EQ(boss->maxHp, 5581);  // round((4200 + 160) x (1 + 2 x 0.14))
  // 800 x 600: half the diagonal less 180 is 320, raised to 340
  EXPECT_NEAR(boss->x - playerAt().x, 0, 1e-9);
  EXPECT_NEAR(boss->y - playerAt().y, 340, 1e-9);
  EXPECT_EQ(probe::floor(*game).enemies().back(), boss);
  EXPECT_TRUE(probe::spawner(*game)->bossPhase);
  // the bar, the banner with the sector in the current language, the toast, the shake
  EXPECT_FALSE(hidden("boss-bar-wrap"));
  EXPECT_EQ(text("boss-name"), boss->name);
  EXPECT_EQ(text("synergy-unlock-name"), boss->name);
  EXPECT_TRUE(contains("synergy-unlock-desc", "Recovery Basement")) << text("synergy-unlock-desc");
  EXPECT_TRUE(contains("toast", "BLOCKS THE ASCENT"));
  EXPECT_GE(probe::shake(*game) - shakeBefore, 0.6 - 1e-9);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].boss, boss);
  EXPECT_EQ(spawned[0].x, boss->x);
  EXPECT_EQ(spawned[0].y, boss->y);
  EXPECT_EQ(spawned[0].bossName, boss->name);
  EXPECT_EQ(spawned[0].color, boss->color);
  EXPECT_EQ(objective.hudStatus().detail, "5581 HP left");
}

TEST_F(ObjectiveWiringTest, TheBossesPointFollowsTheViewAndMayLieOutsideTheArena) {
  toFloor(3);
  platform.window.width = 1920;
  platform.window.height = 1080;
  probe::handleResize(*game);
  movePlayer({0, probe::arenaRadius(*game) - 40});
  BossObjective objective(probe::floor(*game), 3);
  script({0.25});
  objective.update(81);
  ASSERT_TRUE(objective.boss);
  const double expected = std::hypot(1920, 1080) / 2 - 180;
  EXPECT_NEAR(objective.boss->y - playerAt().y, expected, 1e-9);
  EXPECT_FALSE(arena::pointInPolygon(objective.boss->x, objective.boss->y,
                                     arena::arenaPoints(probe::floor(*game).plan().floor, probe::arenaRadius(*game))));
}

TEST_F(ObjectiveWiringTest, HandOversJoinTheListInOrderTheBarFollowsAndGoesWithTheBoss) {
  toFloor(3);
  BossObjective objective(probe::floor(*game), 3);
  script({0.5});
  objective.update(80);
  auto boss = objective.boss;
  auto clone = std::make_shared<enemies::Boss>(enemies::BossOptions{}, probe::rhythm(*game));
  auto addA = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  auto addB = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  boss->pendingClone = clone;
  boss->pendingAdds = {addA, addB};
  boss->hp = boss->maxHp * 0.25;
  objective.update(0.016);
  ASSERT_EQ(probe::floor(*game).enemies().size(), 4u);
  EXPECT_EQ(probe::floor(*game).enemies()[1], clone);
  EXPECT_EQ(probe::floor(*game).enemies()[2], addA);
  EXPECT_EQ(probe::floor(*game).enemies()[3], addB);
  EXPECT_FALSE(boss->pendingClone);
  EXPECT_TRUE(boss->pendingAdds.empty());
  EXPECT_EQ(style("boss-bar", "width"), "25%");
  boss->takeDamage(boss->hp);
  objective.update(0.016);
  EXPECT_TRUE(objective.completed);
  EXPECT_TRUE(hidden("boss-bar-wrap"));
  // a finished fight hands nothing more over
  auto late = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  boss->pendingAdds = {late};
  const auto before = probe::floor(*game).enemies().size();
  objective.update(0.016);
  EXPECT_EQ(probe::floor(*game).enemies().size(), before);
}

TEST_F(ObjectiveWiringTest, ASplitBossIsHandedOverAfterTheEnemyPassAndTheGateComesWhenBothFall) {
  toFloor(12);
  probe::toughen(*game);
  auto objective = std::make_unique<BossObjective>(probe::floor(*game), 12);
  objective->delay = 0.01;
  probe::objective(*game) = std::move(objective);
  probe::update(*game, 0.016);
  auto* bossObjective = dynamic_cast<BossObjective*>(probe::objective(*game).get());
  ASSERT_TRUE(bossObjective);
  auto boss = std::dynamic_pointer_cast<enemies::SplitterBoss>(bossObjective->boss);
  ASSERT_TRUE(boss);
  boss->x = playerAt().x + 3000;  // far from the player
  boss->entranceTimer = 0;
  boss->hp = boss->maxHp / 2;
  probe::update(*game, 0.016);
  ASSERT_TRUE(boss->hasSplit);
  auto half = boss->clone.lock();
  ASSERT_TRUE(half);
  // handed over after the enemy pass: not yet stepped
  EXPECT_EQ(probe::floor(*game).enemies().back(), half);
  EXPECT_EQ(half->behaviorTimer, 0.7);
  EXPECT_NEAR(bossObjective->bossHp(), boss->hp + half->hp, 1e-9);
  boss->takeDamage(boss->hp);
  probe::update(*game, 0.016);
  EXPECT_FALSE(bossObjective->completed);
  half->takeDamage(half->hp);
  probe::update(*game, 0.016);
  // the floor's objective is now the gate, and the boss's type is kept for the relic offer
  EXPECT_EQ(probe::floor(*game).state().defeatedBossType, core::BossType::Mitosis);
  EXPECT_TRUE(probe::objective(*game)->isGate());
  EXPECT_TRUE(hidden("boss-bar-wrap"));
}

// ---- the arrows ----

TEST_F(ObjectiveWiringTest, EachRunningFrameGivesTheArrowsTheHudsDepthReadAfterTheFrameBefore) {
  platform.dom.rects[id("hud")] = {0, 0, 800, 132};
  platform.dom.rects[id("live-rank")] = {670, 96, 118, 80};
  // the frame itself reads no layout: the first one has no depth yet
  probe::loop(*game, platform.clock.nowMs + 16);
  EXPECT_DOUBLE_EQ(probe::floor(*game).hudTopInset(), 0);
  platform.timers.advance(0);
  probe::loop(*game, platform.clock.nowMs + 16);
  EXPECT_DOUBLE_EQ(probe::floor(*game).hudTopInset(), 176);
  // the panel grows: the next frame after the read has it
  platform.dom.rects[id("live-rank")] = {670, 96, 118, 120};
  platform.timers.advance(0);
  probe::loop(*game, platform.clock.nowMs + 16);
  EXPECT_DOUBLE_EQ(probe::floor(*game).hudTopInset(), 216);
}

}  // namespace
