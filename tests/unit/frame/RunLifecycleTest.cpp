#include <functional>

#include <gtest/gtest.h>

#include "arena/Arena.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "records/DailySeed.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace {

using frame::GameManager;
using frame::GameState;

class RunLifecycleTest : public gametest::GameTest {};

TEST_F(RunLifecycleTest, ARunStartsOnFloorOneWithItsContractAsTheFirstDraw) {
  g();
  platform.random.draws = 0;  // the title music's choice at start came first
  platform.random.values = {0.6, 0.1};
  game->startRun("gunner", "Ada", "magnet");
  EXPECT_EQ(probe::state(*game), GameState::Running);
  EXPECT_EQ(probe::run(*game).floor, 1);
  EXPECT_EQ(probe::run(*game).playerName, "Ada");
  ASSERT_TRUE(probe::hasRun(*game));
  EXPECT_EQ(probe::player(*game).classId, "gunner");
  EXPECT_EQ(probe::weapons(*game).size(), 1u);
  ASSERT_TRUE(probe::run(*game).contract);
  EXPECT_EQ(probe::run(*game).contract->def.id, "climber");  // the run's first draw: floor(0.6 x 4) = 2
  EXPECT_EQ(probe::floor(*game).plan().theme.sector->id, std::string("recovery-basement"));
}

TEST_F(RunLifecycleTest, EachFloorHealsFortyPercentOfTheMissingHitPointsRoundedUp) {
  g();
  game->startRun("bare", "p", "bulletTime");
  auto& h = probe::player(*game).health;
  h.maxHp = 100;
  h.hp = 37;
  probe::completeFloor(*game);
  EXPECT_EQ(probe::state(*game), GameState::FloorClear);
  platform.timers.advance(2600);
  platform.random.values = {0.99};  // the climb forces nothing, and this roll draws no rule
  probe::pickRisk(*game, ui::RiskRoute::Climb);
  EXPECT_EQ(probe::run(*game).floor, 2);
  EXPECT_EQ(h.hp, 63);
  EXPECT_FALSE(probe::floor(*game).state().floorModifier);

  h.hp = 90;
  probe::completeFloor(*game);
  platform.timers.advance(2600);
  probe::pickRisk(*game, ui::RiskRoute::Rest);  // 90 + 25 capped at 100, and the next floor heals nothing more
  EXPECT_EQ(probe::run(*game).floor, 3);
  EXPECT_EQ(h.hp, 100);
  EXPECT_EQ(probe::floor(*game).state().floorModifier, objectives::FloorRule::Frenzy);
}

TEST_F(RunLifecycleTest, FloorClearWaitsThenOffersTheRewardAndIgnoresALateTimer) {
  g();
  game->startRun("bare", "p", "bulletTime");
  std::vector<int> cleared;
  core::events.on<core::ev::FloorCleared>(
      [&](const core::ev::FloorCleared& e) { cleared.push_back(e.floor * 10 + e.boss); });
  probe::completeFloor(*game);
  platform.timers.advance(2599);
  probe::pickRisk(*game, ui::RiskRoute::Climb);  // a pick outside the choice does nothing
  EXPECT_EQ(probe::run(*game).floor, 1);
  probe::setState(*game, GameState::GameOver);
  platform.timers.advance(10);
  EXPECT_EQ(probe::state(*game), GameState::GameOver);

  // floor 3 is a boss floor: the relic offer follows it and builds floor 4
  game->startRun("bare", "p", "bulletTime");
  probe::nextFloor(*game);
  probe::nextFloor(*game);  // built up to floor 3
  probe::completeFloor(*game);
  platform.timers.advance(2600);
  EXPECT_EQ(probe::state(*game), GameState::FloorClear);  // the relic choice is on screen
  probe::pickRelic(*game, progression::displayRelic(progression::RELICS[0]));
  EXPECT_EQ(probe::run(*game).floor, 4);
  EXPECT_EQ(probe::state(*game), GameState::Running);
  EXPECT_EQ(cleared, (std::vector<int>{10, 31}));
}

