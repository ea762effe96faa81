#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arena/Camera.hpp"
#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/EnemyRules.hpp"
#include "enemies/EnemySpawner.hpp"
#include "support/FakePlatform.hpp"
#include "unit/enemies/TestPlayer.hpp"

namespace {

using enemies::Enemy;
using enemies::EnemyKind;
using enemies::EnemyList;
using testing_support::TestPlayer;

class EnemyRulesTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
  arena::Camera camera{platform.random};
  TestPlayer player;
  EnemyList list;
  enemies::HazardList hazards;
  std::vector<std::string> log;

  EnemyRulesTest() {
    core::setRunRandom([] { return 0.5; });
    for (const char* name : {"enemy:died", "mobs:fused", "demolisher:exploded"})
      core::events.on(name, [this, name] { log.emplace_back(name); });
  }

  std::shared_ptr<Enemy> add(EnemyKind kind, double x, double y = 0, double radius = 13, double hp = 20) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.kind = kind;
    o.radius = radius;
    o.hp = hp;
    auto e = std::make_shared<Enemy>(o);
    list.push_back(e);
    return e;
  }
};

TEST_F(EnemyRulesTest, GuardianShieldsCapAndRelayBuffsSkipTheirOwnKind) {
  enemies::EnemySpawner spawner(&camera, beat, 1);
  auto g1 = add(EnemyKind::Guardian, 0), g2 = add(EnemyKind::Guardian, 100);
  auto shielded = add(EnemyKind::Chaser, 50);
  auto relay1 = add(EnemyKind::Relay, 1000), relay2 = add(EnemyKind::Relay, 1100);
  auto buffed = add(EnemyKind::Chaser, 1050);
  auto plainBoss = add(EnemyKind::Chaser, 1060);
  plainBoss->isBoss = true;
  auto hive = add(EnemyKind::Chaser, 1070);
  hive->isBoss = true;
  hive->acceptsRelaySupport = true;
  auto ally = add(EnemyKind::Chaser, 1040);
  ally->isAlly = true;

  enemies::updateEnemySupport(0.01, list, hazards, spawner, 0);
  EXPECT_EQ(shielded->guardianDamageReduction, 0.35);  // two guardians, still 0.35
  EXPECT_FALSE(g1->guardianShielded || g2->guardianShielded);
  EXPECT_TRUE(buffed->relayBuffed);
  EXPECT_EQ(buffed->relaySpeedMult, 1.18);
  EXPECT_FALSE(relay1->relayBuffed || relay2->relayBuffed);
  EXPECT_FALSE(plainBoss->relayBuffed);
  EXPECT_TRUE(hive->relayBuffed);
  EXPECT_FALSE(ally->relayBuffed);

  double amount = 0;
  core::events.on<core::ev::EnemyHit>([&](const core::ev::EnemyHit& e) { amount = e.amount; });
  shielded->takeDamage(100);
  EXPECT_DOUBLE_EQ(amount, 65);

  // Recomputed from nothing: out of reach, the marks are gone next frame.
  shielded->x = 400;
  buffed->x = 2000;
  enemies::updateEnemySupport(0.01, list, hazards, spawner, 0);
  EXPECT_FALSE(shielded->guardianShielded);
  EXPECT_EQ(shielded->guardianDamageReduction, 0);
  EXPECT_FALSE(buffed->relayBuffed);
  EXPECT_EQ(buffed->relayDamageMult, 1);
}

TEST_F(EnemyRulesTest, SeedersDropPoolsAndTheNineteenthPushesOutTheOldest) {
  enemies::EnemySpawner spawner(&camera, beat, 1);
  auto seeder = add(EnemyKind::Seeder, 0);
  for (int i = 0; i < 19; ++i) {
    seeder->x = i;
    seeder->seeder.dropTimer = 0;
    enemies::updateEnemySupport(0.01, list, hazards, spawner, 0);
  }
  ASSERT_EQ(hazards.size(), 18u);
  EXPECT_EQ(hazards.front().x, 1);
  EXPECT_EQ(hazards.back().x, 18);
  EXPECT_EQ(hazards.back().radius, 58);
  EXPECT_EQ(hazards.back().timer, 5.5);
  EXPECT_DOUBLE_EQ(seeder->seeder.dropTimer, 2.2 + 0.5 * 0.8);
}

