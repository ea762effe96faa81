// Mines, vortex mines and the incendiary bottle.
#include <cmath>

#include "WeaponTestSupport.hpp"
#include "audio/RhythmClock.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace {

using weapons::MineWeapon;
using weapons::MolotovWeapon;
using weapons::VortexMineWeapon;
using weapontest::at;
using weapontest::Dummy;

class GroundWeaponsTest : public weapontest::WeaponTest {
 protected:
  GroundWeaponsTest() {
    core::setRunRandom([this] {
      ++draws;
      return 0.25;
    });
  }
  int draws = 0;
};

TEST_F(GroundWeaponsTest, MinesWaitForAFreeSlotAndTheNextIsLaidTheFrameAfterABlast) {
  MineWeapon mines(player);
  int blasts = 0;
  core::events.on<core::ev::MineExploded>([&](const core::ev::MineExploded&) { ++blasts; });
  weapons::TargetList none;
  mines.update(1, none, deployed, beat);  // the first after 1 s
  ASSERT_EQ(deployed.mines.size(), 1u);
  EXPECT_DOUBLE_EQ(deployed.mines[0].arm, 0.7 - 1);  // aged in the frame it was laid
  player.x = 300;
  mines.update(3.2, none, deployed, beat);
  EXPECT_EQ(deployed.mines.size(), 2u);
  player.x = 600;
  mines.update(3.2, none, deployed, beat);
  EXPECT_EQ(deployed.mines.size(), 2u);  // both slots taken
  EXPECT_LE(mines.timer, 0);
  // a hostile steps onto the first mine
  auto foe = at(30, 0);
  auto targets = list(foe);
  mines.update(0.01, targets, deployed, beat);
  EXPECT_EQ(blasts, 1);
  EXPECT_EQ(foe->hits.size(), 1u);
  EXPECT_EQ(foe->hits[0].source, core::DamageSource::Explosive);
  EXPECT_DOUBLE_EQ(foe->hits[0].amount, 55);
  EXPECT_EQ(deployed.mines.size(), 2u);
  mines.update(0.01, none, deployed, beat);  // the blast frees its slot: a third is laid
  EXPECT_EQ(deployed.mines.size(), 3u);
  mines.update(0.3, none, deployed, beat);  // the blast ring is gone after 0.3 s
  EXPECT_EQ(deployed.mines.size(), 2u);
}

TEST_F(GroundWeaponsTest, TheTriggerAddsTheRadiusButTheBlastReachesOnlyCentresInside) {
  MineWeapon mines(player);
  deployed.mines.push_back({0, 0, 0, std::nullopt, 0});
  mines.timer = 100;
  auto big = at(0, 130, 40);  // its edge is inside the 95 px blast, its centre is not
  auto ally = at(5, 0);
  ally->isAlly = true;
  auto trigger = at(0, 60, 20);  // 60 < 42 + 20
  auto targets = list(ally, big, trigger);
  mines.update(0.016, targets, deployed, beat);
  EXPECT_TRUE(deployed.mines[0].explodeT.has_value());
  EXPECT_EQ(trigger->hits.size(), 1u);
  EXPECT_TRUE(big->hits.empty());
  EXPECT_TRUE(ally->hits.empty());
}

TEST_F(GroundWeaponsTest, AMineBesideACacheBlowsOnceArmed) {
  MineWeapon mines(player);
  mines.timer = 0;
  mines.armTime = 0.75;  // steps of 1/8 s add up exactly
  auto cache = at(40, 0, 30);
  cache->isArenaObject = cache->immovable = true;
  auto targets = list(cache);
  int frames = 0;
  while (cache->hits.empty() && frames < 100) {
    mines.update(0.125, targets, deployed, beat);
    ++frames;
  }
  EXPECT_EQ(frames, 7);  // laid, six steps of arming, blown by the first armed step
}

TEST_F(GroundWeaponsTest, VortexPullsBySpeedAndFalloffAndSlowsWithoutDamage) {
  VortexMineWeapon vortex(player);
  vortex.timer = 0;
  weapons::TargetList none;
  vortex.update(0.01, none, deployed, beat);
  ASSERT_EQ(deployed.vortexMines.size(), 1u);
  EXPECT_EQ(draws, 1);  // the spin's phase
  EXPECT_DOUBLE_EQ(deployed.vortexMines[0].spin, 0.25 * 2 * M_PI + 5.4 * 0.01);
  deployed.vortexMines[0].arm = 0;

  auto plain = at(100, 0);
  auto boss = at(0, 100);
  boss->isBoss = true;
  auto cache = at(-100, 0);
  cache->immovable = true;
  auto ally = at(0, -100);
  ally->isAlly = true;
  auto outside = at(150, 0, 10);  // 150 > 135 + 10
  auto targets = list(plain, boss, cache, ally, outside);
  plain->vortexSlowFactor = 0.3;  // a stronger slow is kept
  boss->vortexSlowTimer = 1;      // a longer timer too
  vortex.update(0.1, targets, deployed, beat);
  const double pull = 210 * (0.35 + 0.65 * (1 - 100.0 / 135)) * 0.1;
  EXPECT_NEAR(plain->x, 100 - pull, 1e-9);
  EXPECT_NEAR(boss->y, 100 - pull * 0.18, 1e-9);
  EXPECT_EQ(cache->x, -100);
  EXPECT_EQ(ally->y, -100);
  EXPECT_EQ(plain->vortexSlowFactor, 0.3);
  EXPECT_EQ(plain->vortexSlowTimer, 0.12);
  EXPECT_EQ(boss->vortexSlowTimer, 1);
  EXPECT_EQ(boss->vortexSlowFactor, 0.55);
  EXPECT_EQ(cache->vortexSlowFactor, 0.55);
  EXPECT_EQ(ally->vortexSlowTimer, 0);
  EXPECT_EQ(outside->vortexSlowTimer, 0);
  for (const auto& t : {plain, boss, cache}) EXPECT_TRUE(t->hits.empty());
}

