#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "arena/Arena.hpp"
#include "core/CombatTarget.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "i18n/Dict.hpp"
#include "player/PlayerController.hpp"
#include "support/FakePlatform.hpp"

namespace {

using player::PlayerController;

struct Target : core::CombatTarget {
  Target(double px, double py, bool ally = false) {
    x = px;
    y = py;
    isAlly = ally;
  }
  bool takeDamage(double, const core::DamageMeta*) override { return false; }
};

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    core::events.on<core::ev::PlayerDamaged>([this](const core::ev::PlayerDamaged& e) { damaged.push_back(e); });
    core::events.on<core::ev::PlayerDash>([this](const core::ev::PlayerDash& e) { dashes.push_back(e); });
    core::events.on<core::ev::ShieldBulwark>([this](const core::ev::ShieldBulwark& e) { bulwarks.push_back(e); });
    core::events.on("player:died", [this] { ++deaths; });
  }
  void steer(double angle) { input.joyVector = {std::cos(angle), std::sin(angle)}; }
  void dash() { input.dashRequested = true; }

  fakes::FakePlatform platform;
  input::Input input{platform::current(), 0};
  PlayerController p{input};
  std::vector<core::ev::PlayerDamaged> damaged;
  std::vector<core::ev::PlayerDash> dashes;
  std::vector<core::ev::ShieldBulwark> bulwarks;
  int deaths = 0;
};