// Each relic picked after the boss acts on that run: its player, its pistols, its kill rule.
TEST_F(RunLifecycleTest, EachRelicPickedAfterTheBossActsOnTheRun) {
  struct Case {
    std::size_t relic;
    std::function<bool(frame::GameManager&)> took;
  } cases[] = {
      {0, [](frame::GameManager& g) { return probe::player(g).health.maxHp == 115; }},
      {1, [](frame::GameManager& g) { return probe::player(g).relicCritChance == 0.1; }},
      {2, [](frame::GameManager& g) { return probe::run(g).relicEmberCore; }},
  };
  g();
  for (const auto& c : cases) {
    SCOPED_TRACE(progression::RELICS[c.relic].id);
    game->startRun("gunner", "p", "bulletTime");
    probe::nextFloor(*game);
    probe::nextFloor(*game);
    probe::completeFloor(*game);
    platform.timers.advance(2600);
    ASSERT_EQ(probe::state(*game), GameState::FloorClear);
    EXPECT_FALSE(c.took(*game));
    probe::pickRelic(*game, progression::displayRelic(progression::RELICS[c.relic]));
    EXPECT_TRUE(c.took(*game));
  }
}

TEST_F(RunLifecycleTest, TheFloorClearTimerOfAnAbandonedRunNeverActsOnTheNext) {
  g();
  game->startRun("bare", "p", "bulletTime");
  probe::completeFloor(*game);  // its reward timer is due in 2600 ms
  platform.timers.advance(1000);
  game->startRun("bare", "q", "bulletTime");
  probe::completeFloor(*game);  // the new run's own timer is due 2600 ms from now
  platform.timers.advance(1700);
  EXPECT_FALSE(probe::floor(*game).state().riskChoiceOpen);
  EXPECT_EQ(probe::state(*game), GameState::FloorClear);
  platform.timers.advance(900);
  EXPECT_TRUE(probe::floor(*game).state().riskChoiceOpen);
  probe::pickRisk(*game, ui::RiskRoute::Climb);
  EXPECT_EQ(probe::run(*game).floor, 2);
}

TEST_F(RunLifecycleTest, ADailyRunIsTheBladeWithBulletTimeAndReplaysItsDraws) {
  platform.window.search = "?daily=1";
  g();
  ASSERT_TRUE(probe::dailyMode(*game));
  platform.random.draws = 0;  // the title music's choice in the menu, before the day's source
  auto record = [&] {
    game->startRun("gunner", "p", "magnet");
    std::vector<double> draws{static_cast<double>(probe::run(*game).contract->def.target)};
    for (int i = 0; i < 8; ++i) draws.push_back(core::random());
    return draws;
  };
  auto first = record();
  auto second = record();
  EXPECT_EQ(first, second);
  EXPECT_EQ(probe::player(*game).classId, "blade");
  EXPECT_EQ(probe::run(*game).equippedPowerId, "bulletTime");
  // the contract is the seeded source's first draw
  auto expected = records::seededRandom(records::dailySeed(*probe::dailyDay(*game)));
  EXPECT_EQ(probe::run(*game).contract->def.id, records::CONTRACTS[static_cast<std::size_t>(expected() * 4)].id);
  EXPECT_EQ(platform.random.draws, 0u);  // nothing came from the platform's generator
}

TEST_F(RunLifecycleTest, ANormalRunRestoresThePlatformGenerator) {
  core::setRunRandom([] { return 0.99; });
  g();
  game->startRun("bare", "p", "bulletTime");
  EXPECT_EQ(probe::run(*game).contract->def.id, "climber");  // the platform's 0.5, not the old source's 0.99
}

TEST_F(RunLifecycleTest, APlayerInTheRunningStateMovesUnderTheKeyboardAndStaysInTheArena) {
  g();
  game->startRun("bare", "p", "bulletTime");
  platform.window.key("keydown", "KeyD", "d");
  for (int i = 0; i < 30; ++i) platform.timers.runFrame(16);
  EXPECT_GT(probe::player(*game).x, 20);
  EXPECT_NEAR(probe::player(*game).y, 0, 1e-9);
  for (int i = 0; i < 2000; ++i) platform.timers.runFrame(16);
  auto points = arena::arenaPoints(probe::run(*game).floor);
  EXPECT_TRUE(arena::pointInPolygon(probe::player(*game).x - 1, probe::player(*game).y, points));
}

}  // namespace
