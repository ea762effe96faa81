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
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/ReferenceFile.hpp"
#include "weapons/Pistol.hpp"

namespace {

using frame::GameManager;

class BossFloorTest : public gametest::GameTest {
 protected:
  BossFloorTest() {
    g();
    game->startRun("gunner", "p", "magnet");
  }
  void toFloor(int floor) {
    while (run().floor < floor) nextFloor();
  }
  // The boss standing still in the update, far from the player's weapons.
  std::shared_ptr<enemies::Boss> place(int floor) {
    toFloor(floor);
    weapons().clear();
    return probe::bringBoss(*game, core::Vec2{player().x + 3000, player().y});
  }
};

TEST_F(BossFloorTest, ABossBroughtInArrivesAroundThePlayerAndJoinsTheFight) {
  toFloor(3);
  std::vector<core::ev::BossSpawned> spawned;
  core::events.on<core::ev::BossSpawned>([&](const core::ev::BossSpawned& e) { spawned.push_back(e); });
  camera().trauma = 0;
  auto boss = probe::bringBoss(*game);
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->bossType, core::BossType::Colossus);
  EXPECT_EQ(boss->maxHp, 5581);  // round((4200 + 160) x 1.28)
  EXPECT_EQ(floor().enemies().back(), boss);
  EXPECT_TRUE(spawner()->bossPhase);
  ASSERT_TRUE(probe::bossFight(*game));
  EXPECT_EQ(probe::bossFight(*game)->boss, boss);
  // 800 x 600: half the diagonal less 180 is 320, so the floor of 340 holds
  EXPECT_NEAR(std::hypot(boss->x - player().x, boss->y - player().y), 340, 1e-9);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].bossType, core::BossType::Colossus);
  EXPECT_EQ(spawned[0].bossName, "LE COLOSSE");
  EXPECT_EQ(spawned[0].color, "#ff2244");
  EXPECT_EQ(spawned[0].x, boss->x);
  EXPECT_GE(camera().trauma, 0.6);
}

TEST_F(BossFloorTest, TheFightEndsWhenTheBossIsFinishedAndItsTypeIsKept) {
  auto boss = place(6);
  update(0.016);
  boss->takeDamage(boss->hp);
  update(0.016);
  EXPECT_FALSE(probe::bossFight(*game));  // the gate has replaced the fight
  EXPECT_EQ(floor().state().defeatedBossType, core::BossType::Eye);
  EXPECT_EQ(run().bossKills, 1);
  EXPECT_TRUE(
      std::none_of(floor().enemies().begin(), floor().enemies().end(), [&](const auto& e) { return e == boss; }));
}

TEST_F(BossFloorTest, TheFloorsBossObjectiveBringsItsBossAndOpensTheGateOnceItFalls) {
  toFloor(3);
  ASSERT_TRUE(objective());
  ASSERT_EQ(objective()->kindId(), "boss");
  weapons().clear();
  player().health.maxHp = 1e6;
  player().health.hp = 1e6;
  std::vector<core::ev::BossSpawned> spawned;
  core::events.on<core::ev::BossSpawned>([&](const core::ev::BossSpawned& e) { spawned.push_back(e); });
  // the 80 s wait, on the game's own update
  for (int i = 0; i < 90 && spawned.empty(); ++i) update(1);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0].bossType, core::BossType::Colossus);
  const auto boss = probe::bossFight(*game)->boss;
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss->bossType, core::BossType::Colossus);
  EXPECT_NEAR(std::hypot(boss->x - player().x, boss->y - player().y), 340, 60);
  EXPECT_TRUE(spawner()->bossPhase);
  EXPECT_EQ(objective()->bossType(), core::BossType::Colossus);
  EXPECT_EQ(spawned[0].x, boss->x);  // the floor's own objective's boss, not a forced one
  update(0.016);
  EXPECT_FALSE(objective()->isGate());
  boss->takeDamage(boss->hp);
  update(0.016);
  ASSERT_TRUE(objective());
  EXPECT_TRUE(objective()->isGate());
  EXPECT_EQ(floor().state().defeatedBossType, core::BossType::Colossus);
  EXPECT_EQ(run().bossKills, 1);
}

TEST_F(BossFloorTest, TheSecondHalfJoinsAfterTheEnemyPassAndBothMustFall) {
  auto boss = std::dynamic_pointer_cast<enemies::SplitterBoss>(place(12));
  ASSERT_TRUE(boss);
  boss->entranceTimer = 0;
  boss->hp = boss->maxHp / 2;
  update(0.016);
  ASSERT_TRUE(boss->hasSplit);
  auto half = boss->clone.lock();
  ASSERT_TRUE(half);
  EXPECT_EQ(floor().enemies().back(), half);
  EXPECT_EQ(half->behaviorTimer, 0.7);  // not yet stepped
  EXPECT_FALSE(boss->pendingClone);
  boss->takeDamage(boss->hp);
  update(0.016);
  ASSERT_TRUE(probe::bossFight(*game));  // the second half still fights
  EXPECT_FALSE(probe::bossFight(*game)->completed);
  half->takeDamage(half->hp);
  update(0.016);
  EXPECT_FALSE(probe::bossFight(*game));
  EXPECT_EQ(floor().state().defeatedBossType, core::BossType::Mitosis);
  EXPECT_EQ(run().bossKills, 1);  // the second half is an ordinary kill
}

TEST_F(BossFloorTest, AnchorBeaconsAreHandedOverInsideTheArena) {
  toFloor(21);
  weapons().clear();
  // at the arena's edge: some beacons would stand outside it
  const double edge = probe::arenaRadius(*game);
  player().x = 0;
  player().y = -(edge - 80);
  auto boss = std::dynamic_pointer_cast<enemies::AnchorBoss>(probe::bringBoss(*game, core::Vec2{0, 0}));
  ASSERT_TRUE(boss);
  boss->entranceTimer = 0;
  update(0.016);
  int beacons = 0;
  const auto boundary = arena::arenaPoints(floor().plan().floor, edge - 42);
  for (const auto& e : floor().enemies()) {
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
  const auto corners = arena::arenaPoints(floor().plan().floor, probe::arenaRadius(*game));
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
  floor().enemyProjectiles().push_back(beam);
  update(0.016);
  EXPECT_EQ(beam->bounces, 0);
  EXPECT_NEAR(beam->dirX, -out.x, 1e-9);
  EXPECT_NEAR(beam->dirY, -out.y, 1e-9);
}

TEST_F(BossFloorTest, ImpactBurstsAndShakesEnrageShakes) {
  camera().trauma = 0;
  const auto before = probe::effects(*game)->particles.size();
  core::events.emit(core::ev::BossImpact{10, 20, std::string("#ff9f5a")});
  EXPECT_EQ(probe::effects(*game)->particles.size(), before + 16);
  EXPECT_DOUBLE_EQ(camera().trauma, 0.22);
  camera().trauma = 0;
  core::events.emit(core::ev::BossEnraged{0, 0, std::string("#ff5f2e")});
  EXPECT_DOUBLE_EQ(camera().trauma, 0.5);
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
