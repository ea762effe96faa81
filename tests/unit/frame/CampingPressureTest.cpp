// Camping pressure: the stillness gauge and its tiers, their announcements, the stamps on the
// enemies and the spawner, and the hordes thrown at a player who stands still.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "objectives/CampingPressure.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "unit/frame/RunFloorFixture.hpp"

namespace {

TEST(CampingTiers, TierAndMultipliers) {
  const std::vector<std::pair<double, int>> tiers = {{0, 0},    {4.99, 0}, {5, 1},   {9.99, 1}, {10, 2},
                                                     {29.9, 5}, {30, 6},   {600, 6}, {-3, 0}};
  for (auto [still, tier] : tiers) EXPECT_EQ(objectives::campingTier(still), tier) << still;
  struct Row {
    int tier;
    double health, speed, damage, spawn, horde;
  };
  const std::vector<Row> rows = {
      {1, 1.28, 1.1, 1.22, 1.18, 5.35}, {3, 1.84, 1.3, 1.66, 1.54, 4.05}, {6, 2.68, 1.6, 2.32, 2.08, 2.2}};
  for (const Row& r : rows) {
    const auto p = objectives::campingMultipliers(r.tier);
    EXPECT_NEAR(p.health, r.health, 1e-12);
    EXPECT_NEAR(p.speed, r.speed, 1e-12);
    EXPECT_NEAR(p.damage, r.damage, 1e-12);
    EXPECT_NEAR(p.spawn, r.spawn, 1e-12);
    EXPECT_NEAR(objectives::campingHordeInterval(r.tier), r.horde, 1e-12);
  }
  // out-of-range tiers are clamped
  EXPECT_EQ(objectives::campingMultipliers(9).tier, 6);
  EXPECT_EQ(objectives::campingMultipliers(-2).health, 1);
}

// On a first floor built on the fakes, without a game object.
class CampingPressureTest : public runfloor::RunFloorFixture {
 protected:
  CampingPressureTest() {
    platform.clock.nowMs = 1000;
    core::events.on<core::ev::RageStarted>(
        [this](const core::ev::RageStarted& e) { events.push_back("started " + std::to_string(e.tier)); });
    core::events.on<core::ev::RageEnded>([this](const core::ev::RageEnded&) { events.emplace_back("ended"); });
  }
  // Steps of 0.25 s, the player standing or moving at `speed` pixels per second; counts the
  // pressure's hordes (each adds enemies to the list).
  void run(double seconds, double speed = 0) {
    for (long i = 0; i < std::lround(seconds / 0.25); ++i) {
      theRun->player->x += speed * 0.25;
      const auto before = floor->enemies().size();
      floor->updateCampingPressure(0.25);
      if (floor->enemies().size() > before) hordes.push_back(time);
      time += 0.25;
    }
  }
  const objectives::CampingPressure& camp() const { return floor->state().camping; }
  std::string toast() { return platform.dom.allText(ui.toasts.toast); }

