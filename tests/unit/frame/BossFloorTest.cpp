// The game object's side of the bosses: a boss brought in by a forced boss objective, the
// hand-overs after the enemy pass, the beam's rebound in the shot pass, the boss listeners, and a seeded boss fight
// on floor 3 that replays identically.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "enemies/bosses/AnchorBoss.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "enemies/bosses/PrismBoss.hpp"
#include "enemies/bosses/SplitterBoss.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/ReferenceFile.hpp"
#include "weapons/Pistol.hpp"

namespace {

using frame::GameManager;

class BossFloorTest : public ::testing::Test {
 protected:
  BossFloorTest() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    game = std::make_unique<GameManager>(platform.bundle, platform.dom.getElementById("game"));
    game->startRun("gunner", "p", "magnet");
  }
  void toFloor(int floor) {
    while (probe::run(*game).floor < floor) probe::nextFloor(*game);
  }
  // The boss standing still in the update, far from the player's weapons.
  std::shared_ptr<enemies::Boss> place(int floor) {
    toFloor(floor);
    probe::weapons(*game).clear();
    return probe::bringBoss(*game, core::Vec2{probe::player(*game).x + 3000, probe::player(*game).y});
  }
  fakes::FakePlatform platform;
  std::unique_ptr<GameManager> game;
};

TEST_F(BossFloorTest, ABossBroughtInArrivesAroundThePlayerAndJoinsTheFight) {
  toFloor(3);
  std::vector<core::ev::BossSpawned> spawned;
  core::events.on<core::ev::BossSpawned>([&](const core::ev::BossSpawned& e) { spawned.push_back(e); });
  probe::camera(*game).trauma = 0;
  auto boss = probe::bringBoss(*game);
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->bossType, core::BossType::Colossus);
  EXPECT_EQ(boss->maxHp, 5581);  // round((4200 + 160) x 1.28)
  EXPECT_EQ(probe::floor(*game).enemies().back(), boss);
  EXPECT_TRUE(probe::spawner(*game)->bossPhase);
  ASSERT_TRUE(probe::bossFight(*game));
  EXPECT_EQ(probe::bossFight(*game)->boss, boss);
  // 800 x 600: half the diagonal less 180 is 320, so the floor of 340 holds
  EXPECT_NEAR(std::hypot(boss->x - probe::player(*game).x, boss->y - probe::player(*game).y), 340, 1e-9);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].boss, boss);
  EXPECT_EQ(spawned[0].bossName, "LE COLOSSE");
  EXPECT_EQ(spawned[0].color, "#ff2244");
  EXPECT_EQ(spawned[0].x, boss->x);
  EXPECT_GE(probe::camera(*game).trauma, 0.6);
}

TEST_F(BossFloorTest, TheFightEndsWhenTheBossIsFinishedAndItsTypeIsKept) {
  auto boss = place(6);
  probe::update(*game, 0.016);
  boss->takeDamage(boss->hp);
  probe::update(*game, 0.016);
  EXPECT_FALSE(probe::bossFight(*game));  // the gate has replaced the fight
  EXPECT_EQ(probe::floor(*game).state().defeatedBossType, core::BossType::Eye);
  EXPECT_EQ(probe::run(*game).bossKills, 1);
  EXPECT_TRUE(std::none_of(probe::floor(*game).enemies().begin(), probe::floor(*game).enemies().end(),
                           [&](const auto& e) { return e == boss; }));
}

TEST_F(BossFloorTest, TheFloorsBossObjectiveBringsItsBossAndOpensTheGateOnceItFalls) {
  toFloor(3);
  ASSERT_TRUE(probe::objective(*game));
  ASSERT_EQ(probe::objective(*game)->kindId(), "boss");
  probe::weapons(*game).clear();
  probe::player(*game).health.maxHp = 1e6;
  probe::player(*game).health.hp = 1e6;
  std::vector<std::shared_ptr<enemies::Boss>> spawned;
  core::events.on<core::ev::BossSpawned>([&](const core::ev::BossSpawned& e) { spawned.push_back(e.boss); });
  // the 80 s wait, on the game's own update
  for (int i = 0; i < 90 && spawned.empty(); ++i) probe::update(*game, 1);
  ASSERT_EQ(spawned.size(), 1u);
  const auto boss = spawned[0];
  EXPECT_EQ(boss->bossType, core::BossType::Colossus);
  EXPECT_NEAR(std::hypot(boss->x - probe::player(*game).x, boss->y - probe::player(*game).y), 340, 60);
  EXPECT_TRUE(probe::spawner(*game)->bossPhase);
  EXPECT_EQ(probe::objective(*game)->bossType(), core::BossType::Colossus);
  EXPECT_EQ(probe::bossFight(*game)->boss, boss);  // the floor's own objective, not a forced one
  probe::update(*game, 0.016);
  EXPECT_FALSE(probe::objective(*game)->isGate());
  boss->takeDamage(boss->hp);
  probe::update(*game, 0.016);
  ASSERT_TRUE(probe::objective(*game));
  EXPECT_TRUE(probe::objective(*game)->isGate());
  EXPECT_EQ(probe::floor(*game).state().defeatedBossType, core::BossType::Colossus);
  EXPECT_EQ(probe::run(*game).bossKills, 1);
}

