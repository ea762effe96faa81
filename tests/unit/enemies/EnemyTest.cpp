/*
 * Steps single enemies and enemy shots by hand and checks the exact numbers that come out:
 * positions, timers, shots, damage and published events. Each enemy is built with a fixed speed
 * and radius, then driven through update, takeDamage, explode or separateFrom against a player
 * that only records what it is offered. Random draws come from a source the test controls, so
 * every timer that depends on one has a single right value. Listeners on the shared event bus copy
 * events into the fixture, where their order and contents can be compared.
 */
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyProjectile.hpp"
#include "support/FakePlatform.hpp"
#include "unit/enemies/TestPlayer.hpp"

namespace {

using enemies::Enemy;
using enemies::EnemyKind;
using enemies::EnemyList;
using enemies::EnemyOptions;
using enemies::EnemyProjectileList;
using testing_support::TestPlayer;

// The random source and the listeners set up in the constructor capture this, so they write
// straight into these members and must not be called once the fixture is gone.
class EnemyTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  TestPlayer player;
  EnemyProjectileList shots;
  std::vector<std::string> log;
  std::vector<core::ev::EnemyHit> hitEvents;
  std::vector<core::ev::EnemyDied> deaths;
  int draws = 0;

  EnemyTest() {
    // Every draw is 0.5, which makes a timer such as 2.6 + draw x 0.7 come out as 2.95; the
    // counter shows whether code drew at all.
    core::setRunRandom([this] {
      ++draws;
      return 0.5;
    });
    // The names are string literals, so the pointer each listener keeps stays valid after the
    // loop. This log shows the order across event types, which the typed lists below cannot.
    for (const char* name : {"bomber:exploded", "enemy:died", "enemy:hit"})
      core::events.on(name, [this, name] { log.emplace_back(name); });
    core::events.on<core::ev::EnemyHit>([this](const core::ev::EnemyHit& e) { hitEvents.push_back(e); });
    core::events.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) { deaths.push_back(e); });
  }

  // Hit points are left at their default of 20, which the damage test relies on for its exact
  // kill.
  std::shared_ptr<Enemy> make(EnemyKind kind, double x, double y = 0, bool elite = false) {
    EnemyOptions o;
    o.x = x;
    o.y = y;
    o.kind = kind;
    o.speed = 100;
    o.radius = 14;
    o.isElite = elite;
    return std::make_shared<Enemy>(o);
  }
};

TEST_F(EnemyTest, ConstructorMakesFiveDrawsInOrder) {
  // Six values for five draws: the one left over proves the count, and a surplus draw would fail
  // the size check instead of reading an empty deque.
  std::deque<double> values{0.1, 0.2, 0.3, 0.4, 0.5, 0.9};
  core::setRunRandom([&] {
    double v = values.front();
    values.pop_front();
    return v;
  });
  Enemy e(EnemyOptions{});
  EXPECT_EQ(values.size(), 1u);
  // Each draw has its own value, so two draws in swapped order would show. The timers here are
  // 1.15, 1.16, 1.8 and 4.2.
  EXPECT_DOUBLE_EQ(e.spitter.fireTimer, 1 + 0.1 * 1.5);
  EXPECT_DOUBLE_EQ(e.spin, 0.2 * core::TAU);
  EXPECT_DOUBLE_EQ(e.seeder.dropTimer, 0.8 + 0.3 * 1.2);
  EXPECT_DOUBLE_EQ(e.sniper.cooldown, 1.2 + 0.4 * 1.5);
  EXPECT_DOUBLE_EQ(e.summoner.timer, 3.5 + 0.5 * 1.4);
  EXPECT_EQ(e.maxHp, 20);
  EXPECT_EQ(e.spitter.fireInterval, 2.6);
  EXPECT_FALSE(e.isArenaObject || e.immovable || e.isAlly || e.isBoss);
  EXPECT_EQ(e.vortexSlowFactor, 1);
}

