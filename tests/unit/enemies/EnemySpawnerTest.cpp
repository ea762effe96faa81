#include <cmath>
#include <deque>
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
#include "enemies/Bestiary.hpp"
#include "enemies/EnemySpawner.hpp"
#include "support/FakePlatform.hpp"
#include "unit/enemies/TestPlayer.hpp"

namespace {

using enemies::EnemyKind;
using enemies::EnemyList;
using enemies::EnemySpawner;
using testing_support::TestPlayer;

class SpawnerTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
  arena::Camera camera{platform.random};
  TestPlayer player;
  std::deque<double> script;  // next draws; 0.5 once it runs dry
  int draws = 0;

  SpawnerTest() {
    camera.resize(800, 600);  // offscreenRadius(m) = 500 + m
    core::setRunRandom([this] {
      ++draws;
      if (script.empty()) return 0.5;
      double v = script.front();
      script.pop_front();
      return v;
    });
  }

  static EnemyList filler(std::size_t n) {
    EnemyList list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(std::make_shared<enemies::Enemy>(enemies::EnemyOptions{}));
    return list;
  }
};

TEST_F(SpawnerTest, HitPointAndSpeedFormulasGiveTheWorkedValues) {
  const auto& walker = *enemies::findStandardDef("walker");
  const auto& brute = *enemies::findEliteDef("brute");
  struct Case {
    int floor;
    double runTime;
    const enemies::EnemyDef* def;
    double hpScale;
    double hp;
  };
  const Case cases[] = {
      {1, 0, &walker, 1, 20},  {1, 120, &walker, 1, 36},   {10, 0, &walker, 1, 151},
      {4, 52, &brute, 1, 834}, {4, 55, &walker, 0.75, 45},
  };
  for (const auto& c : cases) {
    EnemySpawner s(&camera, beat, c.floor);
    const double minutes = s.effectiveTime(c.runTime) / 60;
    EXPECT_EQ(s.makeFromDef(*c.def, 0, 0, minutes, c.hpScale)->hp, c.hp) << c.def->id << " floor " << c.floor;
  }
  EnemySpawner s(&camera, beat, 1);
  // speedBase + r x speedRandom + min(minutes x speedPerMinute, speedCap), r = 0.5
  EXPECT_DOUBLE_EQ(s.makeWalker(0, 0, 2)->speed, 70 + 10 + 24);
  EXPECT_DOUBLE_EQ(s.makeWalker(0, 0, 10)->speed, 70 + 10 + 60);
  EXPECT_DOUBLE_EQ(s.makeFromDef(brute, 0, 0, 10)->speed, 50 + 40);  // no random part, still a draw

  EXPECT_DOUBLE_EQ(s.currentInterval(150), (1.15 + 0.34) / 2);
  EXPECT_DOUBLE_EQ(EnemySpawner(&camera, beat, 10).currentInterval(0), 0.34);
  s.campPressure.spawn = 2;
  EXPECT_DOUBLE_EQ(s.currentInterval(300), 0.17);
}

TEST_F(SpawnerTest, RollWeightsRampByTimeAndFloor) {
  const auto& sprinter = *enemies::findStandardDef("sprinter");
  EXPECT_NEAR(enemies::enemyWeight(sprinter, 105, 4), 0.055, 1e-12);
  EXPECT_EQ(enemies::enemyWeight(sprinter, 45, 4), 0);
  EXPECT_DOUBLE_EQ(enemies::enemyWeight(sprinter, 1000, 1), 0.22);
  EXPECT_EQ(enemies::enemyWeight(*enemies::findStandardDef("bomber"), 1000, 1), 0);
  EXPECT_EQ(enemies::enemyWeight(*enemies::findStandardDef("spitter"), 1000, 2), 0);
  EXPECT_EQ(enemies::enemyWeight(*enemies::findStandardDef("walker"), 1000, 9), 0);  // never rolled
  double total = 0;
  for (const char* id : enemies::STANDARD_ENEMY_ORDER)
    total += enemies::enemyWeight(*enemies::findStandardDef(id), 1e6);
  EXPECT_NEAR(total, 0.80, 1e-12);
}

