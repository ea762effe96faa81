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
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_EQ(run().floor, 1);
  EXPECT_EQ(run().playerName, "Ada");
  ASSERT_TRUE(probe::hasRun(*game));
  EXPECT_EQ(player().classId, "gunner");
  EXPECT_EQ(weapons().size(), 1u);
  ASSERT_TRUE(run().contract);
  EXPECT_EQ(run().contract->def.id, "climber");  // the run's first draw: floor(0.6 x 4) = 2
  EXPECT_EQ(floor().plan().theme.sector->id, std::string("recovery-basement"));
}

TEST_F(RunLifecycleTest, EachFloorHealsFortyPercentOfTheMissingHitPointsRoundedUp) {
  g();
  game->startRun("bare", "p", "bulletTime");
  auto& h = player().health;
  h.maxHp = 100;
  h.hp = 37;
  completeFloor();
  EXPECT_EQ(state(), GameState::FloorClear);
  platform.timers.advance(2600);
  platform.random.values = {0.99};  // the climb forces nothing, and this roll draws no rule
  probe::pickRisk(*game, ui::RiskRoute::Climb);
  EXPECT_EQ(run().floor, 2);
  EXPECT_EQ(h.hp, 63);
  EXPECT_FALSE(floor().state().floorModifier);

  h.hp = 90;
  completeFloor();
  platform.timers.advance(2600);
  probe::pickRisk(*game, ui::RiskRoute::Rest);  // 90 + 25 capped at 100, and the next floor heals nothing more
  EXPECT_EQ(run().floor, 3);
  EXPECT_EQ(h.hp, 100);
  EXPECT_EQ(floor().state().floorModifier, objectives::FloorRule::Frenzy);
}

TEST_F(RunLifecycleTest, FloorClearWaitsThenOffersTheRewardAndIgnoresALateTimer) {
  g();
  game->startRun("bare", "p", "bulletTime");
  std::vector<int> cleared;
  core::events.on<core::ev::FloorCleared>(
      [&](const core::ev::FloorCleared& e) { cleared.push_back(e.floor * 10 + e.boss); });
  completeFloor();
  platform.timers.advance(2599);
  probe::pickRisk(*game, ui::RiskRoute::Climb);  // a pick outside the choice does nothing
  EXPECT_EQ(run().floor, 1);
  probe::setState(*game, GameState::GameOver);
  platform.timers.advance(10);
  EXPECT_EQ(state(), GameState::GameOver);

  // floor 3 is a boss floor: the relic offer follows it and builds floor 4
  game->startRun("bare", "p", "bulletTime");
  nextFloor();
  nextFloor();  // built up to floor 3
  completeFloor();
  platform.timers.advance(2600);
  EXPECT_EQ(state(), GameState::FloorClear);  // the relic choice is on screen
  probe::pickRelic(*game, progression::displayRelic(progression::RELICS[0]));
  EXPECT_EQ(run().floor, 4);
  EXPECT_EQ(state(), GameState::Running);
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
    nextFloor();
    nextFloor();
    completeFloor();
    platform.timers.advance(2600);
    ASSERT_EQ(state(), GameState::FloorClear);
    EXPECT_FALSE(c.took(*game));
    probe::pickRelic(*game, progression::displayRelic(progression::RELICS[c.relic]));
    EXPECT_TRUE(c.took(*game));
  }
}

TEST_F(RunLifecycleTest, TheFloorClearTimerOfAnAbandonedRunNeverActsOnTheNext) {
  g();
  game->startRun("bare", "p", "bulletTime");
  completeFloor();  // its reward timer is due in 2600 ms
  platform.timers.advance(1000);
  game->startRun("bare", "q", "bulletTime");
  completeFloor();  // the new run's own timer is due 2600 ms from now
  platform.timers.advance(1700);
  EXPECT_FALSE(floor().state().riskChoiceOpen);
  EXPECT_EQ(state(), GameState::FloorClear);
  platform.timers.advance(900);
  EXPECT_TRUE(floor().state().riskChoiceOpen);
  probe::pickRisk(*game, ui::RiskRoute::Climb);
  EXPECT_EQ(run().floor, 2);
}

TEST_F(RunLifecycleTest, ADailyRunIsTheBladeWithBulletTimeAndReplaysItsDraws) {
  platform.window.search = "?daily=1";
  g();
  ASSERT_TRUE(probe::dailyMode(*game));
  platform.random.draws = 0;  // the title music's choice in the menu, before the day's source
  auto record = [&] {
    game->startRun("gunner", "p", "magnet");
    std::vector<double> draws{static_cast<double>(run().contract->def.target)};
    for (int i = 0; i < 8; ++i) draws.push_back(core::random());
    return draws;
  };
  auto first = record();
  auto second = record();
  EXPECT_EQ(first, second);
  EXPECT_EQ(player().classId, "blade");
  EXPECT_EQ(run().equippedPowerId, "bulletTime");
  // the contract is the seeded source's first draw
  auto expected = records::seededRandom(records::dailySeed(*probe::dailyDay(*game)));
  EXPECT_EQ(run().contract->def.id, records::CONTRACTS[static_cast<std::size_t>(expected() * 4)].id);
  EXPECT_EQ(platform.random.draws, 0u);  // nothing came from the platform's generator
}

TEST_F(RunLifecycleTest, ANormalRunRestoresThePlatformGenerator) {
  core::setRunRandom([] { return 0.99; });
  g();
  game->startRun("bare", "p", "bulletTime");
  EXPECT_EQ(run().contract->def.id, "climber");  // the platform's 0.5, not the old source's 0.99
}

TEST_F(RunLifecycleTest, APlayerInTheRunningStateMovesUnderTheKeyboardAndStaysInTheArena) {
  g();
  game->startRun("bare", "p", "bulletTime");
  platform.window.key("keydown", "KeyD", "d");
  for (int i = 0; i < 30; ++i) platform.timers.runFrame(16);
  EXPECT_GT(player().x, 20);
  EXPECT_NEAR(player().y, 0, 1e-9);
  for (int i = 0; i < 2000; ++i) platform.timers.runFrame(16);
  auto points = arena::arenaPoints(run().floor);
  EXPECT_TRUE(arena::pointInPolygon(player().x - 1, player().y, points));
}

}  // namespace
