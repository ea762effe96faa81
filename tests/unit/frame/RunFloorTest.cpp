// A run and its floor built on the fakes, without a game object: what each holds from its
// build, what a floor rule changes on its floor, and what a floor lets go of at its end.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "enemies/EnemySpawner.hpp"
#include "frame/Floor.hpp"
#include "player/Pickups.hpp"
#include "unit/frame/RunFloorFixture.hpp"

namespace {

class RunFloorTest : public runfloor::RunFloorFixture {
 protected:
  long particlesOf(const frame::Run& run, const std::string& colour) {
    long n = 0;
    for (const auto& p : run.effects->particles) n += p.color == colour;
    return n;
  }
};

TEST_F(RunFloorTest, ARunHoldsItsSystemsAndTheClassWeaponFromItsBuild) {
  auto run = makeRun("blade");
  ASSERT_TRUE(run->player && run->playerLink && run->xp && run->upgrades && run->effects && run->pickups);
  EXPECT_EQ(run->player->classId, "blade");
  EXPECT_EQ(run->weapons.size(), 1u);
  EXPECT_EQ(run->power, &player::POWER_POOL[0]);
  EXPECT_FALSE(run->levelUp.isOpen());
  // the player as the enemies see it is the run's own player
  run->player->x = 40;
  EXPECT_EQ(run->playerLink->x(), 40);
}

TEST_F(RunFloorTest, AFloorIsBuiltWholeForItsNumber) {
  auto run = makeRun();
  run->xp->xpMult = 3;  // the last floor's rule
  for (int n : {1, 3, 12, 20}) {
    SCOPED_TRACE(n);
    auto floor = makeFloor(*run, n);
    EXPECT_EQ(floor->plan().floor, n);
    EXPECT_EQ(floor->plan().bossFloor, n % 3 == 0);
    EXPECT_EQ(floor->state().powerAKillsNeeded, std::min(20 + 5 * n, 100));
    ASSERT_NE(floor->spawner(), nullptr);
    ASSERT_NE(floor->objective(), nullptr);
    EXPECT_EQ(floor->objective()->kindId() == "boss", n % 3 == 0);  // a boss on every third floor
    EXPECT_EQ(floor->player(), run->playerLink.get());
    EXPECT_TRUE(floor->enemies().empty());
    if (!floor->ruleStatus()) EXPECT_EQ(run->xp->xpMult, 1);
  }
}

TEST_F(RunFloorTest, TheRulesReachTheirFloorAndItsRun) {
  auto run = makeRun();
  const double hpMult = makeFloor(*run, 2)->spawner()->hpMult;
  struct Case {
    objectives::FloorRule rule;
    double speed, hp, xp;
    bool fog;
  };
  const Case cases[] = {
      {objectives::FloorRule::Frenzy, 1.18, 1, 1, false},
      {objectives::FloorRule::Armored, 1, 1.25, 1, false},
      {objectives::FloorRule::Goldrush, 1, 1, 1.6, false},
      {objectives::FloorRule::Fog, 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(objectives::floorRuleId(c.rule));
    auto floor = makeFloor(*run, 2, c.rule);
    EXPECT_EQ(floor->state().floorModifier, c.rule);
    ASSERT_TRUE(floor->ruleStatus());
    EXPECT_DOUBLE_EQ(floor->state().floorSpeedMult, c.speed);
    EXPECT_DOUBLE_EQ(floor->spawner()->hpMult, hpMult * c.hp);
    EXPECT_DOUBLE_EQ(run->xp->xpMult, c.xp);
    EXPECT_EQ(floor->state().fogActive, c.fog);
  }
}

TEST_F(RunFloorTest, AnExplosiveBlastBurstsInTheRunsEffectsAndEndsWithItsFloor) {
  auto run = makeRun();
  auto floor = makeFloor(*run, 2, objectives::FloorRule::Explosive);
  auto& player = *run->player;
  player.stats.armor = 0.2;
  player.health.hp = 100;
  player.health.invincibleTimer = 0;
  auto walker = floor->spawner()->makeFromDef(*enemies::findStandardDef("walker"), player.x + 10, player.y, 0);
  core::events.emit(walker->deathNotice());
  EXPECT_EQ(particlesOf(*run, "#ff9f2a"), 10);
  EXPECT_NEAR(player.health.hp, 100 - 8 * (1 - 0.2), 1e-9);
  // the invulnerability window holds off a second blast
  core::events.emit(walker->deathNotice());
  EXPECT_NEAR(player.health.hp, 100 - 6.4, 1e-9);
  const long sparks = particlesOf(*run, "#ff9f2a");

  // the next floor has no such rule: the blast went with the last one
  floor.reset();
  floor = makeFloor(*run, 3);
  player.health.invincibleTimer = 0;
  core::events.emit(walker->deathNotice());
  EXPECT_NEAR(player.health.hp, 100 - 6.4, 1e-9);
  EXPECT_EQ(particlesOf(*run, "#ff9f2a"), sparks);
}

TEST_F(RunFloorTest, DropsAndWeaponLeftoversLieOnTheirFloorAndTheNextFloorStartsBare) {
  auto run = makeRun();
  auto floor = makeFloor(*run, 2);
  enemies::EnemyOptions o;
  o.x = 300;
  o.xpValue = 5;
  o.isElite = true;  // an elite always leaves a medkit
  auto elite = std::make_shared<enemies::Enemy>(o);
  core::events.emit(elite->deathNotice());
  ASSERT_EQ(floor->crystals().size(), 1u);
  ASSERT_EQ(floor->medkits().size(), 1u);
  // the run's systems step the floor's own lists
  run->xp->update(1);
  run->pickups->update(1);
  EXPECT_DOUBLE_EQ(floor->crystals()[0].lifetime, 14);
  EXPECT_DOUBLE_EQ(floor->medkits()[0].lifetime, 9);
  // and what a weapon leaves in the arena
  floor->deployed().mines.push_back({});
  floor->deployed().orbitHits[elite] = 0.5;

  floor.reset();
  floor = makeFloor(*run, 3);
  EXPECT_TRUE(floor->crystals().empty());
  EXPECT_TRUE(floor->medkits().empty());
  EXPECT_TRUE(floor->deployed().mines.empty());
  EXPECT_TRUE(floor->deployed().orbitHits.empty());
  core::events.emit(elite->deathNotice());
  EXPECT_EQ(floor->crystals().size(), 1u);
  EXPECT_EQ(floor->medkits().size(), 1u);
}

}  // namespace