TEST_F(GroundWeaponsTest, OverlappingVortexFieldsBothPullAndTheMarkFadesOnWorldTime) {
  VortexMineWeapon vortex(player);
  vortex.timer = 100;
  deployed.vortexMines.push_back({-50, 0, 0, 2.5, 0, 0});
  deployed.vortexMines.push_back({50, 0, 0, 2.5, 0, 0});
  auto mid = at(0, 0);
  auto targets = list(mid);
  vortex.update(0.1, targets, deployed, beat);
  // pulled toward the first field, then back toward the second from a little farther away
  const double first = 210 * (0.35 + 0.65 * (1 - 50.0 / 135)) * 0.1;
  const double second = 210 * (0.35 + 0.65 * (1 - (50 + first) / 135)) * 0.1;
  EXPECT_NEAR(mid->x, -first + second, 1e-9);
  EXPECT_EQ(mid->vortexSlowFactor, 0.55);
  // every kind of target counts the mark down and lets the slow go once it has run out
  mid->tickVortexSlow(0.12);
  EXPECT_LE(mid->vortexSlowTimer, 0);
  mid->tickVortexSlow(0.01);
  EXPECT_EQ(mid->vortexSlowFactor, 1);
  // a field stands for its arming plus its duration
  vortex.update(2.5, targets, deployed, beat);
  EXPECT_TRUE(deployed.vortexMines.empty());
}

TEST_F(GroundWeaponsTest, MolotovThrowsAtARandomTargetInRangeWithItsDrawsInOrder) {
  MolotovWeapon molotov(player, platform.random);
  int thrown = 0, ignited = 0;
  core::events.on<core::ev::MolotovThrown>([&](const core::ev::MolotovThrown&) { ++thrown; });
  core::events.on<core::ev::MolotovIgnited>([&](const core::ev::MolotovIgnited&) { ++ignited; });
  auto far = at(380, 0);  // not strictly within range
  auto a = at(100, 0), b = at(0, 200);
  auto targets = list(far, a, b);
  molotov.cooldown = 0.01;
  molotov.update(0.01, targets, deployed, beat);
  EXPECT_EQ(draws, 3);  // the pick, then u, then v
  EXPECT_EQ(thrown, 1);
  ASSERT_EQ(deployed.bottles.size(), 1u);
  // 0.25 of two candidates picks the first; u = v = 0.25 lands 7.5 px up and left of it
  EXPECT_DOUBLE_EQ(deployed.bottles[0].tx, 92.5);
  EXPECT_DOUBLE_EQ(deployed.bottles[0].ty, -7.5);
  EXPECT_DOUBLE_EQ(molotov.cooldown, 3.5);
  molotov.update(0.7, targets, deployed, beat);
  EXPECT_EQ(ignited, 1);
  EXPECT_TRUE(deployed.bottles.empty());
  ASSERT_EQ(deployed.pools.size(), 1u);
  EXPECT_EQ(a->hits.size(), 1u);  // the pool burns in the frame it is lit
  EXPECT_EQ(a->hits[0].source, core::DamageSource::Fire);
  EXPECT_DOUBLE_EQ(a->hits[0].amount, 12 * 0.4);
  // no target in range: no throw and no draw
  MolotovWeapon idle(player, platform.random);
  draws = 0;
  weapons::TargetList none;
  idle.update(2, none, deployed, beat);
  EXPECT_EQ(draws, 0);
  EXPECT_LT(idle.cooldown, 0);
}

TEST_F(GroundWeaponsTest, APoolBurnsEightTimesAtSixtyFramesAndSevenAtThirty) {
  for (const auto& [fps, burns] : {std::pair{60, 8u}, std::pair{30, 7u}}) {
    SCOPED_TRACE(fps);
    MolotovWeapon molotov(player, platform.random);
    molotov.cooldown = 1000;
    deployed.pools.push_back({0, 0, 3, 0});
    auto inside = at(20, 0);
    auto targets = list(inside);
    const double dt = 1.0 / fps;
    for (int f = 0; f < fps * 4 && !deployed.pools.empty(); ++f) molotov.update(dt, targets, deployed, beat);
    EXPECT_EQ(inside->hits.size(), burns);
  }
}

TEST_F(GroundWeaponsTest, PoolFlickerDrawsFromThePlatformNeverFromTheRun) {
  MolotovWeapon molotov(player, platform.random);
  deployed.pools.push_back({0, 0, 3, 0.4});
  deployed.bottles.push_back({0, 0, 50, 0, 0.3});
  const auto before = platform.random.draws;
  molotov.draw(platform.canvas.mainCanvas(), deployed);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(platform.random.draws, before + 1);
}

}  // namespace
