// A floor's rule as the next floor wears it, and its end at the floor after: fog on the
// canvas, the gold rush's experience, the explosive walkers, the frenzy's speed.
#include <string>

#include "i18n/I18n.hpp"
#include "unit/frame/WiringFixture.hpp"

namespace {

using wiring::GameTest;
class WiringFloorRuleTest : public GameTest {
 public:
  // The floor after the boss floor, under the rule the passage would have forced.
  void floorUnder(const std::string& rule) {
    start();
    probe::toughen(g());
    climbToBossFloor();
    probe::completeFloor(g());
    platform.timers.advance(2600);
    probe::forceNextFloorRule(g(), rule);
    clickFirst("power-cards", ".relic-card");
    ASSERT_EQ(probe::floorRule(g()).value_or(""), rule);
  }
  // A walker dying beside the player.
  void walkerDiesBeside() {
    enemies::EnemyOptions o;
    o.x = probe::player(g()).x + 20;
    o.y = probe::player(g()).y;
    o.speed = 0;
    auto e = probe::addEnemy(g(), o);
    e->dead = true;
    core::events.emit(core::ev::EnemyDied{e});
  }
};

TEST_F(WiringFloorRuleTest, AFoggedFloorIsFoggedOnTheCanvasAndTheNextIsClear) {
  floorUnder("fog");
  EXPECT_TRUE(probe::fogActive(g()));
  frames(1);
  EXPECT_GT(drew("rgba(5, 6, 10, 0.94)"), 0);
  clearFloorAndTake("climb");
  EXPECT_FALSE(probe::fogActive(g()));
}

TEST_F(WiringFloorRuleTest, TheGoldRushRaisesTheExperienceForItsFloorOnly) {
  floorUnder("goldrush");
  EXPECT_DOUBLE_EQ(probe::xp(g()).xpMult, 1.6);
  clearFloorAndTake("climb");
  EXPECT_DOUBLE_EQ(probe::xp(g()).xpMult, 1);
}

TEST_F(WiringFloorRuleTest, ExplosiveWalkersHurtThePlayerOnTheirFloorOnly) {
  floorUnder("explosive");
  probe::player(g()).health.maxHp = probe::player(g()).health.hp = 100;
  walkerDiesBeside();
  EXPECT_LT(hp(), 100);
  clearFloorAndTake("climb");
  probe::player(g()).health.maxHp = probe::player(g()).health.hp = 100;
  probe::player(g()).health.invincibleTimer = 0;
  walkerDiesBeside();
  EXPECT_EQ(hp(), 100);
}

TEST_F(WiringFloorRuleTest, TheFrenzyAfterARestSpeedsTheFloor) {
  start();
  probe::toughen(g());
  clearFloorAndTake("rest");
  ASSERT_EQ(probe::floorRule(g()).value_or(""), "frenzy");
  EXPECT_DOUBLE_EQ(probe::floorSpeedMult(g()), 1.18);
  EXPECT_TRUE(contains("toast", wiring::words(i18n::t("floorMod.frenzy.name")))) << text("toast");
}

}  // namespace