// Player at the origin, enemy on the +x axis at distance d, speed 100, dt 0.1: one step is
// 10 px times the kind's factor. dx < 0 moves toward the player; dy is the circling.
TEST_F(EnemyTest, EachKindMovesByItsBand) {
  struct Case {
    EnemyKind kind;
    double d;
    double dx, dy;
  };
  // Kinds with several rows are tested on both sides of their preferred band and inside it. The
  // Relay comes closer at 300 (factor 0.88), backs off at 150 (0.65) and only circles at 200
  // (0.38).
  const Case cases[] = {
      {EnemyKind::Chaser, 300, -10, 0},     {EnemyKind::Demolisher, 300, -10, 0}, {EnemyKind::Bomber, 300, -10, 0},
      {EnemyKind::Spitter, 300, -10, 0},    {EnemyKind::Spitter, 200, 0, 0},  // holds, never retreats
      {EnemyKind::Relay, 300, -8.8, 0},     {EnemyKind::Relay, 150, 6.5, 0},      {EnemyKind::Relay, 200, 0, -3.8},
      {EnemyKind::Guardian, 300, -7.8, 0},  {EnemyKind::Guardian, 100, 5, 0},     {EnemyKind::Guardian, 200, 0, 0},
      {EnemyKind::Summoner, 400, -7.8, 0},  {EnemyKind::Summoner, 200, 5, 0},     {EnemyKind::Summoner, 280, 0, 0},
      {EnemyKind::Seeder, 300, -7.8, -4.6}, {EnemyKind::Seeder, 100, 0, -4.6},    {EnemyKind::Sniper, 600, -10, 0},
      {EnemyKind::Sniper, 300, 10, 0},      {EnemyKind::Sniper, 400, 0, 0},
  };
  for (const auto& c : cases) {
    auto e = make(c.kind, c.d);
    e->spin = 0.5;             // sin(1.7 x 0.62) and sin(2.1 x 0.62) > 0: side +1
    e->sniper.cooldown = 100;  // keep the sniper from aiming
    e->spitter.fireTimer = 100;
    e->update(0.1, player, &shots);
    EXPECT_NEAR(e->x - c.d, c.dx, 1e-9) << c.kind << " at " << c.d;
    EXPECT_NEAR(e->y, c.dy, 1e-9) << c.kind << " at " << c.d;
    // The angle points at the player even in the rows where the enemy backs off or stands still,
    // so it is not the direction of travel.
    EXPECT_NEAR(e->moveAngle, core::PI, 1e-12) << c.kind;
  }
}

TEST_F(EnemyTest, SpeedFactorsMultiply) {
  auto e = make(EnemyKind::Chaser, 300);
  e->vortexSlowTimer = 1;
  e->vortexSlowFactor = 0.5;
  e->campSpeedMult = 1.2;
  e->relayBuffed = true;
  e->relaySpeedMult = 1.18;
  e->update(0.1, player, &shots, 1.25);
  // 10 px x 1.25 x 0.5 x 1.2 x 1.18 = 8.85 px: the factors multiply, they do not add up or replace
  // each other.
  EXPECT_NEAR(300 - e->x, 10 * 1.25 * 0.5 * 1.2 * 1.18, 1e-9);
  // The slow lasts one step past its timer.
  e->vortexSlowTimer = 0.05;
  e->update(0.1, player, &shots);
  EXPECT_EQ(e->vortexSlowFactor, 0.5);
  e->update(0.1, player, &shots);
  EXPECT_EQ(e->vortexSlowFactor, 1);
}

TEST_F(EnemyTest, NoKindMovesWithThePlayerOnTop) {
  auto e = make(EnemyKind::Chaser, 0.5);
  // An arbitrary angle, so that a step which recomputed it would be noticed.
  e->moveAngle = 1.0;
  e->update(0.1, player, &shots);
  EXPECT_EQ(e->x, 0.5);
  EXPECT_EQ(e->moveAngle, 1.0);
}

