/*
 * Checks how experience is earned, spent and turned into levels, and how crystals carry it from a
 * kill to the player. The fixture listens on the shared event bus, so tests read gains, level
 * changes and pickups from what the system emits as well as from its own state. Crystals live in
 * the fixture's list, which a test hands to the system before the first kill. The gauge is counted
 * in whole tenths, which is why some tests set currentTenths directly.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "progression/XPSystem.hpp"
#include "support/FakePlatform.hpp"
#include "unit/enemies/TestPlayer.hpp"

namespace {

using progression::XPSystem;
using testing_support::TestPlayer;

class XPSystemTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  TestPlayer player;
  std::vector<core::ev::XpGained> gains;
  std::vector<int> levels;
  int pickups = 0;
  int runDraws = 0;
  // The floor's crystals, handed to the system under test.
  progression::CrystalList crystals;

  // Replaces the run's random source with one that counts its calls and returns 0.5, so a test can
  // tell draws on the run from draws on the platform. The handlers capture this and fill the
  // fixture's own records.
  XPSystemTest() {
    core::setRunRandom([this] {
      ++runDraws;
      return 0.5;
    });
    core::events.on<core::ev::XpGained>([this](const core::ev::XpGained& e) { gains.push_back(e); });
    core::events.on<core::ev::PlayerLevelUp>([this](const core::ev::PlayerLevelUp& e) { levels.push_back(e.level); });
    core::events.on("xp:pickup", [this] { ++pickups; });
    player.health = 50;  // below full unless a test says otherwise
  }

  // Kills a fresh enemy at the given place with one blow of 1000. The system is not called here:
  // the death reaches it by itself until dispose.
  void die(double x, double y, double xpValue) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.xpValue = xpValue;
    auto e = std::make_shared<enemies::Enemy>(o);
    e->takeDamage(1000);
  }
};

// The need grows by 4 a level from 5, so level 10 asks for 5 + 9 x 4 = 41.
TEST_F(XPSystemTest, LevelCurve) {
  XPSystem xp(platform.random, &player);
  const int needs[] = {5, 9, 13, 17, 21};
  for (int level = 1; level <= 5; ++level) {
    xp.level = level;
    EXPECT_EQ(xp.requiredXP(), needs[level - 1]);
  }
  xp.level = 10;
  EXPECT_EQ(xp.requiredXP(), 41);
}

// Full health multiplies the gain by 1.1 on top of the floor's factor, and the product is rounded
// to a tenth: 3 x 1.6 x 1.1 = 5.28 becomes 5.3.
TEST_F(XPSystemTest, GainsRoundToTenthsWithTheFloorFactorAndFullHealthBonus) {
  struct Case {
    double amount, mult;
    bool full;
    double gained;
  };
  const Case cases[] = {{1, 1, true, 1.1}, {1, 1.6, false, 1.6}, {1, 1.6, true, 1.8}, {3, 1.6, true, 5.3}};
  for (const auto& c : cases) {
    XPSystem xp(platform.random, &player);
    xp.xpMult = c.mult;
    player.health = c.full ? player.healthMax : 50;
    gains.clear();
    xp.gainXP(c.amount);
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_DOUBLE_EQ(gains[0].amount, c.gained);
    EXPECT_DOUBLE_EQ(gains[0].current, c.gained);
    EXPECT_EQ(gains[0].fullHealthBonus, c.full);
    xp.dispose();
  }
}

TEST_F(XPSystemTest, OneLevelPerGainWithTheSurplusKept) {
  XPSystem xp(platform.random, &player);
  // 45 tenths plus 10 make 55; the first level takes 50, and the 5 that stay read as 0.5.
  xp.currentTenths = 45;
  EXPECT_TRUE(xp.gainXP(1));
  EXPECT_EQ(xp.level, 2);
  EXPECT_DOUBLE_EQ(xp.currentXP(), 0.5);
  EXPECT_DOUBLE_EQ(gains.back().current, 5.5);  // reported before the level changes

  XPSystem scavenger(platform.random, &player);
  levels.clear();
  // 24 would pay for two levels (5 + 9), yet one call raises one: 24 - 5 = 19 stays. The next gain
  // makes 20, pays 9 and leaves 11.
  EXPECT_TRUE(scavenger.gainXP(24));
  EXPECT_EQ(scavenger.level, 2);
  EXPECT_DOUBLE_EQ(scavenger.currentXP(), 19);
  EXPECT_TRUE(scavenger.gainXP(1));
  EXPECT_EQ(scavenger.level, 3);
  EXPECT_DOUBLE_EQ(scavenger.currentXP(), 11);
  EXPECT_EQ(levels, (std::vector<int>{2, 3}));

  // Fifty tenths make exactly the first need: no rounding drift can miss it.
  XPSystem tenths(platform.random, &player);
  for (int i = 0; i < 49; ++i) EXPECT_FALSE(tenths.gainXP(0.1));
  EXPECT_TRUE(tenths.gainXP(0.1));
  EXPECT_EQ(tenths.currentTenths, 0);
}

TEST_F(XPSystemTest, SpendPaysFromTheGaugeOrRefusesSilently) {
  XPSystem xp(platform.random, &player);
  // One tenth short of the 20 that a price of 2 needs: nothing is taken and no event goes out.
  xp.currentTenths = 19;
  gains.clear();
  EXPECT_FALSE(xp.spend(2));
  EXPECT_TRUE(gains.empty());
  xp.currentTenths = 20;
  EXPECT_TRUE(xp.spend(2));
  EXPECT_EQ(xp.currentTenths, 0);
  ASSERT_EQ(gains.size(), 1u);
  // A payment is reported as a gain of a negative amount.
  EXPECT_EQ(gains[0].amount, -2);
  EXPECT_EQ(xp.level, 1);
}

TEST_F(XPSystemTest, KillsDropCrystalsThatFlyToThePlayerAndAreCollected) {
  XPSystem xp(platform.random, &player);
  xp.setFloorCrystals(&crystals);
  die(60, 0, 1);
  die(500, 0, 0);  // no experience, no crystal
  die(900, 0, 7);
  ASSERT_EQ(crystals.size(), 2u);
  EXPECT_FALSE(crystals[0].big);
  EXPECT_TRUE(crystals[1].big);
  EXPECT_EQ(crystals[1].radius, 10);
  EXPECT_EQ(runDraws, 15);  // the three enemies' own draws only: crystals draw from the platform

  xp.update(0.01);
  EXPECT_TRUE(crystals[0].magnetized);
  EXPECT_NEAR(crystals[0].x, 60 - 360 * 0.01, 1e-9);  // 300 + 6 x (70 - 60) px/s
  EXPECT_FALSE(crystals[1].magnetized);

  // About 256 px is far outside 70, but a crystal once caught no longer depends on the distance.
  player.px = -200;  // runs beyond the radius: the crystal keeps flying
  xp.update(0.01);
  EXPECT_LT(crystals[0].x, 60 - 360 * 0.01);

  player.px = crystals[0].x + 19;  // inside 14 + 6
  xp.update(0.01);
  EXPECT_EQ(pickups, 1);
  ASSERT_EQ(crystals.size(), 1u);
  EXPECT_DOUBLE_EQ(xp.currentXP(), 1);

  xp.dispose();
  // A disposed system no longer reacts to deaths; the one crystal left is that of the kill at 900.
  die(0, 0, 3);
  EXPECT_EQ(crystals.size(), 1u);
}

TEST_F(XPSystemTest, UntouchedCrystalBlinksFromTwelveSecondsAndExpiresAtFifteen) {
  XPSystem xp(platform.random, &player);
  xp.setFloorCrystals(&crystals);
  // Far away, so the crystal is never caught and can only age.
  player.px = 5000;
  die(0, 0, 1);
  for (int i = 0; i < 120; ++i) xp.update(0.1);  // 12 s
  platform.canvas.flush();
  // the alpha the crystal is filled with (an alpha already in force is not set again)
  auto alphaNow = [&] {
    // Emptied first so that pending() holds this draw's commands alone.
    platform.canvas.flush();
    double alpha = platform.canvas.mainCanvas().globalAlpha();
    xp.draw(platform.canvas.mainCanvas());
    for (const auto& c : platform.canvas.pending()) {
      if (c.name == "globalAlpha") alpha = c.numbers[0];
      if (c.name == "fillRect") return alpha;
    }
    return -1.0;
  };
  ASSERT_EQ(crystals.size(), 1u);
  crystals[0].lifetime = 2.95;  // floor(23.6) odd: full
  EXPECT_EQ(alphaNow(), 1);
  crystals[0].lifetime = 2.8;  // floor(22.4) even: dim
  EXPECT_DOUBLE_EQ(alphaNow(), 0.35);
  // The edge itself: floor(24) is even, yet the crystal stays full, so blinking starts below 3 s.
  crystals[0].lifetime = 3.0;
  EXPECT_EQ(alphaNow(), 1);
  xp.update(2.9);
  EXPECT_EQ(crystals.size(), 1u);
  // Uses up the last 0.1 s and more; expiry removes the crystal without a pickup.
  xp.update(0.2);
  EXPECT_TRUE(crystals.empty());
  EXPECT_EQ(pickups, 0);
}

TEST_F(XPSystemTest, OnlyOneLevelPerFrameTheRestWaits) {
  XPSystem xp(platform.random, &player);
  xp.setFloorCrystals(&crystals);
  // Both lie within reach of the player. The first pays exactly the 5 of level 1 and the second,
  // worth 9, exactly the need of level 2, so each one levels up and ends its update.
  crystals.emplace_back(0, 0, 5, 0);
  crystals.emplace_back(1, 0, 9, 0);
  EXPECT_TRUE(crystals[1].big);
  xp.update(0.01);
  EXPECT_EQ(xp.level, 2);
  ASSERT_EQ(crystals.size(), 1u);
  EXPECT_EQ(crystals[0].x, 1);  // neither moved nor aged
  EXPECT_EQ(crystals[0].lifetime, 15);
  xp.update(0.01);
  EXPECT_EQ(xp.level, 3);
  EXPECT_TRUE(crystals.empty());
}

}  // namespace