  std::unique_ptr<frame::Run> theRun = makeRun("gunner");
  std::unique_ptr<frame::Floor> floor = makeFloor(*theRun, 1);
  std::vector<std::string> events;
  std::vector<double> hordes;  // when each came, in seconds from the floor's start
  double time = 0;
};

TEST_F(CampingPressureTest, FiveSecondsStillRaiseTheFirstTierWithAHordeAtOnce) {
  camera.trauma = 0;
  run(4.75);
  EXPECT_EQ(camp().tier, 0);
  EXPECT_TRUE(events.empty());
  run(0.25);
  EXPECT_EQ(camp().tier, 1);
  EXPECT_TRUE(camp().rage);
  EXPECT_EQ(events, (std::vector<std::string>{"started 1"}));
  EXPECT_EQ(toast(), "PRESSION DE LA TOUR 1 — BOUGEZ !");
  EXPECT_NEAR(camera.trauma, 0.28, 1e-12);
  EXPECT_EQ(hordes, (std::vector<double>{4.75}));  // a fresh floor's timer is 0
  EXPECT_NEAR(camp().hordeTimer, 5.35, 1e-12);
  EXPECT_EQ(floor->spawner()->campPressure.tier, 1);
  EXPECT_NEAR(floor->spawner()->campPressure.health, 1.28, 1e-12);
}

TEST_F(CampingPressureTest, TheTierStopsAtSixAndHordesComeEveryTwoPointTwoSeconds) {
  run(30);
  EXPECT_EQ(camp().tier, 6);
  EXPECT_EQ(events.back(), "started 6");
  hordes.clear();
  run(10);
  EXPECT_EQ(camp().tier, 6);
  ASSERT_GE(hordes.size(), 4u);
  for (std::size_t i = 1; i < hordes.size(); ++i)
    EXPECT_NEAR(hordes[i] - hordes[i - 1], 2.25, 1e-9);  // 2.2 s in 0.25 s steps
}

TEST_F(CampingPressureTest, MovingDrainsTheGaugeFourTimesAsFast) {
  run(7);
  ASSERT_EQ(camp().tier, 1);
  events.clear();
  run(0.5, 200);
  EXPECT_DOUBLE_EQ(camp().still, 5);
  EXPECT_EQ(camp().tier, 1);
  run(0.25, 200);
  EXPECT_DOUBLE_EQ(camp().still, 4);
  EXPECT_EQ(camp().tier, 0);
  EXPECT_FALSE(camp().rage);
  EXPECT_EQ(events, (std::vector<std::string>{"ended"}));
  EXPECT_EQ(toast(), "Les mobs se calment");
  run(10, 200);
  EXPECT_EQ(camp().still, 0);
}

TEST_F(CampingPressureTest, AFallThatStaysAboveZeroIsSilentAndARiseAnnouncesAgain) {
  run(15);
  ASSERT_EQ(camp().tier, 3);
  events.clear();
  ui.showToast("autre");
  run(0.25, 200);  // 15 - 1 = 14: tier 2
  EXPECT_EQ(camp().tier, 2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(toast(), "autre");
  run(1);
  EXPECT_EQ(camp().tier, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"started 3"}));
  EXPECT_EQ(toast(), "PRESSION DE LA TOUR 3 — BOUGEZ !");
}

TEST_F(CampingPressureTest, CreepingSlowerThanTwentyTwoPixelsASecondCountsAsStandingStill) {
  run(5, 21);
  EXPECT_EQ(camp().tier, 1);
  EXPECT_DOUBLE_EQ(camp().still, 5);
  run(1, 23);
  EXPECT_DOUBLE_EQ(camp().still, 1);
}

TEST_F(CampingPressureTest, EveryEnemyButAnAllyIsStamped) {
  auto foe = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  auto ally = std::make_shared<enemies::Enemy>(enemies::EnemyOptions{});
  ally->isAlly = true;
  ally->campSpeedMult = 0.5;
  floor->enemies() = {foe, ally};
  run(10);
  EXPECT_EQ(foe->campTier, 2);
  EXPECT_TRUE(foe->campRage);
  EXPECT_NEAR(foe->campSpeedMult, 1.2, 1e-12);
  EXPECT_NEAR(foe->campDamageMult, 1.44, 1e-12);
  EXPECT_EQ(ally->campTier, 0);
  EXPECT_FALSE(ally->campRage);
  EXPECT_EQ(ally->campSpeedMult, 0.5);
}

TEST_F(CampingPressureTest, TheGaugeStartsAgainOnEachFloor) {
  run(12);
  ASSERT_EQ(camp().tier, 2);
  floor.reset();
  floor = makeFloor(*theRun, 2);
  EXPECT_EQ(camp().still, 0);
  EXPECT_EQ(camp().tier, 0);
  EXPECT_EQ(camp().hordeTimer, 0);
}

class CampingPressureGame : public gametest::GameTest {};

TEST_F(CampingPressureGame, OnlyRunningFramesFillTheGauge) {
  platform.canvas.keepFrames = 0;
  g().startRun("gunner", "p", "magnet");
  // a pause freezes it
  togglePause();
  frames(600);
  EXPECT_EQ(floor().state().camping.still, 0);
}

}  // namespace