TEST_F(EnemyTest, EliteSpitterFiresAFanAtThePlayerAndHoldsItsTimerOutOfRange) {
  auto e = make(EnemyKind::Spitter, 300, 0, true);
  // Less than the 0.1 s step, so the shot falls due within this one update.
  e->spitter.fireTimer = 0.05;
  e->update(0.1, player, &shots);
  ASSERT_EQ(shots.size(), 3u);
  const double expected[] = {core::PI - 0.28, core::PI, core::PI + 0.28};
  for (int i = 0; i < 3; ++i) {
    // atan2 answers within -pi to pi, so the expected angle is wrapped the same way: pi + 0.28 is
    // about 3.42 and becomes about -2.86.
    EXPECT_NEAR(std::atan2(shots[i]->dirY, shots[i]->dirX), std::remainder(expected[i], core::TAU), 1e-9);
    EXPECT_EQ(shots[i]->speed, 150);
    EXPECT_EQ(shots[i]->damage, 8);
    EXPECT_EQ(shots[i]->lifetime, 3.2);
    EXPECT_EQ(shots[i]->color, "#8aff2e");
    EXPECT_EQ(shots[i]->radius, 6);
  }
  // The timer is set to the elite interval outright; the 0.05 s by which the step overshot is not
  // carried over.
  EXPECT_EQ(e->spitter.fireTimer, 1.8);

  // Out of range the timer keeps falling, so the shot comes the moment it is in range.
  shots.clear();
  auto far = make(EnemyKind::Spitter, 1000);
  far->spitter.fireTimer = 0.1;
  // Five steps take the timer from 0.1 to -0.4 while the enemy closes only 50 px, from 1000 to
  // 950, and so stays out of range.
  for (int i = 0; i < 5; ++i) far->update(0.1, player, &shots);
  EXPECT_TRUE(shots.empty());
  EXPECT_LT(far->spitter.fireTimer, 0);
  far->x = 400;
  far->update(0.01, player, &shots);
  // One shot, not several: the time built up below zero is not paid back, and without elite there
  // is no fan.
  EXPECT_EQ(shots.size(), 1u);
  // Without a shot list nothing is fired and nothing breaks.
  far->spitter.fireTimer = 0;
  far->update(0.01, player, nullptr);
}

TEST_F(EnemyTest, BomberArmsThenExplodesWherePlayerIs) {
  auto e = make(EnemyKind::Bomber, 59);
  e->update(0.01, player, &shots);
  EXPECT_TRUE(e->bomber.arming);
  EXPECT_EQ(e->x, 59);  // no move in the arming step
  player.px = 200;      // walks away: arming is never cancelled
  // 0.6 s of the fuse pass here and the bomber still stands; the next 0.15 s bring it to 0.75 s
  // and set it off.
  for (int i = 0; i < 6; ++i) e->update(0.1, player, &shots);
  EXPECT_FALSE(e->dead);
  EXPECT_EQ(e->x, 59);
  e->update(0.15, player, &shots);
  EXPECT_TRUE(e->dead);
  EXPECT_TRUE(player.hits.empty());  // 141 px away, outside 95 + 14
  // The explosion is announced before the death, and no enemy:hit appears because the bomber does
  // not die through damage.
  EXPECT_EQ(log, (std::vector<std::string>{"bomber:exploded", "enemy:died"}));
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].kind, e->kind);
  EXPECT_EQ(deaths[0].x, e->x);

  // Strictly inside 95 + the player's radius hurts, the bound itself does not.
  player.px = 0;
  auto onBound = make(EnemyKind::Bomber, 109);
  // Calling explode directly skips the arming. The reach is 95 + 14 = 109, exactly this bomber's
  // distance.
  onBound->explode(player);
  EXPECT_TRUE(player.hits.empty());
  auto inside = make(EnemyKind::Bomber, 108);
  inside->explode(player);
  EXPECT_EQ(player.hits, std::vector<double>{22});
  log.clear();
  inside->explode(player);  // a dead bomber does nothing
  EXPECT_TRUE(log.empty());
}

