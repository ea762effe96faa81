// The running frame's steps, each seen through what it does to the arena: obstacles, the
// enemies' crowd rules and support, shots on both sides, the effects, the dash button and the
// view's shake.
#include <cmath>
#include <string>

#include "audio/RhythmClock.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringUpdateTest : public GameTest {
 public:
  std::shared_ptr<enemies::Enemy> still(double x, double y, enemies::EnemyKind kind = enemies::EnemyKind::Chaser) {
    enemies::EnemyOptions o;
    o.x = x;
    o.y = y;
    o.speed = 0;
    o.hp = 5000;
    o.kind = kind;
    return addEnemy(o);
  }
  double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }
};

TEST_F(WiringUpdateTest, ThePlayerWalksAroundAnObstacleNotThroughIt) {
  start();
  toughen();
  disarm();
  arena::ArenaObjectOptions rock;
  rock.x = 80;
  rock.radius = 30;
  probe::addArenaObject(g(), rock);
  const double reach = probe::arenaObjects(g()).front()->collisionRadius;
  key("KeyD");
  frames(60);
  const auto& p = player();
  EXPECT_LT(p.x, 80);
  EXPECT_GE(distance(p.x, p.y, 80, 0), reach + p.radius - 0.5);
}

TEST_F(WiringUpdateTest, AnEnemyStandingInAnObstacleIsPushedOutAndTheObstacleTurns) {
  start();
  toughen();
  disarm();
  arena::ArenaObjectOptions rock;
  rock.x = 400;
  rock.radius = 40;
  probe::addArenaObject(g(), rock);
  auto e = still(410, 0);
  const double reach = probe::arenaObjects(g()).front()->collisionRadius;
  const double turned = probe::arenaObjects(g()).front()->rotation;
  frames(2);
  EXPECT_GE(distance(e->x, e->y, 400, 0), reach + e->radius - 0.5);
  EXPECT_GT(probe::arenaObjects(g()).front()->rotation, turned);
}

TEST_F(WiringUpdateTest, ABrokenCacheLeavesTheArena) {
  start();
  toughen();
  arena::ArenaObjectOptions cache;
  cache.x = 400;
  cache.radius = 20;
  cache.destructible = true;
  cache.hp = 10;
  probe::addArenaObject(g(), cache);
  probe::arenaObjects(g()).front()->dead = true;
  frames(1);
  EXPECT_TRUE(probe::arenaObjects(g()).empty());
}

TEST_F(WiringUpdateTest, TwoEnemiesOnOneSpotMoveApart) {
  start();
  toughen();
  disarm();
  auto a = still(300, 0);
  auto b = still(301, 0);
  frames(2);
  EXPECT_GT(distance(a->x, a->y, b->x, b->y), 10);
}

TEST_F(WiringUpdateTest, AnEnemyTouchingThePlayerHurtsHim) {
  start();
  disarm();
  still(player().x + 5, player().y);
  frames(3);
  EXPECT_LT(hp(), 100);
}

TEST_F(WiringUpdateTest, FiveSmallMobsOnOneSpotFuseIntoOne) {
  start();
  toughen();
  disarm();
  std::vector<std::shared_ptr<enemies::Enemy>> crowd;
  crowd.reserve(5);
  for (int i = 0; i < 5; ++i) crowd.push_back(still(391, 391));
  // small enough to fuse
  for (const auto& e : crowd) e->radius = 10;
  // held together, as a crowd pressing on the player is
  for (int f = 0; f < 100; ++f) {
    for (std::size_t i = 0; i < crowd.size(); ++i) {
      const double a = static_cast<double>(i) * 1.2566;  // a fifth of a turn
      crowd[i]->x = 391 + 3 * std::cos(a);
      crowd[i]->y = 391 + 3 * std::sin(a);
    }
    frames(1);
  }
  for (const auto& e : crowd) EXPECT_TRUE(e->dead);
  const auto& all = floor().enemies();
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& e) { return !e->dead && e->radius == 20; }), 1);
}

TEST_F(WiringUpdateTest, ASeederLeavesPoolsThatStingThePlayer) {
  start();
  toughen();
  disarm();
  still(600, 600, enemies::EnemyKind::Seeder);
  frames(60 * 4);
  EXPECT_FALSE(probe::enemyHazards(g()).empty());
  // a pool under the player
  probe::enemyHazards(g()).clear();
  const double before = hp();
  probe::enemyHazards(g()).push_back(enemies::EnemyHazard{player().x, player().y});
  frames(60);
  EXPECT_LT(hp(), before);
}

