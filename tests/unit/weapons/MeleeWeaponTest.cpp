#include <cmath>

#include "WeaponTestSupport.hpp"
#include "audio/RhythmClock.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/ShieldWeapon.hpp"

namespace {

using weapons::MeleeWeapon;
using weapons::ShieldWeapon;
using weapontest::at;
using weapontest::Dummy;

class MeleeTest : public weapontest::WeaponTest {};

TEST_F(MeleeTest, VariantsTakeTheirRowsAndTheCurrentValuesFollowThePlayer) {
  MeleeWeapon axe(player, weapons::MeleeVariantId::Blade), fists(player, weapons::MeleeVariantId::Fists);
  EXPECT_EQ(axe.damage, 20);
  EXPECT_EQ(axe.range, 95);
  EXPECT_EQ(axe.arc, 2.4);
  EXPECT_EQ(fists.damage, 6);
  EXPECT_EQ(fists.swingRate, 2.6);
  EXPECT_EQ(fists.maxRange, 90);
  EXPECT_EQ(fists.color, "#e8c39e");
  player.passives.brawlerSurrounded = true;
  player.stats.fireRate = 2;
  EXPECT_DOUBLE_EQ(fists.currentDamage(), 6 * 1.1);
  EXPECT_DOUBLE_EQ(axe.currentInterval(), 1 / (1.3 * 2));
}

TEST_F(MeleeTest, SwingAimsAtTheNearestInReachAndStrikesByItsShape) {
  struct Case {
    const char* what;
    weapons::MeleeVariantId variant;
    double tx, ty;  // second target; the aim is a target at (40, 0)
    bool struck;
  };
  const Case cases[] = {
      {"fists: straight ahead inside the corridor", weapons::MeleeVariantId::Fists, 60, 20, true},
      {"fists: beside the corridor (16 + radius)", weapons::MeleeVariantId::Fists, 50, 26.5, false},
      {"fists: at the corridor's edge", weapons::MeleeVariantId::Fists, 50, 26, true},
      {"fists: never behind the player", weapons::MeleeVariantId::Fists, -45, 0, false},
      {"fists: beyond range + radius", weapons::MeleeVariantId::Fists, 62.5, 0, false},
      {"blade: inside the arc, to the side", weapons::MeleeVariantId::Blade, 30, 60, true},
      {"blade: behind the player, outside the arc", weapons::MeleeVariantId::Blade, -60, 0, false},
      {"blade: in the arc but beyond reach", weapons::MeleeVariantId::Blade, 106, 0, false},
      {"blade: on the reach's edge", weapons::MeleeVariantId::Blade, 105, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeleeWeapon w(player, c.variant);
    auto aim = at(40, 0);
    auto other = at(c.tx, c.ty);
    auto targets = list(other, aim);
    w.update(0.016, targets, deployed, beat);
    ASSERT_EQ(aim->hits.size(), 1u);
    EXPECT_EQ(aim->hits[0].source, core::DamageSource::Melee);
    EXPECT_EQ(other->hits.size(), c.struck ? 1u : 0u);
  }
}

TEST_F(MeleeTest, ChoosesTheNearestStrictlyInsideReachAndWaitsBelowZero) {
  MeleeWeapon w(player, weapons::MeleeVariantId::Fists);
  auto edge = at(62, 0);  // exactly range + radius: not a target
  auto targets = list(edge);
  w.update(0.1, targets, deployed, beat);
  EXPECT_TRUE(edge->hits.empty());
  EXPECT_DOUBLE_EQ(w.cooldown, -0.1);
  auto near = at(0, 30);
  targets.push_back(near);
  w.update(0.1, targets, deployed, beat);
  EXPECT_EQ(near->hits.size(), 1u);
  EXPECT_NEAR(w.swingAngle, M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(w.cooldown, 1 / 2.6);
  EXPECT_EQ(w.swingSide, -1);  // flipped before the first swing
}

TEST_F(MeleeTest, KnockbackPushesSurvivorsAwayButNeverTheDeadBossesOrCaches) {
  MeleeWeapon w(player, weapons::MeleeVariantId::Blade);
  auto plain = at(50, 0);
  auto ally = at(0, 50);
  ally->isAlly = true;
  auto boss = at(-50, 0);
  boss->isBoss = true;
  auto cache = at(0, -50);
  cache->isArenaObject = cache->immovable = true;
  auto doomed = std::make_shared<Dummy>(35, 35, 10, 5);
  // a full circle so every target is in the arc
  w.arc = 2 * M_PI;
  auto targets = list(plain, ally, boss, cache, doomed);
  w.update(0.016, targets, deployed, beat);
  EXPECT_DOUBLE_EQ(plain->x, 84);
  EXPECT_DOUBLE_EQ(ally->y, 84);
  EXPECT_DOUBLE_EQ(boss->x, -50);
  EXPECT_DOUBLE_EQ(cache->y, -50);
  EXPECT_TRUE(doomed->dead);
  EXPECT_DOUBLE_EQ(doomed->x, 35);
}

TEST_F(MeleeTest, CounterFactorIsSpentByTheNextSwingOnEveryTargetOfIt) {
  player.setClass("bare");
  player.brawlerCounterReady = true;
  MeleeWeapon w(player, weapons::MeleeVariantId::Fists);
  auto a = at(30, 0), b = at(45, 5);
  auto targets = list(a, b);
  w.update(0.016, targets, deployed, beat);
  EXPECT_DOUBLE_EQ(a->hits[0].amount, 6 * 1.4);
  EXPECT_DOUBLE_EQ(b->hits[0].amount, 6 * 1.4);
  EXPECT_FALSE(player.brawlerCounterReady);
  w.update(1, targets, deployed, beat);
  EXPECT_DOUBLE_EQ(a->hits[1].amount, 6);
  // the axe never reads the counter
  player.brawlerCounterReady = true;
  MeleeWeapon axe(player, weapons::MeleeVariantId::Blade);
  axe.update(0.016, targets, deployed, beat);
  EXPECT_TRUE(player.brawlerCounterReady);
}

TEST_F(MeleeTest, AnAxeKillOfAnEnemyStartsTheSurgeAndOfACacheDoesNot) {
  player.setClass("blade");
  MeleeWeapon axe(player, weapons::MeleeVariantId::Blade);
  auto cache = std::make_shared<Dummy>(40, 0, 10, 1);
  cache->isArenaObject = cache->immovable = true;
  auto targets = list(cache);
  axe.update(0.016, targets, deployed, beat);
  EXPECT_TRUE(cache->dead);
  EXPECT_EQ(player.passives.lumberjackTimer, 0);
  auto enemy = std::make_shared<Dummy>(40, 0, 10, 1);
  targets = list(enemy);
  axe.update(1, targets, deployed, beat);
  EXPECT_TRUE(enemy->dead);
  EXPECT_EQ(player.passives.lumberjackTimer, 3);
}

TEST_F(MeleeTest, TheShieldStrikeSkipsAlliesAndPushesAlongItsCorridor) {
  ShieldWeapon shield(player);
  auto ally = at(20, 0);
  ally->isAlly = true;
  auto foe = at(40, 10);
  auto wide = at(-10, 45);  // well off the strike's line
  auto targets = list(ally, foe, wide);
  shield.update(0.016, targets, deployed, beat);
  EXPECT_TRUE(ally->hits.empty());
  ASSERT_EQ(foe->hits.size(), 1u);
  EXPECT_EQ(foe->hits[0].source, core::DamageSource::Shield);
  EXPECT_DOUBLE_EQ(foe->hits[0].amount, 8);
  EXPECT_TRUE(wide->hits.empty());
  EXPECT_NEAR(std::hypot(foe->x - 40, foe->y - 10), 30, 1e-9);
  EXPECT_DOUBLE_EQ(shield.cooldown, 0.5);
}

}  // namespace
