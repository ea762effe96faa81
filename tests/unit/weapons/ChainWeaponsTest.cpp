// The Tesla coil, the ricochet saw and the orbital blades.
#include <cmath>

#include "WeaponTestSupport.hpp"
#include "audio/RhythmClock.hpp"
#include "weapons/OrbitalWeapon.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"

namespace {

using weapons::OrbitalWeapon;
using weapons::RicochetWeapon;
using weapons::TeslaWeapon;
using weapontest::at;
using weapontest::Dummy;

class ChainWeaponsTest : public weapontest::WeaponTest {};

TEST_F(ChainWeaponsTest, TeslaLinksFallOffAndStopOutOfChainReach) {
  player.setClass("engineer");
  TeslaWeapon tesla(player);
  auto a = at(100, 0), b = at(300, 0), c = at(540, 0);  // b is 200 px from a, c 240 px from b
  auto targets = list(c, b, a);
  tesla.update(0.016, targets, deployed, beat);
  ASSERT_EQ(a->hits.size(), 1u);
  EXPECT_EQ(a->hits[0].source, core::DamageSource::Tesla);
  EXPECT_DOUBLE_EQ(a->hits[0].amount, 20);
  EXPECT_DOUBLE_EQ(b->hits[0].amount, 15);
  EXPECT_TRUE(c->hits.empty());
  EXPECT_EQ(deployed.arcs.size(), 2u);
  EXPECT_EQ(player.passives.teslaChargeTimer, 3);  // two links charge the coil
  EXPECT_DOUBLE_EQ(tesla.cooldown, 1.9);
  // the arcs fade on their own, even while the coil waits
  tesla.update(0.13, {}, deployed, beat);
  EXPECT_TRUE(deployed.arcs.empty());
}

TEST_F(ChainWeaponsTest, TeslaLoneTargetTakesOneLinkAndTheFirstTargetMustBeStrictlyInRange) {
  player.setClass("engineer");
  TeslaWeapon tesla(player);
  auto edge = at(255, 0);
  auto targets = list(edge);
  tesla.update(0.016, targets, deployed, beat);
  EXPECT_TRUE(edge->hits.empty());
  auto lone = at(0, 254);
  targets = list(edge, lone);
  tesla.update(0.016, targets, deployed, beat);
  ASSERT_EQ(lone->hits.size(), 1u);
  EXPECT_DOUBLE_EQ(lone->hits[0].amount, 20);
  EXPECT_TRUE(edge->hits.empty());  // 360 px from the lone one: beyond the chain's reach
  TeslaWeapon solo(player);
  player.passives.teslaChargeTimer = 0;
  auto alone = at(50, 0);
  targets = list(alone);
  solo.update(0.016, targets, deployed, beat);
  EXPECT_EQ(alone->hits.size(), 1u);
  EXPECT_EQ(player.passives.teslaChargeTimer, 0);
}

TEST_F(ChainWeaponsTest, TeslaSkipsAlliesAndChainsThroughCaches) {
  TeslaWeapon tesla(player);
  auto ally = at(20, 0);
  ally->isAlly = true;
  auto cache = at(60, 0);
  cache->isArenaObject = cache->immovable = true;
  auto targets = list(ally, cache);
  tesla.update(0.016, targets, deployed, beat);
  EXPECT_TRUE(ally->hits.empty());
  EXPECT_EQ(cache->hits.size(), 1u);
}

TEST_F(ChainWeaponsTest, PolarisationMultipliesOnlyMarkedLinksAndFalloffStaysOnTheBase) {
  player.engineerVortexTeslaMult = 1.15;
  TeslaWeapon tesla(player);
  auto a = at(100, 0), b = at(200, 0), c = at(300, 0);
  b->vortexSlowTimer = 0.1;
  auto targets = list(a, b, c);
  tesla.update(0.016, targets, deployed, beat);
  EXPECT_DOUBLE_EQ(a->hits[0].amount, 20);
  EXPECT_DOUBLE_EQ(b->hits[0].amount, 15 * 1.15);
  EXPECT_DOUBLE_EQ(c->hits[0].amount, 11.25);
}

TEST_F(ChainWeaponsTest, ConductorPullDragsAtMostFourPlainTargetsTowardEachLink) {
  player.vortexConductorEnabled = true;
  TeslaWeapon tesla(player);
  tesla.chainTargets = 1;
  auto link = at(100, 0);
  auto boss = at(100, 50);
  boss->isBoss = true;
  auto cache = at(100, -50);
  cache->immovable = true;
  auto ally = at(150, 0);
  ally->isAlly = true;
  std::vector<std::shared_ptr<Dummy>> plain;
  plain.reserve(5);
  for (int i = 0; i < 5; ++i) plain.push_back(at(100 + 56 * std::cos(i), 56 * std::sin(i)));
  weapons::TargetList targets{link, boss, cache, ally};
  for (const auto& p : plain) targets.push_back(p);
  tesla.fireChain(targets, link, deployed.arcs, beat);
  for (const auto& fixed : {boss, cache, ally}) EXPECT_EQ(std::hypot(fixed->x - 100, fixed->y), 50);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::hypot(plain[i]->x - 100, plain[i]->y), 56 - 13, 1e-9) << i;
  EXPECT_NEAR(std::hypot(plain[4]->x - 100, plain[4]->y), 56, 1e-9);  // the fifth is not pulled
}