TEST_F(EnemyRulesTest, SummonerCallsWalkersIntoTheFreePlacesUnderTheCap) {
  enemies::EnemySpawner spawner(&camera, beat, 1);
  spawner.maxEnemies = 3;
  auto summoner = add(EnemyKind::Summoner, 100, 0, 21);
  summoner->spin = 0;
  summoner->summoner.timer = 0.005;
  int bursts = 0;
  enemies::BurstFn burst = [&](double x, double, int count, const std::string& color, double speed) {
    ++bursts;
    EXPECT_EQ(x, 100);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(color, "#ff7b66");
    EXPECT_EQ(speed, 165);
  };
  enemies::updateEnemySupport(0.01, list, hazards, spawner, 0, burst);
  ASSERT_EQ(list.size(), 3u);  // two free places: two walkers, half a turn apart
  EXPECT_NEAR(list[1]->x, 134, 1e-9);
  EXPECT_NEAR(list[2]->x, 66, 1e-9);
  EXPECT_NEAR(list[2]->y, 0, 1e-9);
  EXPECT_EQ(list[1]->hp, std::floor(20 * 0.38));
  EXPECT_EQ(summoner->summoner.flash, 0.55);
  EXPECT_DOUBLE_EQ(summoner->summoner.timer, 5.4 + 0.5 * 1.2);
  EXPECT_EQ(bursts, 1);

  // Held by the cap, the timer goes on falling.
  summoner->summoner.timer = 0.005;
  enemies::updateEnemySupport(0.01, list, hazards, spawner, 0, burst);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_LT(summoner->summoner.timer, 0);
}

TEST_F(EnemyRulesTest, OverlappingPoolsEachStingOnTheirOwnTick) {
  hazards.push_back({0, 0});
  hazards.push_back({10, 0});
  for (int i = 0; i < 60; ++i) {  // 0.6 s
    enemies::updateEnemyHazards(0.01, hazards, player);
    player.invulnerable = 0;  // count what is offered
  }
  EXPECT_EQ(player.hits, (std::vector<double>{3, 3, 3, 3}));  // at 0 s and 0.55 s, from each pool
  EXPECT_EQ(player.slow, 0.72);

  player.px = 1000;
  enemies::updateEnemyHazards(0.01, hazards, player);
  EXPECT_EQ(player.slow, 1);
  enemies::updateEnemyHazards(5, hazards, player);
  EXPECT_TRUE(hazards.empty());
}

TEST_F(EnemyRulesTest, SeparationPushesOnlyPairsInTouchingCells) {
  auto a = add(EnemyKind::Chaser, 0, 0, 14), b = add(EnemyKind::Chaser, 20, 0, 14);
  auto farA = add(EnemyKind::Chaser, 0, 500, 40), farB = add(EnemyKind::Chaser, 70, 500, 40);  // cells 0 and 2
  auto nearA = add(EnemyKind::Chaser, 0, 1000, 40), nearB = add(EnemyKind::Chaser, 60, 1000, 40);
  nearB->dead = true;  // the dead still push and are pushed
  enemies::resolveEnemySeparation(list);
  EXPECT_DOUBLE_EQ(a->x, -4);
  EXPECT_DOUBLE_EQ(b->x, 24);
  EXPECT_EQ(farA->x, 0);
  EXPECT_EQ(farB->x, 70);
  EXPECT_DOUBLE_EQ(nearA->x, -10);
  EXPECT_DOUBLE_EQ(nearB->x, 70);
}