TEST_F(BossFloorTest, TheSecondHalfJoinsAfterTheEnemyPassAndBothMustFall) {
  auto boss = std::dynamic_pointer_cast<enemies::SplitterBoss>(place(12));
  ASSERT_TRUE(boss);
  boss->entranceTimer = 0;
  boss->hp = boss->maxHp / 2;
  probe::update(*game, 0.016);
  ASSERT_TRUE(boss->hasSplit);
  auto half = boss->clone.lock();
  ASSERT_TRUE(half);
  EXPECT_EQ(probe::floor(*game).enemies().back(), half);
  EXPECT_EQ(half->behaviorTimer, 0.7);  // not yet stepped
  EXPECT_FALSE(boss->pendingClone);
  boss->takeDamage(boss->hp);
  probe::update(*game, 0.016);
  ASSERT_TRUE(probe::bossFight(*game));  // the second half still fights
  EXPECT_FALSE(probe::bossFight(*game)->completed);
  half->takeDamage(half->hp);
  probe::update(*game, 0.016);
  EXPECT_FALSE(probe::bossFight(*game));
  EXPECT_EQ(probe::floor(*game).state().defeatedBossType, core::BossType::Mitosis);
  EXPECT_EQ(probe::run(*game).bossKills, 1);  // the second half is an ordinary kill
}

TEST_F(BossFloorTest, AnchorBeaconsAreHandedOverInsideTheArena) {
  toFloor(21);
  probe::weapons(*game).clear();
  // at the arena's edge: some beacons would stand outside it
  const double edge = probe::arenaRadius(*game);
  probe::player(*game).x = 0;
  probe::player(*game).y = -(edge - 80);
  auto boss = std::dynamic_pointer_cast<enemies::AnchorBoss>(probe::bringBoss(*game, core::Vec2{0, 0}));
  ASSERT_TRUE(boss);
  boss->entranceTimer = 0;
  probe::update(*game, 0.016);
  int beacons = 0;
  const auto boundary = arena::arenaPoints(probe::floor(*game).plan().floor, edge - 42);
  for (const auto& e : probe::floor(*game).enemies()) {
    if (!e->isAnchor) continue;
    ++beacons;
    const core::Vec2 p = arena::closestPointOnArena(e->x, e->y, boundary);
    EXPECT_TRUE(arena::pointInPolygon(e->x, e->y, boundary) || std::hypot(p.x - e->x, p.y - e->y) < 1e-6);
  }
  EXPECT_EQ(beacons, 3);
  EXPECT_TRUE(boss->pendingAdds.empty());
}