TEST_F(SpawnerTest, FactoryDrawsSpeedFirstAndCopiesTheCampPressure) {
  EnemySpawner s(&camera, beat, 1);
  s.campPressure = {2, 1.5, 1.3, 1.4, 1};
  script = {0.25, 0.1, 0.2, 0.3, 0.4, 0.6};
  auto e = s.makeWalker(0, 0, 0);
  EXPECT_EQ(draws, 6);
  EXPECT_DOUBLE_EQ(e->speed, 70 + 0.25 * 20);
  EXPECT_DOUBLE_EQ(e->spitter.fireTimer, 1 + 0.1 * 1.5);
  EXPECT_EQ(e->hp, 30);
  EXPECT_EQ(e->campTier, 2);
  EXPECT_TRUE(e->campRage);
  EXPECT_EQ(e->campSpeedMult, 1.3);
  EXPECT_EQ(e->campDamageMult, 1.4);
}

TEST_F(SpawnerTest, TrickleStartsAtHalfASecondWithWalkersAndPausesAtTheCap) {
  EnemySpawner s(&camera, beat, 1);
  EnemyList list;
  s.update(0.4, 0.4, player, list);
  EXPECT_TRUE(list.empty());
  script = {0.5, 0.5, 0.0};  // margin, angle, the lowest roll: still a walker at 0.6 s
  s.update(0.2, 0.6, player, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->color, "#ff2e6e");
  EXPECT_DOUBLE_EQ(std::hypot(list[0]->x, list[0]->y), 500 + 60 + 0.5 * 120);
  EXPECT_DOUBLE_EQ(s.timer, s.currentInterval(0.6));

  EnemyList full = filler(105);
  const double timer = s.timer;
  s.update(5, 5, player, full);
  EXPECT_EQ(full.size(), 105u);
  EXPECT_EQ(s.timer, timer);  // frozen while the list is full
}

// Floor 7 at 30 s (before any mark): effective time 240, pack chance 0.6. A trickle spawn
// costs 9 draws.
TEST_F(SpawnerTest, PackDrawsComeOnlyWhenThePackGrows) {
  struct Case {
    std::deque<double> pack;
    std::size_t alive;
    std::size_t added;
    int draws;
  };
  const Case cases[] = {
      {{0.9}, 0, 1, 1 + 9},         // no pack: no second draw
      {{0.1, 0.9}, 0, 2, 2 + 18},   // pair
      {{0.1, 0.1}, 0, 3, 2 + 27},   // three
      {{0.1, 0.1}, 104, 1, 2 + 9},  // a pack of three with one place left adds one
  };
  for (const auto& c : cases) {
    EnemySpawner s(&camera, beat, 7);
    s.timer = 0;
    EnemyList list = filler(c.alive);
    script = c.pack;
    draws = 0;
    s.update(0.01, 30, player, list);
    EXPECT_EQ(list.size() - c.alive, c.added);
    EXPECT_EQ(draws, c.draws);
  }
  // Before 60 s of effective time no pack is rolled at all.
  EnemySpawner early(&camera, beat, 1);
  early.timer = 0;
  EnemyList list;
  draws = 0;
  early.update(0.01, 30, player, list);
  EXPECT_EQ(draws, 9);
}