TEST_F(PlayerTest, WalksAtItsSpeedAndInvertedControlsTurnItAround) {
  input.keys = {"KeyD", "KeyS"};
  for (int i = 0; i < 10; ++i) p.update(0.1);
  EXPECT_NEAR(std::hypot(p.x, p.y), 220, 1e-9);  // a diagonal is no faster
  EXPECT_NEAR(p.facing.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(p.facing.y, std::sqrt(0.5), 1e-12);

  // Releasing the keys keeps the facing.
  input.keys.clear();
  p.update(0.1);
  EXPECT_NEAR(p.facing.x, std::sqrt(0.5), 1e-12);

  // The analogue stick moves at its own length; inverted controls mirror both axes.
  p.x = p.y = 0;
  p.controlsInverted = true;
  input.joyVector = {0.5, 0};
  p.stats.moveSpeed = 1.2;
  p.groundSlowFactor = 0.72;
  p.update(1);
  EXPECT_NEAR(p.x, -0.5 * 220 * 1.2 * 0.72, 1e-9);
  EXPECT_EQ(p.facing, (core::Vec2{-1, 0}));
}

TEST_F(PlayerTest, ArenaClampHoldsThePlayerInsideEveryPolygon) {
  for (int floor = 1; floor <= 6; ++floor) {
    const int sides = arena::arenaSides(floor);
    const double inner = arena::arenaRadius(sides) - 17;
    const arena::Polygon shrunk = arena::arenaPoints(floor, inner);
    // Toward the first vertex (straight up), then toward the middle of the first side.
    const double toVertex = -core::PI / 2;
    const double toSide = toVertex + core::PI / sides;
    for (const auto& [angle, reach] :
         {std::pair{toVertex, inner}, std::pair{toSide, inner * std::cos(core::PI / sides)}}) {
      SCOPED_TRACE(testing::Message() << "floor " << floor << " angle " << angle);
      p.x = p.y = 0;
      steer(angle);
      for (int i = 0; i < 300; ++i) {
        p.update(0.05);
        arena::keepPlayerInArena(&p, arena::playerBoundary(floor, p.radius));
        // Inside, or on the wall up to rounding (a corner point rebuilt from its side may
        // land a hair outside).
        const core::Vec2 wall = arena::closestPointOnArena(p.x, p.y, shrunk);
        ASSERT_TRUE(arena::pointInPolygon(p.x, p.y, shrunk) || std::hypot(p.x - wall.x, p.y - wall.y) < 1e-9);
      }
      EXPECT_NEAR(std::hypot(p.x, p.y), reach, 1e-6);
      EXPECT_NEAR(std::atan2(p.y, p.x), angle, 1e-9);

      // A dash into the wall ends there on that step; its cooldown runs on.
      p.dashCooldownTimer = 0;
      dash();
      p.update(0.05);
      EXPECT_TRUE(p.isDashing());
      EXPECT_TRUE(arena::keepPlayerInArena(&p, arena::playerBoundary(floor, p.radius)));
      EXPECT_EQ(p.dashTimer, 0);
      EXPECT_GT(p.dashCooldownTimer, 0);
      EXPECT_NEAR(std::hypot(p.x, p.y), reach, 1e-6);
    }
  }
}

TEST_F(PlayerTest, DashGoesAlongTheFacingWithItsWindowAndCooldown) {
  // Before any input the dash goes right.
  dash();
  p.update(0.05);
  ASSERT_EQ(dashes.size(), 1u);
  EXPECT_EQ(dashes[0].x, 0);
  EXPECT_EQ(dashes[0].dirX, 1);
  EXPECT_EQ(dashes[0].dirY, 0);
  EXPECT_FALSE(dashes[0].shield);
  EXPECT_NEAR(p.health.invincibleTimer, 0.23, 1e-12);
  EXPECT_FALSE(input.dashRequested);
  // Steering during the dash turns the facing but not the dash.
  input.keys = {"KeyS"};
  while (p.isDashing()) p.update(0.05);
  EXPECT_NEAR(p.x, 4 * 0.05 * 750, 1e-9);  // every step that began with time left moves a full step
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_EQ(p.facing, (core::Vec2{0, 1}));
  // The window outlasts the movement by 0.05 s.
  EXPECT_TRUE(p.health.isInvincible());
  input.keys.clear();

  // A request during the cooldown is dropped, not kept.
  dash();
  p.update(0.05);
  EXPECT_EQ(dashes.size(), 1u);
  EXPECT_FALSE(input.dashRequested);
  while (p.dashCooldownTimer > 0) p.update(0.05);
  EXPECT_EQ(dashes.size(), 1u);
  dash();
  p.update(0.05);
  ASSERT_EQ(dashes.size(), 2u);
  EXPECT_EQ(dashes[1].dirY, 1);  // the new facing
}

TEST_F(PlayerTest, DashCostIsAskedLastAndPaidOnlyForADashThatHappens) {
  double xp = 1.9;
  int asked = 0;
  p.canDash = [&] {
    ++asked;
    if (xp < 2) return false;
    xp -= 2;
    return true;
  };
  dash();
  p.update(0.01);
  EXPECT_FALSE(p.isDashing());
  EXPECT_EQ(xp, 1.9);
  EXPECT_FALSE(input.dashRequested);  // the refused request is gone
  EXPECT_TRUE(p.dashIndicatorCooling(xp, 2));

  xp = 2;
  dash();
  p.update(0.01);
  EXPECT_TRUE(p.isDashing());
  EXPECT_EQ(xp, 0);
  EXPECT_EQ(asked, 2);

  // Neither during the dash nor during the cooldown is the hook asked.
  xp = 10;
  dash();
  p.update(0.5);
  dash();
  p.update(0.5);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(xp, 10);
  EXPECT_TRUE(p.dashIndicatorCooling(xp, 2));
}

TEST_F(PlayerTest, TankChargesForFreeWithoutCooldownOrWindow) {
  p.setClass("tank");
  int asked = 0;
  p.canDash = [&] {
    ++asked;
    return false;
  };
  dash();
  p.update(0.1);
  ASSERT_EQ(dashes.size(), 1u);
  EXPECT_TRUE(dashes[0].shield);
  EXPECT_TRUE(p.isShieldCharging());
  EXPECT_FALSE(p.health.isInvincible());
  EXPECT_EQ(p.dashCooldownTimer, 0);
  p.update(0.1);  // the charge's last step: 0.16 s used up
  EXPECT_FALSE(p.isDashing());
  EXPECT_TRUE(p.dashIsShieldCharge);  // kept through the step that ended it
  EXPECT_NEAR(p.x, 2 * 0.1 * 680, 1e-9);
  dash();
  p.update(0.1);  // the very next step may charge again
  EXPECT_EQ(dashes.size(), 2u);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(p.dashIndicatorCooling(0, 2));
}

TEST_F(PlayerTest, StatsStopAtTheirCapsWhileTheGettersStackOnTop) {
  for (int i = 0; i < 5; ++i) p.bumpStat(player::Stat::MoveSpeed, 1.1);
  EXPECT_EQ(p.stats.moveSpeed, 1.5);
  for (int i = 0; i < 20; ++i) p.bumpStat(player::Stat::FireRate, 1.1);
  EXPECT_EQ(p.stats.fireRate, 2.5);
  for (int i = 0; i < 30; ++i) p.bumpStat(player::Stat::Damage, 1.5);
  EXPECT_NEAR(p.stats.damage, std::pow(1.5, 30), 1e-3);  // no cap
  for (int i = 0; i < 8; ++i) p.addArmor(0.08);
  EXPECT_EQ(p.stats.armor, 0.6);
  p.bumpStat(player::Stat::Armor, 10);  // armour only adds up
  EXPECT_EQ(p.stats.armor, 0.6);

  p.stats.damage = 2;
  p.starActive = true;
  p.passives.focus = true;
  p.passives.lumberjackTimer = 1;
  p.passives.brawlerSurrounded = true;
  p.passives.teslaChargeTimer = 1;
  EXPECT_DOUBLE_EQ(p.effectiveFireRate(), 3.75);
  EXPECT_DOUBLE_EQ(p.effectiveDamage(), 2 * 1.5 * 1.2 * 1.2);
  EXPECT_DOUBLE_EQ(p.effectiveMeleeDamage(), 2 * 1.5 * 1.2 * 1.2 * 1.1);
  EXPECT_DOUBLE_EQ(p.effectiveTeslaDamage(), 2 * 1.5 * 1.2 * 1.2 * 1.15);
  EXPECT_DOUBLE_EQ(p.speed(), 220 * 1.5 * 1.4 * 1.1);
}

TEST_F(PlayerTest, ArmourAndTheWindowDecideWhatAHitCosts) {
  p.stats.armor = 0.5;
  p.passives.brawlerSurrounded = true;  // +0.2, held at the 0.6 cap
  EXPECT_TRUE(p.applyIncomingDamage(10));
  EXPECT_NEAR(p.health.hp, 96, 1e-9);
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_NEAR(damaged[0].hp, 96, 1e-9);
  EXPECT_EQ(damaged[0].maxHp, 100);

  // Refused, silently, for 0.8 s.
  p.health.update(0.79);
  EXPECT_FALSE(p.applyIncomingDamage(50));
  EXPECT_EQ(damaged.size(), 1u);
  p.health.update(0.02);
  p.passives.brawlerSurrounded = false;
  p.stats.armor = 0;
  EXPECT_TRUE(p.applyIncomingDamage(0));  // a zero hit still opens the window
  EXPECT_EQ(damaged.size(), 2u);
  EXPECT_TRUE(p.health.isInvincible());

  p.health.grantInvincibility(2);
  p.health.grantInvincibility(0.2);
  EXPECT_EQ(p.health.invincibleTimer, 2);

  // A drain ignores the window and reports only the death, once.
  p.health.drain(30);
  EXPECT_NEAR(p.health.hp, 66, 1e-9);
  p.health.drain(1000);
  EXPECT_EQ(p.health.hp, 0);
  EXPECT_EQ(damaged.size(), 2u);
  EXPECT_EQ(deaths, 1);
  p.health.invincibleTimer = 0;
  EXPECT_FALSE(p.applyIncomingDamage(5));
  p.health.drain(5);
  p.health.heal(50);
  EXPECT_EQ(p.health.hp, 0);
  EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerTest, ContactHitKillsOnceAndArmsTheBrawlerCounter) {
  struct Toucher {
    double contactDamage = 10, campDamageMult = 1.5, relayDamageMult = 2;
    bool relayBuffed = true;
  } enemy;
  p.setClass("bare");
  p.brawlerCounterEnabled = true;
  EXPECT_TRUE(p.touchedByEnemy(enemy));
  EXPECT_EQ(p.health.hp, 70);
  EXPECT_TRUE(p.brawlerCounterReady);
  EXPECT_EQ(p.consumeMeleeCounter(), 1.4);
  EXPECT_EQ(p.consumeMeleeCounter(), 1);
  EXPECT_FALSE(p.touchedByEnemy(enemy));  // inside the window
  EXPECT_FALSE(p.brawlerCounterReady);
}

TEST_F(PlayerTest, FloorStartCentresClearsTheTrailAndHealsPartOfTheMissingHp) {
  input.keys = {"KeyD"};
  p.update(0.5);
  ASSERT_FALSE(p.trail.empty());
  p.health.hp = 37;
  EXPECT_EQ(p.startFloor(), 26);
  EXPECT_EQ(p.health.hp, 63);
  EXPECT_EQ(p.x, 0);
  EXPECT_TRUE(p.trail.empty());
  p.health.hp = 100;
  EXPECT_EQ(p.startFloor(), 0);
  EXPECT_EQ(damaged.size(), 0u);
}

TEST_F(PlayerTest, TrailRecordsMovementAndFadesOut) {
  p.update(0.016);  // the first point goes in even standing still
  ASSERT_EQ(p.trail.size(), 1u);
  for (int i = 0; i < 10; ++i) p.update(0.016);
  EXPECT_EQ(p.trail.size(), 1u);  // standing adds nothing

  input.keys = {"KeyD"};
  p.update(0.016);  // 3.52 px: not far enough
  EXPECT_EQ(p.trail.size(), 1u);
  p.update(0.016);
  EXPECT_EQ(p.trail.size(), 2u);
  input.keys.clear();
  dash();
  p.update(0.016);
  ASSERT_EQ(p.trail.size(), 3u);
  EXPECT_TRUE(p.trail.back().dashing);
  EXPECT_EQ(p.trail.back().maxAge, 1.6);
  EXPECT_FALSE(p.trail[1].dashing);

  // Walking points go after 1.1 s, dash points after 1.6 s.
  p.dashTimer = 0;
  p.update(1.1 - 2 * 0.016 + 0.001);
  EXPECT_EQ(p.trail.size(), 1u);
  EXPECT_TRUE(p.trail[0].dashing);
  p.update(0.6);
  EXPECT_TRUE(p.trail.empty());
}

TEST_F(PlayerTest, PassivesFollowTheEnemiesAroundAndShowTheirLines) {
  i18n::Dict d;
  d.fr = {{"passive.brawler", "Dos au mur"}, {"passive.focus", "Ligne dégagée"}, {"passive.shield", "Rempart actif"}};
  i18n::setDict(&d);
  std::vector<std::shared_ptr<core::CombatTarget>> enemies = {
      std::make_shared<Target>(140, 0), std::make_shared<Target>(-140, 0), std::make_shared<Target>(0, 140),
      std::make_shared<Target>(0, -140), std::make_shared<Target>(10, 0, true)};
  p.setClass("bare");
  p.updateClassPassives(enemies);
  EXPECT_TRUE(p.passives.brawlerSurrounded);
  enemies[0]->dead = true;  // the ally never counts, nor does the dead
  p.updateClassPassives(enemies);
  EXPECT_FALSE(p.passives.brawlerSurrounded);

  p.setClass("gunner");
  p.updateClassPassives(std::vector<std::shared_ptr<core::CombatTarget>>{});
  EXPECT_TRUE(p.passives.focus);
  auto buffs = p.passiveBuffs();
  ASSERT_EQ(buffs.size(), 1u);
  EXPECT_EQ(buffs[0].id, "passive.focus");
  EXPECT_EQ(buffs[0].icon, "🔫");
  EXPECT_EQ(buffs[0].name, "Ligne dégagée");
  p.updateClassPassives(std::vector<std::shared_ptr<core::CombatTarget>>{std::make_shared<Target>(0, 260)});
  EXPECT_FALSE(p.passives.focus);

  // The axe's surge: restarted without the upgrade, extended and capped with it.
  p.setClass("blade");
  p.passives.lumberjackTimer = 1;
  p.triggerClassPassive(player::PassiveTrigger::LumberjackKill);
  EXPECT_EQ(p.passives.lumberjackTimer, 3);
  p.lumberjackSurgeDuration = 3.6;
  p.lumberjackSurgeExtension = 0.8;
  p.triggerClassPassive(player::PassiveTrigger::LumberjackKill);
  EXPECT_NEAR(p.passives.lumberjackTimer, 4.4, 1e-12);
  p.triggerClassPassive(player::PassiveTrigger::LumberjackKill);
  p.triggerClassPassive(player::PassiveTrigger::LumberjackKill);
  EXPECT_NEAR(p.passives.lumberjackTimer, 5.2, 1e-12);
  p.triggerClassPassive(player::PassiveTrigger::TeslaChain);  // not an engineer
  EXPECT_EQ(p.passives.teslaChargeTimer, 0);
  i18n::setDict(nullptr);
}

TEST_F(PlayerTest, ChargeThroughThreeEnemiesEarnsOneBulwark) {
  std::vector<std::shared_ptr<core::CombatTarget>> foes;
  foes.reserve(4);
  for (int i = 0; i < 4; ++i) foes.push_back(std::make_shared<Target>(0, 0));
  p.setClass("tank");
  EXPECT_FALSE(p.registerShieldChargeHit(foes[0]));  // no charge runs
  dash();
  p.update(0.01);
  EXPECT_TRUE(p.registerShieldChargeHit(foes[0]));
  EXPECT_FALSE(p.registerShieldChargeHit(foes[0]));  // the same enemy counts once
  EXPECT_TRUE(p.registerShieldChargeHit(foes[1]));
  EXPECT_TRUE(bulwarks.empty());
  EXPECT_TRUE(p.registerShieldChargeHit(foes[2]));
  EXPECT_TRUE(p.registerShieldChargeHit(foes[3]));
  ASSERT_EQ(bulwarks.size(), 1u);
  EXPECT_EQ(bulwarks[0].duration, 2);
  EXPECT_EQ(p.health.invincibleTimer, 2);
  EXPECT_EQ(p.passives.shieldBulwarkTimer, 2);
  EXPECT_EQ(p.passiveBuffs().at(0).id, "passive.shield");
}

}  // namespace
