// The equipped power, fired by its key once charged, as each one changes the run: time and
// music slowed then back, a shockwave on what is on screen, the magnet's pull, rallied elites.
#include <functional>
#include <string>

#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
// Fires one equipped power per test and reads its effect from the run. The power is named at
// start(), any targets are set out, and fire() charges it, presses its key and lets one frame
// pass, so the effects are checked right after that frame.
class WiringPowersTest : public GameTest {
 public:
  void fire() {
    probe::chargePowers(g());
    platform.window.key("keydown", "KeyE", "e");
    frames(1);
  }
  std::shared_ptr<enemies::Enemy> onScreen(bool elite) {
    enemies::EnemyOptions o;
    o.x = 200;
    o.speed = 0;
    o.hp = 1000;
    o.isElite = elite;
    auto e = addEnemy(o);
    e->isElite = elite;
    return e;
  }
};

TEST_F(WiringPowersTest, BulletTimeSlowsTheWorldAndTheMusicThenLetsThemGo) {
  start("gunner", "bulletTime");
  toughen();
  frames(120);
  fire();
  EXPECT_DOUBLE_EQ(probe::timeScale(g()), 0.4);
  EXPECT_DOUBLE_EQ(probe::musicRateTarget(g()), 0.4);
  EXPECT_GT(shake(), 0);
  EXPECT_TRUE(contains("toast", "BULLET TIME")) << text("toast");
  // Five seconds at 60 frames a second, long enough for the slowdown to end and both rates to be
  // back at 1.
  frames(60 * 5);
  EXPECT_DOUBLE_EQ(probe::timeScale(g()), 1);
  EXPECT_DOUBLE_EQ(probe::musicRateTarget(g()), 1);
}

TEST_F(WiringPowersTest, TheShockwaveStrikesWhatIsOnScreenWithSparks) {
  start("gunner", "shockwave");
  toughen();
  // With the player disarmed, the health the enemy loses is the shockwave's and not a weapon's.
  disarm();
  auto e = onScreen(false);
  frames(1);
  const std::size_t sparks = probe::particles(g());
  fire();
  EXPECT_LT(e->hp, 1000);
  EXPECT_GT(probe::particles(g()), sparks);
  EXPECT_TRUE(contains("toast", "1")) << text("toast");
}

TEST_F(WiringPowersTest, TheMagnetPullsCrystalsAndMedkits) {
  start("gunner", "magnet");
  toughen();
  disarm();
  floor().crystals().emplace_back(500, 0, 1, 0);
  player::Medkit kit;
  kit.x = -500;
  floor().medkits().push_back(kit);
  fire();
  // Lying 500 away on either side, both pickups must still be there after the one frame; front()
  // on an empty list would be undefined.
  ASSERT_FALSE(floor().crystals().empty());
  EXPECT_TRUE(floor().crystals().front().magnetized);
  ASSERT_FALSE(floor().medkits().empty());
  EXPECT_TRUE(floor().medkits().front().magnetized);
}

TEST_F(WiringPowersTest, ARalliedEliteFightsForThePlayer) {
  start("gunner", "allyElite");
  toughen();
  disarm();
  auto e = onScreen(true);
  fire();
  EXPECT_TRUE(e->isAlly);
  EXPECT_FALSE(text("toast").empty());
}

}  // namespace