TEST_F(SpawnerTest, ElitesAndHordesKeepTheirMarksAndWaitForBeatAndBar) {
  EnemySpawner s(&camera, beat, 1);
  EnemyList list = filler(105);  // the trickle stays paused; marks ignore the cap
  std::vector<double> elites, hordes;
  std::vector<bool> eliteOnBeat, hordeOnBar;
  double runTime = 0;
  core::events.on<core::ev::EliteSpawned>([&](const core::ev::EliteSpawned&) {
    elites.push_back(runTime);
    eliteOnBeat.push_back(beat.isOnBeat());
  });
  core::events.on<core::ev::HordeSpawned>([&](const core::ev::HordeSpawned&) {
    hordes.push_back(runTime);
    hordeOnBar.push_back(beat.isDownbeat());
  });
  platform.clock.nowMs = 1234;  // marks fall between beats
  const double dt = 1.0 / 60;
  while (runTime < 216.95) {
    runTime += dt;
    platform.clock.nowMs += dt * 1000;
    s.update(dt, runTime, player, list);
  }
  const double beatLength = 60.0 / 128, bar = 4 * beatLength;
  const double eliteMarks[] = {52, 107, 162}, hordeMarks[] = {55, 135, 215};
  ASSERT_EQ(elites.size(), 3u);
  ASSERT_EQ(hordes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(elites[i], eliteMarks[i]);
    EXPECT_LT(elites[i] - eliteMarks[i], beatLength + dt);
    EXPECT_TRUE(eliteOnBeat[i]);
    EXPECT_GE(hordes[i], hordeMarks[i]);
    EXPECT_LT(hordes[i] - hordeMarks[i], bar + dt);
    EXPECT_TRUE(hordeOnBar[i]);
  }
  EXPECT_EQ(s.nextEliteAt, 217);
  EXPECT_EQ(s.nextHordeAt, 295);
  EXPECT_EQ(list.size(), 105u + 3 + 11 + 14 + 17);  // columns of 10 + floor(minutes x 2)

  // The boss stops both schedules, even one already armed.
  s.eliteArmed = true;
  s.bossPhase = true;
  while (runTime < 300) {
    runTime += dt;
    platform.clock.nowMs += dt * 1000;
    s.update(dt, runTime, player, list);
  }
  EXPECT_EQ(elites.size(), 3u);
  EXPECT_EQ(hordes.size(), 3u);
}

TEST_F(SpawnerTest, EliteChoicesWidenWithTheFloor) {
  struct Case {
    int floor;
    double r;
    const char* color;
  };
  const Case cases[] = {{1, 0.99, "#2affb0"}, {4, 0.99, "#62a8ff"}, {7, 0.99, "#ff7b66"}, {7, 0.0, "#c96bff"}};
  for (const auto& c : cases) {
    EnemySpawner s(&camera, beat, c.floor);
    script = {0.5, c.r};  // angle, pick
    auto e = s.spawnElite(0, player);
    EXPECT_EQ(e->color, c.color) << c.floor;
    EXPECT_TRUE(e->isElite);
    EXPECT_DOUBLE_EQ(std::hypot(e->x, e->y), 580);
  }
}

TEST_F(SpawnerTest, HordeRingsAndColumnsAtMinuteSix) {
  EnemySpawner s(&camera, beat, 1);
  EnemyList ring;
  script = {0.1, 0.1, 0.25};  // ring, with a relay, at a quarter turn
  s.spawnHorde(360, player, ring);
  ASSERT_EQ(ring.size(), 27u);
  EXPECT_EQ(ring[0]->kind, EnemyKind::Relay);
  EXPECT_EQ(ring[0]->hp, std::floor(30 + 6 * 9));
  EXPECT_NEAR(ring[0]->y, 540, 1e-9);
  EXPECT_NEAR(ring[1]->x, 540, 1e-9);  // the first walker straight to the right
  EXPECT_NEAR(ring[1]->y, 0, 1e-9);
  EXPECT_EQ(ring[1]->hp, std::floor((20 + 6 * 8) * 0.75));

  EnemyList column;
  script = {0.9, 0.0};  // a column along +x; every shift (0.5) centred
  s.spawnHorde(360, player, column);
  ASSERT_EQ(column.size(), 22u);
  EXPECT_NEAR(column[0]->x, 540, 1e-9);
  EXPECT_NEAR(column[0]->y, 0, 1e-9);
  EXPECT_NEAR(column[1]->x, 585, 1e-9);
  EXPECT_EQ(column[1]->radius, 10);
}

TEST_F(SpawnerTest, ForcedIdReplacesTheRollWithoutAnnouncement) {
  int announced = 0;
  core::events.on("elite:spawned", [&] { ++announced; });
  EnemySpawner s(&camera, beat, 1);
  s.forcedEnemyId = "guardian";
  auto e = s.spawnOne(0, player);
  EXPECT_EQ(e->kind, EnemyKind::Guardian);
  EXPECT_TRUE(e->isElite);
  s.forcedEnemyId = "nobody";
  EXPECT_EQ(s.spawnOne(0, player)->kind, EnemyKind::Chaser);
  EXPECT_EQ(announced, 0);
}

}  // namespace