TEST_F(BossFloorTest, ThePrismBeamReboundsInTheShotPass) {
  toFloor(15);
  // just beyond the middle of the arena's first side, heading further out
  const auto corners = arena::arenaPoints(probe::floor(*game).plan().floor, probe::arenaRadius(*game));
  const core::Vec2 mid{(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2};
  const double len = std::hypot(mid.x, mid.y);
  const core::Vec2 out{mid.x / len, mid.y / len};
  enemies::PrismProjectileOptions o;
  o.x = mid.x;
  o.y = mid.y;
  o.dirX = out.x;
  o.dirY = out.y;
  o.speed = 10;
  o.lifetime = 5;
  auto beam = std::make_shared<enemies::PrismProjectile>(o);
  probe::floor(*game).enemyProjectiles().push_back(beam);
  probe::update(*game, 0.016);
  EXPECT_EQ(beam->bounces, 0);
  EXPECT_NEAR(beam->dirX, -out.x, 1e-9);
  EXPECT_NEAR(beam->dirY, -out.y, 1e-9);
}

TEST_F(BossFloorTest, ImpactBurstsAndShakesEnrageShakes) {
  probe::camera(*game).trauma = 0;
  const auto before = probe::effects(*game)->particles.size();
  core::events.emit(core::ev::BossImpact{10, 20, std::string("#ff9f5a")});
  EXPECT_EQ(probe::effects(*game)->particles.size(), before + 16);
  EXPECT_DOUBLE_EQ(probe::camera(*game).trauma, 0.22);
  probe::camera(*game).trauma = 0;
  core::events.emit(core::ev::BossEnraged{0, 0, std::string("#ff5f2e")});
  EXPECT_DOUBLE_EQ(probe::camera(*game).trauma, 0.5);
}

// ---- a seeded boss fight ----

std::string fightTheFloorThreeBoss() {
  fakes::FakePlatform platform;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  platform.window.search = "?daily=1";
  platform.clock.nowMs = 5000;
  platform.canvas.keepFrames = 0;
  GameManager game(platform.bundle, platform.dom.getElementById("game"));
  game.startRun("gunner", "seed", "magnet");
  probe::nextFloor(game);
  probe::nextFloor(game);
  // a strong, sturdy player that circles the arena
  // (a daily run is the blade's; the test hands it one strong pistol instead)
  probe::weapons(game).clear();
  auto pistol = std::make_shared<weapons::Pistol>(probe::player(game));
  probe::weapons(game).push_back(pistol);
  pistol->damage = 45;
  pistol->fireRate = 6;
  pistol->range = 900;
  probe::player(game).health.maxHp = 1e6;
  probe::player(game).health.hp = 1e6;
  auto boss = probe::bringBoss(game);
  std::ostringstream log;
  log << boss->bossType << ' ' << boss->maxHp << ' ' << std::round(boss->x) << ',' << std::round(boss->y) << '\n';
  platform.window.key("keydown", "KeyD", "d");
  int f = 0;
  for (; f < 120 * 60 && probe::bossFight(game); ++f) {
    if (f % 180 == 0) platform.window.key("keydown", f % 360 ? "KeyS" : "KeyW");
    if (f % 180 == 90) {
      platform.window.key("keyup", "KeyS");
      platform.window.key("keyup", "KeyW");
    }
    platform.timers.runFrame(1000.0 / 60);
    // a level-up waits for its card: the first one, by a fixed rule
    if (probe::state(game) == frame::GameState::LevelUp)
      probe::pickUpgrade(game, probe::currentRun(game).levelUp.number(),
                         probe::currentRun(game).levelUp.cards().front());
    if (f % 15 == 0)
      log << f << ' ' << enemies::behaviorId(boss->behavior) << ' ' << std::round(boss->hp) << ' '
          << std::round(boss->x * 100) << ',' << std::round(boss->y * 100) << (boss->enraged ? " enraged " : " calm ")
          << probe::floor(game).enemies().size() << ' ' << probe::floor(game).enemyProjectiles().size() << ' '
          << std::round(probe::player(game).x * 100) << ',' << std::round(probe::player(game).y * 100) << ' '
          << probe::player(game).health.hp << '\n';
  }
  log << "end " << f << " dead " << boss->dead << " bossKills " << probe::run(game).bossKills << " kills "
      << probe::run(game).kills << " beaten "
      << testing_support::bossTypeText(probe::floor(game).state().defeatedBossType);
  return log.str();
}

TEST(SeededBossRun, AFloorThreeBossFightReplaysIdentically) {
  const std::string a = fightTheFloorThreeBoss();
  const std::string b = fightTheFloorThreeBoss();
  EXPECT_EQ(a, b);
  EXPECT_TRUE(fakes::matchesReference("seeded-boss-run.txt", a));
  EXPECT_NE(a.find("dead 1 bossKills 1"), std::string::npos) << a.substr(a.size() > 400 ? a.size() - 400 : 0);
  EXPECT_NE(a.find("beaten Boss"), std::string::npos);
  // the fight went through its pattern and its enrage
  for (const char* step : {" telegraph ", " charge ", " spit ", " enraged "})
    EXPECT_NE(a.find(step), std::string::npos) << step;
}

}  // namespace