TEST_F(EnemyRulesTest, ContactTouchesInListOrderThroughTheWindowAndStopsOnDeath) {
  auto crowd1 = add(EnemyKind::Chaser, 20);
  auto crowd2 = add(EnemyKind::Chaser, -20);
  auto edge = add(EnemyKind::Chaser, 27);  // 13 + 14: not inside
  auto beacon = add(EnemyKind::Chaser, 0);
  beacon->isAnchor = true;
  auto ally = add(EnemyKind::Chaser, 0);
  ally->isAlly = true;
  auto corpse = add(EnemyKind::Chaser, 0);
  corpse->dead = true;
  crowd2->campDamageMult = 1.5;
  crowd2->relayBuffed = true;
  crowd2->relayDamageMult = 1.18;
  EXPECT_DOUBLE_EQ(enemies::contactDamageOf(*crowd2), 10 * 1.5 * 1.18);

  enemies::resolveEnemyContact(list, player);
  EXPECT_EQ(player.touches, 2);
  EXPECT_EQ(player.landed, std::vector<double>{10});  // the window takes the second touch

  player.touches = 0;
  player.invulnerable = 0;
  player.health = 5;
  enemies::resolveEnemyContact(list, player, [&] { return player.health > 0; });
  EXPECT_EQ(player.touches, 1);
}

TEST_F(EnemyRulesTest, FiveSmallChasersInACellFuseSilentlyIntoOneBrute) {
  for (int i = 0; i < 4; ++i) add(EnemyKind::Chaser, 1 + i * 5, 1);
  add(EnemyKind::Chaser, 40, 40, 10, 8);  // a sprinter joins the walkers
  auto elite = add(EnemyKind::Chaser, 10, 10);
  elite->isElite = true;
  auto big = add(EnemyKind::Chaser, 12, 12, 20);
  auto corpse = add(EnemyKind::Chaser, 14, 14);
  corpse->dead = true;
  for (int i = 0; i < 4; ++i) add(EnemyKind::Chaser, 100 + i * 5, 1);  // four stay as they are

  double timer = enemies::FUSION_INTERVAL;
  EXPECT_EQ(enemies::tryFuseMobs(1.0, timer, list), 0);
  EXPECT_EQ(enemies::tryFuseMobs(0.5, timer, list), 1);
  EXPECT_EQ(timer, enemies::FUSION_INTERVAL);
  EXPECT_EQ(log, std::vector<std::string>{"mobs:fused"});
  const auto& brute = list.back();
  EXPECT_EQ(brute->hp, std::round(0.9 * 88));
  EXPECT_EQ(brute->xpValue, 5);
  EXPECT_EQ(brute->radius, 20);
  EXPECT_EQ(brute->speed, 62);
  EXPECT_EQ(brute->contactDamage, 16);
  EXPECT_EQ(brute->color, "#ff3d6e");
  EXPECT_EQ(brute->kind, EnemyKind::Chaser);
  EXPECT_FALSE(brute->isElite);
  EXPECT_DOUBLE_EQ(brute->x, (1 + 6 + 11 + 16 + 40) / 5.0);
  int deadCount = 0;
  for (const auto& e : list) deadCount += e->dead;
  EXPECT_EQ(deadCount, 6);  // the five, and the corpse that was already dead
  EXPECT_FALSE(elite->dead || big->dead);
}

TEST_F(EnemyRulesTest, ABrutesHitPointsAreNineTenthsOfItsPartsRoundedToTheNearestWhole) {
  struct Case {
    double eachHp, bruteHp;
  };
  // 5 x 17 = 85 gives 76.5, which rounds up; 5 x 17.4 = 87 gives 78.3, which rounds down
  for (const Case c : {Case{17.0, 77.0}, Case{17.4, 78.0}, Case{17.6, 79.0}}) {
    SCOPED_TRACE(c.eachHp);
    list.clear();
    for (int i = 0; i < 5; ++i) add(EnemyKind::Chaser, 1 + i * 5, 1, 13, c.eachHp);
    double timer = 0;
    ASSERT_EQ(enemies::tryFuseMobs(0.01, timer, list), 1);
    EXPECT_EQ(list.back()->hp, c.bruteHp);
  }
}

