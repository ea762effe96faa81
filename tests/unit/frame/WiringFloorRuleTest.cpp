// A floor's rule as the next floor wears it, and its end at the floor after: fog on the
// canvas, the gold rush's experience, the explosive walkers, the frenzy's speed.
#include <cmath>
#include <string>

#include "i18n/I18n.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringFloorRuleTest : public GameTest {
 public:
  // The floor after the boss floor, under the rule the passage would have forced.
  void floorUnder(objectives::FloorRule rule) {
    start();
    toughen();
    climbToBossFloor();
    completeFloor();
    platform.timers.advance(2600);
    run().pendingFloorModifier = rule;  // as the passage choice forces it
    clickFirst("power-cards", ".relic-card");
    ASSERT_EQ(floor().state().floorModifier, rule);
  }
  // A walker dying beside the player.
  void walkerDiesBeside() {
    enemies::EnemyOptions o;
    o.x = player().x + 20;
    o.y = player().y;
    o.speed = 0;
    auto e = addEnemy(o);
    e->dead = true;
    core::events.emit(e->deathNotice());
  }
};

TEST_F(WiringFloorRuleTest, AFoggedFloorIsFoggedOnTheCanvasAndTheNextIsClear) {
  floorUnder(objectives::FloorRule::Fog);
  EXPECT_TRUE(floor().state().fogActive);
  frames(1);
  EXPECT_GT(drew("rgba(5, 6, 10, 0.94)"), 0);
  clearFloorAndTake("climb");
  EXPECT_FALSE(floor().state().fogActive);
}

TEST_F(WiringFloorRuleTest, TheGoldRushRaisesTheExperienceForItsFloorOnly) {
  floorUnder(objectives::FloorRule::Goldrush);
  EXPECT_DOUBLE_EQ(xp().xpMult, 1.6);
  clearFloorAndTake("climb");
  EXPECT_DOUBLE_EQ(xp().xpMult, 1);
}

TEST_F(WiringFloorRuleTest, ExplosiveWalkersHurtThePlayerOnTheirFloorOnly) {
  floorUnder(objectives::FloorRule::Explosive);
  player().health.maxHp = player().health.hp = 100;
  walkerDiesBeside();
  EXPECT_LT(hp(), 100);
  clearFloorAndTake("climb");
  player().health.maxHp = player().health.hp = 100;
  player().health.invincibleTimer = 0;
  walkerDiesBeside();
  EXPECT_EQ(hp(), 100);
}

TEST_F(WiringFloorRuleTest, TheFrenzyAfterARestSpeedsTheFloor) {
  start();
  toughen();
  clearFloorAndTake("rest");
  ASSERT_EQ(floor().state().floorModifier, objectives::FloorRule::Frenzy);
  EXPECT_DOUBLE_EQ(floor().state().floorSpeedMult, 1.18);
  EXPECT_TRUE(contains("toast", gametest::words(i18n::t("floorMod.frenzy.name")))) << text("toast");
}

// One frame's stride of a walker placed far from the player on the current floor.
double strideOfAWalker(GameTest& t) {
  t.frames(3);  // past the long first step after the passage
  enemies::EnemyOptions o;
  o.x = probe::player(t.g()).x + 400;
  o.y = probe::player(t.g()).y;
  o.speed = 60;
  auto e = probe::addEnemy(t.g(), o);
  const double x0 = e->x, y0 = e->y;
  t.frames(1);
  const double stride = std::hypot(e->x - x0, e->y - y0);
  e->dead = true;
  return stride;
}

TEST_F(WiringFloorRuleTest, UnderTheFrenzyTheEnemiesStrideFartherByItsFactor) {
  start();
  toughen();
  clearFloorAndTake("rest");
  ASSERT_EQ(floor().state().floorModifier, objectives::FloorRule::Frenzy);
  const double frenzied = strideOfAWalker(*this);
  // the same floor, the same moment of the music, with the rule's factor taken away
  floor().state().floorSpeedMult = 1;
  const double plain = strideOfAWalker(*this);
  ASSERT_GT(plain, 0);
  EXPECT_NEAR(frenzied / plain, 1.18, 1e-9);
}

}  // namespace
