// The camping pressure as the game object applies it: standing still raises a tier that is
// told, shaken and heard, stamps the enemies (not the allies) and the spawner, and moving
// calms it again.
#include <string>

#include "i18n/I18n.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringCampingTest : public GameTest {
 public:
  // Frames until the tier is (or is no longer) `tier`, at most ten seconds of them.
  bool until(bool reached, int tier) {
    for (int i = 0; i < 600 && (floor().state().camping.tier == tier) != reached; ++i) frames(1);
    return (floor().state().camping.tier == tier) == reached;
  }
  std::shared_ptr<enemies::Enemy> far(double x, bool ally) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = 900;
    o.speed = 0;
    o.hp = 1e6;
    return addEnemy(o, ally);
  }
};

TEST_F(WiringCampingTest, StandingStillRaisesATierThatIsToldShakenAndHeard) {
  start();
  toughen();
  disarm();
  int& rose = count<core::ev::RageStarted>();
  int& calmed = count<core::ev::RageEnded>();
  frames(60);
  ASSERT_EQ(shake(), 0);
  ASSERT_TRUE(until(false, 0));
  EXPECT_EQ(rose, 1);
  EXPECT_GT(shake(), 0);
  EXPECT_TRUE(contains("toast", gametest::words(i18n::t("toast.campingTier", {{"tier", 1}})))) << text("toast");
  key("KeyD");
  ASSERT_TRUE(until(true, 0));
  EXPECT_EQ(calmed, 1);
  EXPECT_TRUE(contains("toast", gametest::words(i18n::t("toast.rageCalm")))) << text("toast");
}

TEST_F(WiringCampingTest, TheTierStampsTheEnemiesButNotTheAllies) {
  start();
  toughen();
  disarm();
  auto foe = far(700, false);
  auto ally = far(-700, true);
  ASSERT_TRUE(until(false, 0));
  frames(1);
  EXPECT_EQ(foe->campTier, floor().state().camping.tier);
  EXPECT_TRUE(foe->campRage);
  EXPECT_GT(foe->campSpeedMult, 1);
  EXPECT_GT(foe->campDamageMult, 1);
  EXPECT_EQ(ally->campTier, 0);
  EXPECT_FALSE(ally->campRage);
  EXPECT_EQ(ally->campSpeedMult, 1);
}

}  // namespace