TEST_F(EnemyRulesTest, AtMostThreeBrutesPerPassAndFiveOverTwoCellsStay) {
  for (int cell = 0; cell < 8; ++cell)
    for (int i = 0; i < 5; ++i) add(EnemyKind::Chaser, cell * 460 + i, 0);
  for (int i = 0; i < 3; ++i) add(EnemyKind::Chaser, 9000 + i, 0);  // 3 + 2 across the cell edge at 9016
  for (int i = 0; i < 2; ++i) add(EnemyKind::Chaser, 9020 + i, 0);
  double timer = 0;
  EXPECT_EQ(enemies::tryFuseMobs(0.01, timer, list), 3);
  timer = 0;
  EXPECT_EQ(enemies::tryFuseMobs(0.01, timer, list), 3);
  timer = 0;
  EXPECT_EQ(enemies::tryFuseMobs(0.01, timer, list), 2);
  timer = 0;
  EXPECT_EQ(enemies::tryFuseMobs(0.01, timer, list), 0);
}

TEST_F(EnemyRulesTest, KillCountsAndShakes) {
  int kills = 0, eliteKills = 0, bossKills = 0;
  auto walker = add(EnemyKind::Chaser, 0);
  auto eliteAlly = add(EnemyKind::Chaser, 0);
  eliteAlly->isElite = true;
  eliteAlly->isAlly = true;
  auto boss = add(EnemyKind::Chaser, 0);
  boss->isBoss = true;
  for (const auto& e : list) enemies::countKill(e->deathNotice(), kills, eliteKills, bossKills);
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(eliteKills, 1);
  EXPECT_EQ(bossKills, 1);
  EXPECT_EQ(enemies::killShake(walker->deathNotice()), 0);
  EXPECT_EQ(enemies::killShake(eliteAlly->deathNotice()), 0.14);
  EXPECT_EQ(enemies::killShake(boss->deathNotice()), 0.55);
}

TEST_F(EnemyRulesTest, DemolisherBlastChainsBeforeTheFirstFinishes) {
  // The game's listener: a demolisher's death sets off its blast.
  core::events.on<core::ev::EnemyDied>([&](const core::ev::EnemyDied& e) {
    if (e.kind == EnemyKind::Demolisher) enemies::explodeDemolisher(e, list, &player, &camera);
  });
  std::vector<double> hitX;
  std::vector<core::DamageSource> sources;
  core::events.on<core::ev::EnemyHit>([&](const core::ev::EnemyHit& e) {
    hitX.push_back(e.x);
    sources.push_back(e.source);
  });
  auto first = add(EnemyKind::Demolisher, 0, 0, 22, 10);
  auto second = add(EnemyKind::Demolisher, 100, 0, 22, 50);
  auto sturdy = add(EnemyKind::Chaser, 140, 0, 13, 1000);  // in reach of both blasts
  auto boss = add(EnemyKind::Chaser, 10);
  boss->isBoss = true;
  auto ally = add(EnemyKind::Chaser, 10);
  ally->isAlly = true;
  auto outside = add(EnemyKind::Chaser, -150);
  player.px = 145;  // on the first blast's bound; the radius does not count

  first->takeDamage(10);
  // first's hit, first's blast hits second, second dies and blasts (hits sturdy), then first hits sturdy
  EXPECT_EQ(hitX, (std::vector<double>{0, 100, 140, 140}));
  EXPECT_EQ(sources[1], core::DamageSource::Explosive);
  EXPECT_EQ(log, (std::vector<std::string>{"enemy:died", "demolisher:exploded", "enemy:died", "demolisher:exploded"}));
  EXPECT_EQ(sturdy->hp, 1000 - 180);
  EXPECT_EQ(player.hits, (std::vector<double>{26, 26}));
  EXPECT_EQ(boss->hp, 20);
  EXPECT_EQ(ally->hp, 20);
  EXPECT_EQ(outside->hp, 20);
  EXPECT_GT(camera.trauma, 0);

  // At 150 px the player is spared.
  TestPlayer away;
  away.px = 150;
  auto lone = add(EnemyKind::Demolisher, 0);
  lone->dead = true;
  enemies::explodeDemolisher(lone->deathNotice(), list, &away, &camera);
  EXPECT_TRUE(away.hits.empty());
}

}  // namespace