TEST_F(WiringUpdateTest, ThePlayersShotFliesAndGoesAtTheEndOfItsLife) {
  start();
  toughen();
  disarm();
  weapons::ProjectileOptions o;
  o.x = 200;
  o.dirX = 1;
  o.speed = 300;
  o.lifetime = 0.3;
  auto shot = std::make_shared<weapons::Projectile>(o, rhythm());
  floor().projectiles().push_back(shot);
  frames(1);
  EXPECT_GT(shot->x, 200);
  frames(30);
  EXPECT_TRUE(floor().projectiles().empty());
}

TEST_F(WiringUpdateTest, AnEnemyShotFliesHitsThePlayerAndGoes) {
  start();
  disarm();
  enemies::EnemyProjectileOptions far;
  far.x = 300;
  far.y = 300;
  far.dirX = 1;
  far.speed = 200;
  far.lifetime = 0.3;
  auto miss = std::make_shared<enemies::EnemyProjectile>(far);
  floor().enemyProjectiles().push_back(miss);
  frames(1);
  EXPECT_GT(miss->x, 300);
  frames(30);
  EXPECT_TRUE(floor().enemyProjectiles().empty());

  enemies::EnemyProjectileOptions aimed;
  aimed.x = player().x - 40;
  aimed.y = player().y;
  aimed.dirX = 1;
  aimed.speed = 300;
  aimed.damage = 12;
  aimed.lifetime = 2;
  floor().enemyProjectiles().push_back(std::make_shared<enemies::EnemyProjectile>(aimed));
  frames(20);
  EXPECT_LT(hp(), 100);
}

TEST_F(WiringUpdateTest, ANewEnemyShotTakesItsDrawingPhaseFromThePlatformsGeneratorOnce) {
  start();
  disarm();
  enemies::EnemyProjectileOptions o;
  o.x = 300;
  o.y = 300;
  o.lifetime = 5;
  auto shot = std::make_shared<enemies::EnemyProjectile>(o);
  floor().enemyProjectiles().push_back(shot);
  platform.random.values = {0.25};
  update(0.01);
  EXPECT_NEAR(shot->pulse, 0.25 * core::TAU + 8 * 0.01, 1e-12);
  platform.random.values = {0.75};
  update(0.01);  // the phase is drawn once; after it the pulse only runs on
  EXPECT_NEAR(shot->pulse, 0.25 * core::TAU + 8 * 0.02, 1e-12);
}

TEST_F(WiringUpdateTest, ABurstOfSparksFadesAway) {
  start();
  toughen();
  core::events.emit(core::ev::BossImpact{300, 0});
  ASSERT_GT(probe::particles(g()), 0u);
  frames(60 * 4);
  EXPECT_EQ(probe::particles(g()), 0u);
}

TEST_F(WiringUpdateTest, TheDashButtonCoolsWhileTheDashCannotBePaid) {
  start();
  toughen();
  frames(1);
  EXPECT_TRUE(hasClass("dash-btn", "cooldown"));
  xp().gainXP(3);
  frames(1);
  EXPECT_FALSE(hasClass("dash-btn", "cooldown"));
}

TEST_F(WiringUpdateTest, TheViewsShakeDiesDown) {
  start();
  toughen();
  core::events.emit(core::ev::BomberExploded{});
  ASSERT_GT(shake(), 0);
  frames(90);
  EXPECT_EQ(shake(), 0);
}

// The view settles whatever holds the run: a blast just before the pause, the level-up, the
// floor's end or the death must not leave the screen shaking under the overlay.
TEST_F(WiringUpdateTest, TheViewsShakeDiesDownInEveryStateNotOnlyWhileRunning) {
  start();
  toughen();
  using frame::GameState;
  for (GameState state :
       {GameState::Paused, GameState::LevelUp, GameState::FloorClear, GameState::GameOver, GameState::Menu}) {
    probe::setState(g(), state);
    core::events.emit(core::ev::BomberExploded{});
    ASSERT_GT(shake(), 0) << frame::gameStateName(state);
    frames(90);
    EXPECT_EQ(shake(), 0) << frame::gameStateName(state);
  }
}

TEST_F(WiringUpdateTest, TheFloorFillsWithEnemies) {
  start();
  toughen();
  disarm();
  frames(60 * 4);
  EXPECT_FALSE(floor().enemies().empty());
}

}  // namespace