TEST_F(EnemyTest, SniperFiresAlongTheAimFixedAtItsStart) {
  auto e = make(EnemyKind::Sniper, 500);
  e->sniper.cooldown = 0.05;
  e->update(0.1, player, &shots);
  // The full 0.85 s remain: the step that starts the aim does not also count it down.
  EXPECT_EQ(e->sniper.aimTimer, 0.85);
  EXPECT_NEAR(e->sniper.angle, core::PI, 1e-12);
  EXPECT_EQ(e->x, 500);
  player.py = 300;  // the player moves; the aim does not follow
  // Eight steps make 0.8 s, just short of 0.85; the ninth fires.
  for (int i = 0; i < 8; ++i) e->update(0.1, player, &shots);
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(e->x, 500);
  e->update(0.1, player, &shots);
  ASSERT_EQ(shots.size(), 1u);
  // The shot starts on the sniper's rim, 14 px from its centre along the stored angle, not along
  // the line to the player's new place.
  EXPECT_NEAR(shots[0]->x, 500 - 14, 1e-9);
  EXPECT_NEAR(shots[0]->y, 0, 1e-9);
  EXPECT_NEAR(shots[0]->dirX, -1, 1e-12);
  EXPECT_EQ(shots[0]->speed, 520);
  EXPECT_EQ(shots[0]->damage, 12);
  EXPECT_EQ(shots[0]->lifetime, 3.5);
  EXPECT_DOUBLE_EQ(e->sniper.cooldown, 2.6 + 0.5 * 0.7);
}

TEST_F(EnemyTest, AllyHuntsTheNearestHostileAndVanishesSilently) {
  auto ally = make(EnemyKind::Spitter, 0, 0, true);
  ally->isAlly = true;
  ally->allyTimer = 20;
  // A hostile spitter would fire at once with this timer, so the empty shot list below really
  // tests the ally rule.
  ally->spitter.fireTimer = 0;
  auto nearDead = make(EnemyKind::Chaser, 20);
  nearDead->dead = true;
  auto otherAlly = make(EnemyKind::Chaser, 25);
  otherAlly->isAlly = true;
  auto target = make(EnemyKind::Chaser, 100);
  target->hp = 100;
  auto farther = make(EnemyKind::Chaser, -200);
  // The dead enemy and the other ally are nearer than the target, and the farther hostile is
  // listed before it, so only a choice by distance among live hostiles gives the expected move.
  EnemyList all{ally, nearDead, otherAlly, farther, target};

  ally->update(0.1, player, &shots, 2.0, &all);
  EXPECT_NEAR(ally->x, 100 * 1.15 * 0.1, 1e-9);  // own speed only, no tempo
  EXPECT_TRUE(shots.empty());                    // an allied spitter never spits

  ally->x = 100 - 34;  // within reach: 14 + 14 + 6
  ally->update(0.1, player, &shots, 1, &all);
  ASSERT_EQ(hitEvents.size(), 1u);
  EXPECT_EQ(hitEvents[0].amount, 30);
  EXPECT_EQ(hitEvents[0].source, core::DamageSource::Generic);
  ally->update(0.1, player, &shots, 1, &all);
  EXPECT_EQ(hitEvents.size(), 1u);  // cooling down

  // Nothing hostile left: stands still until its time runs out, then leaves without a death.
  EnemyList alone{ally};
  const double x0 = ally->x;
  // Two steps of 0.1 s take this to 0.05 and then below zero, so the ally survives the first and
  // leaves in the second.
  ally->allyTimer = 0.15;
  ally->update(0.1, player, &shots, 1, &alone);
  EXPECT_EQ(ally->x, x0);
  EXPECT_FALSE(ally->dead);
  ally->update(0.1, player, &shots, 1, &alone);
  EXPECT_TRUE(ally->dead);
  EXPECT_TRUE(deaths.empty());
  EXPECT_FALSE(target->dead);
}

// Two hostiles at the same distance: the ally goes for the one listed first, whichever side
// it stands on.
TEST_F(EnemyTest, AnAllyTornBetweenTwoEqualTargetsTakesTheFirstListed) {
  auto ally = make(EnemyKind::Chaser, 0, 0, true);
  ally->isAlly = true;
  ally->allyTimer = 20;
  auto left = make(EnemyKind::Chaser, -100);
  auto right = make(EnemyKind::Chaser, 100);
  struct Case {
    EnemyList list;
    double towardsX;
  };
  // The two lists swap the order of left and right, so a fixed preference for one side would fail
  // one of the cases.
  const Case cases[] = {{{ally, left, right}, -1}, {{right, ally, left}, 1}};
  for (const auto& c : cases) {
    ally->x = 0;
    EnemyList all = c.list;
    ally->update(0.1, player, &shots, 1, &all);
    EXPECT_NEAR(ally->x, c.towardsX * 100 * 1.15 * 0.1, 1e-9) << c.towardsX;
  }
}