TEST_F(ChainWeaponsTest, SawWaitsForATargetThenBouncesToFreshTargetsAtFullDamage) {
  RicochetWeapon saw(player);
  auto a = at(100, 0), b = at(150, 0), c = at(200, 0), d = at(250, 0);
  weapons::TargetList none;
  saw.update(1, none, deployed, beat);
  EXPECT_TRUE(deployed.saws.empty());
  EXPECT_DOUBLE_EQ(saw.timer, -0.2);
  auto targets = list(a, b, c, d);
  for (int f = 0; f < 120; ++f) saw.update(1.0 / 60, targets, deployed, beat);
  EXPECT_EQ(a->hits.size(), 1u);
  EXPECT_EQ(b->hits.size(), 1u);
  EXPECT_EQ(c->hits.size(), 1u);
  EXPECT_TRUE(d->hits.empty());  // three strikes per throw
  EXPECT_EQ(a->hits[0].source, core::DamageSource::Blade);
  EXPECT_DOUBLE_EQ(c->hits[0].amount, 26);
}

TEST_F(ChainWeaponsTest, SawRetargetsFromItsOwnPlaceWhenItsTargetIsFreedOrDies) {
  RicochetWeapon saw(player);
  saw.timer = 0;
  auto far = at(400, 0);
  auto targets = list(far);
  saw.update(0.1, targets, deployed, beat);  // thrown, flies 46 px
  ASSERT_EQ(deployed.saws.size(), 1u);
  EXPECT_NEAR(deployed.saws[0].x, 46, 1e-9);
  // the game drops the target: the saw holds no claim on it
  auto next = at(200, 100);
  targets = list(next);
  far.reset();
  const double before = deployed.saws[0].x;
  saw.update(0.1, targets, deployed, beat);
  EXPECT_EQ(deployed.saws[0].x, before);  // a retarget costs the step
  EXPECT_EQ(deployed.saws[0].target.lock(), next);
  // the new target dies in flight and nothing else is within 260 px: the saw is gone
  next->dead = true;
  saw.update(0.1, targets, deployed, beat);
  EXPECT_TRUE(deployed.saws.empty());
}

TEST_F(ChainWeaponsTest, OrbitalStrikesATargetOnceWhateverTheBladesUntilItsTimerRunsOut) {
  OrbitalWeapon orbit(player);
  orbit.blades = 4;
  orbit.rotationSpeed = 0;
  // one target on blade 0, another on blade 1 (a quarter turn on)
  auto a = at(72, 0), b = at(0, 72);
  auto targets = list(a, b);
  orbit.update(0.125, targets, deployed, beat);
  EXPECT_EQ(a->hits.size(), 1u);
  EXPECT_EQ(b->hits.size(), 1u);
  EXPECT_EQ(a->hits[0].source, core::DamageSource::Blade);
  for (int i = 0; i < 3; ++i) orbit.update(0.125, targets, deployed, beat);
  EXPECT_EQ(a->hits.size(), 1u);
  orbit.update(0.125, targets, deployed, beat);  // 0.5 s on: the timer has run out
  EXPECT_EQ(a->hits.size(), 2u);
  // a dead target's timer goes at the next update; a freed one's too
  b->dead = true;
  orbit.update(0.01, targets, deployed, beat);
  EXPECT_EQ(deployed.orbitHits.size(), 1u);
  targets.clear();
  a.reset();
  orbit.update(0.01, targets, deployed, beat);
  EXPECT_TRUE(deployed.orbitHits.empty());
}

TEST_F(ChainWeaponsTest, OrbitalTargetPassedByEveryBladeIsStruckOncePerHalfSecond) {
  OrbitalWeapon orbit(player);
  orbit.blades = 3;
  // so large that every blade touches it in every frame
  auto big = at(0, 0, 70);
  auto targets = list(big);
  for (int f = 0; f < 60; ++f) orbit.update(1.0 / 60, targets, deployed, beat);
  EXPECT_EQ(big->hits.size(), 2u);
}

}  // namespace