TEST_F(EnemyTest, TakeDamageReducesAnnouncesAndKillsOnce) {
  auto e = make(EnemyKind::Chaser, 0);
  e->guardianDamageReduction = 0.35;
  core::DamageMeta meta;
  meta.source = core::DamageSource::Pistol;
  // 10 x (1 - 0.35) = 6.5 gets through, which leaves 13.5 of the 20 hit points. The event carries
  // the reduced amount, not the one asked for.
  EXPECT_FALSE(e->takeDamage(10, &meta));
  ASSERT_EQ(hitEvents.size(), 1u);
  EXPECT_DOUBLE_EQ(hitEvents[0].amount, 6.5);
  EXPECT_EQ(hitEvents[0].source, core::DamageSource::Pistol);
  EXPECT_EQ(e->hitFlash, 0.08);

  e->guardianDamageReduction = 0;
  EXPECT_TRUE(e->takeDamage(13.5));  // exactly the rest: hp 0 kills
  EXPECT_TRUE(e->dead);
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].kind, e->kind);
  EXPECT_EQ(deaths[0].x, e->x);
  log.clear();
  EXPECT_FALSE(e->takeDamage(5));
  EXPECT_TRUE(log.empty());
}

TEST_F(EnemyTest, ADeadEnemyTakesNoStep) {
  auto e = make(EnemyKind::Spitter, 300);
  e->spitter.fireTimer = 0;
  // In range and with its timer due, it would otherwise both move and fire.
  e->dead = true;
  e->update(0.1, player, &shots);
  EXPECT_EQ(e->x, 300);
  EXPECT_TRUE(shots.empty());
}

TEST_F(EnemyTest, SeparationSharesThePushUnlessABossIsInvolved) {
  struct Case {
    bool aBoss, bBoss;
    double ax, bx;
  };
  // a at 0, b at 20, radii 14 + 14: overlap 8.
  const Case cases[] = {{false, false, -4, 24}, {true, false, 0, 28}, {false, true, -8, 20}, {true, true, -4, 24}};
  for (const auto& c : cases) {
    auto a = make(EnemyKind::Chaser, 0), b = make(EnemyKind::Chaser, 20);
    a->isBoss = c.aBoss;
    b->isBoss = c.bBoss;
    a->separateFrom(*b);
    EXPECT_DOUBLE_EQ(a->x, c.ax);
    EXPECT_DOUBLE_EQ(b->x, c.bx);
  }
  // With equal centres there is no direction to push in, so neither moves.
  auto a = make(EnemyKind::Chaser, 5), b = make(EnemyKind::Chaser, 5);
  a->separateFrom(*b);
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(b->x, 5);
}

TEST_F(EnemyTest, ShotFliesExpiresAndIsSpentOnTheInvulnerablePlayer) {
  enemies::EnemyProjectileOptions o;
  o.x = 100;
  o.dirX = -1;
  o.speed = 150;
  o.damage = 8;
  o.lifetime = 1;
  enemies::EnemyProjectile shot(o);
  EXPECT_GE(shot.pulse, 0);
  EXPECT_LT(shot.pulse, core::TAU);
  EXPECT_EQ(draws, 0);  // the phase never touches the run's stream
  // 100 - 150 x 0.5 = 25, still beyond the contact distance of 20.
  shot.update(0.5);
  EXPECT_DOUBLE_EQ(shot.x, 25);
  shot.checkPlayer(player);  // 25 > 14 + 6
  EXPECT_FALSE(shot.dead);
  player.invulnerable = 0.5;
  shot.update(0.05);
  shot.checkPlayer(player);  // 17.5 < 20
  EXPECT_TRUE(shot.dead);
  // The hit was offered but did not land, and the shot is used up all the same.
  EXPECT_EQ(player.hits, std::vector<double>{8});
  EXPECT_TRUE(player.landed.empty());

  enemies::EnemyProjectile old(o);
  old.update(0.5);
  EXPECT_FALSE(old.dead);
  // The second half second brings the age to exactly the lifetime of 1, which already ends the
  // shot.
  old.update(0.5);
  EXPECT_TRUE(old.dead);
}

}  // namespace
