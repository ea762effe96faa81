// The Anchor and its beacons: placement, hand-over, the damage that missing beacons add, the
// respawn, the enrage's silent retirement, the zones and the shots toward the centre.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arena/Arena.hpp"
#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "enemies/ArenaView.hpp"
#include "enemies/bosses/AnchorBoss.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "unit/enemies/BossTestSupport.hpp"

namespace {

using enemies::AnchorBoss;
using enemies::AnchorNode;
using enemies::BossOptions;
using testing_support::STEP;

class FloorArena : public enemies::ArenaView {
 public:
  int floor = 21;
  double arenaRadius() const override { return arena::arenaRadius(arena::arenaSides(floor)); }
  arena::Polygon arenaPoints(double r) const override { return arena::arenaPoints(floor, r); }
};

class AnchorTest : public testing_support::BossFight {
 protected:
  std::vector<core::ev::EnemyHit> hits;
  std::vector<core::ev::BossAnchors> sets;
  AnchorTest() {
    core::events.on<core::ev::EnemyHit>([this](const core::ev::EnemyHit& e) { hits.push_back(e); });
    core::events.on<core::ev::BossAnchors>([this](const core::ev::BossAnchors& e) { sets.push_back(e); });
    player.px = 0;
    player.py = 0;
  }
  std::shared_ptr<AnchorBoss> anchor(int level = 1) {
    BossOptions o;
    o.x = 250;
    o.y = 0;
    o.level = level;
    return add(std::dynamic_pointer_cast<AnchorBoss>(enemies::makeBoss(21, o, beat)));
  }
  std::vector<std::shared_ptr<AnchorNode>> beacons() const {
    std::vector<std::shared_ptr<AnchorNode>> out;
    for (const auto& e : list)
      if (auto n = std::dynamic_pointer_cast<AnchorNode>(e); n && !n->dead) out.push_back(n);
    return out;
  }
  // The removal step of the frame.
  void removeDead() {
    std::erase_if(list, [](const auto& e) { return e->dead; });
  }
};

TEST_F(AnchorTest, StartsWithoutAnchors) {
  auto a = anchor();
  EXPECT_TRUE(a->anchors.empty());
  EXPECT_FALSE(a->anchorsStarted);
}

TEST_F(AnchorTest, FirstSetComesAfterTheEntranceAroundThePlayerAndIsHandedOver) {
  auto a = anchor();
  frame(0.675);
  frame(0.675);
  EXPECT_TRUE(beacons().empty());
  player.px = 40;
  player.py = -30;
  frame();
  ASSERT_EQ(a->anchors.size(), 3u);
  EXPECT_TRUE(a->pendingAdds.empty());  // the hand-over moved them into the list
  auto set = beacons();
  ASSERT_EQ(set.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& b = *set[i];
    const double angle = i / 3.0 * core::TAU;
    EXPECT_NEAR(b.x, 40 + std::cos(angle) * 245, 1e-9);
    EXPECT_NEAR(b.y, -30 + std::sin(angle) * 245, 1e-9);
    EXPECT_EQ(b.index, i);
    EXPECT_EQ(b.zoneRadius, 96);
    EXPECT_EQ(b.maxHp, 168);
    EXPECT_EQ(b.radius, 18);
    EXPECT_EQ(b.speed, 0);
    EXPECT_EQ(b.contactDamage, 0);
    EXPECT_EQ(b.xpValue, 0);
    EXPECT_EQ(b.color, "#c66cff");
    EXPECT_EQ(b.kind, enemies::EnemyKind::Anchor);
    EXPECT_TRUE(b.isAnchor);
    EXPECT_FALSE(b.isBoss);
    EXPECT_NEAR(b.fireTimer, 0.8 + 0.22 * i, 1e-12);
  }
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].x, a->x);  // the Anchor's position, not a beacon's
  EXPECT_EQ(sets[0].color, "#a54cff");
}

TEST_F(AnchorTest, BeaconHitPointsGrowWithTheLevel) {
  auto a = anchor(20);
  a->entranceTimer = 0;
  frame();
  ASSERT_EQ(beacons().size(), 3u);
  EXPECT_EQ(beacons()[0]->maxHp, 510);
  EXPECT_TRUE(beacons()[0]->takeDamage(510));
}

TEST_F(AnchorTest, EachMissingBeaconAddsSixteenPercent) {
  auto a = anchor();
  a->takeDamage(100);  // entrance: no set yet
  EXPECT_NEAR(hits.back().amount, 148, 1e-9);
  skipEntrance(*a);
  frame();
  auto set = beacons();
  ASSERT_EQ(set.size(), 3u);
  const double expected[] = {100, 116, 132, 148};
  for (int missing = 0; missing < 4; ++missing) {
    if (missing > 0) set[missing - 1]->takeDamage(1000);  // killed earlier this frame counts
    a->takeDamage(100);
    EXPECT_NEAR(hits.back().amount, expected[missing], 1e-9) << missing;
  }
}

TEST_F(AnchorTest, AFallenSetComesBackAfterItsPauseAndTwoOfThreeBringNone) {
  auto a = anchor();
  a->entranceTimer = 0;
  frame();
  auto set = beacons();
  set[0]->takeDamage(1000);
  set[1]->takeDamage(1000);
  removeDead();
  for (int i = 0; i < 64 * 6; ++i) frame();
  EXPECT_EQ(sets.size(), 1u);
  set[2]->takeDamage(1000);
  removeDead();
  const double t = until([&] { return sets.size() == 2; });
  EXPECT_NEAR(t, 4.2, STEP);
  EXPECT_EQ(beacons().size(), 3u);
}

TEST_F(AnchorTest, EnrageRetiresTheSetSilentlyAndPlantsAWiderOneSoonAfter) {
  auto a = anchor();
  a->entranceTimer = 0;
  frame();
  auto old = beacons();
  ASSERT_EQ(old.size(), 3u);
  events.clear();
  a->hp = a->maxHp / 2;
  frame();
  for (const auto& b : old) EXPECT_TRUE(b->dead);
  EXPECT_EQ(std::count(events.begin(), events.end(), "enemy:died"), 0);
  ASSERT_EQ(enrages.size(), 1u);
  EXPECT_EQ(enrages[0].color, "#ec8dff");
  EXPECT_EQ(a->color, "#ec8dff");
  EXPECT_EQ(a->sides, 6);
  EXPECT_NEAR(a->speed, 84.96, 1e-9);
  EXPECT_EQ(a->pace, 0.74);
  EXPECT_TRUE(a->anchors.empty());
  removeDead();
  player.px = 100;
  player.py = 50;
  EXPECT_NEAR(until([&] { return sets.size() == 2; }), 0.55, STEP);
  auto set = beacons();
  ASSERT_EQ(set.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const double angle = 0.62 + i / 3.0 * core::TAU;
    EXPECT_NEAR(set[i]->x, 100 + std::cos(angle) * 270, 1e-9);
    EXPECT_NEAR(set[i]->y, 50 + std::sin(angle) * 270, 1e-9);
    EXPECT_EQ(set[i]->zoneRadius, 112);
  }
  for (const auto& b : set) b->takeDamage(1000);
  removeDead();
  EXPECT_NEAR(until([&] { return sets.size() == 3; }), 4.2 * 0.74, STEP);  // 3.108 s
}

TEST_F(AnchorTest, BeaconsBeyondTheShrunkArenaStandOnItsBoundary) {
  FloorArena arena;
  auto a = anchor();
  a->bindArena(&arena);
  a->entranceTimer = 0;
  const double edge = arena.arenaRadius();
  player.px = 0;
  player.py = -(edge - 60);  // near the top vertex: the beacons fall outside
  frame();
  const auto boundary = arena.arenaPoints(edge - 42);
  int clamped = 0;
  for (const auto& b : beacons()) {
    const core::Vec2 p = arena::closestPointOnArena(b->x, b->y, boundary);
    const bool onBoundary = std::hypot(p.x - b->x, p.y - b->y) < 1e-6;
    EXPECT_TRUE(onBoundary || arena::pointInPolygon(b->x, b->y, boundary));
    if (onBoundary) ++clamped;
  }
  EXPECT_GE(clamped, 1);
}

TEST_F(AnchorTest, ZoneStingsAtOnceThenEvery700msAndSlows) {
  auto a = anchor();
  a->entranceTimer = 0;
  frame();
  auto b = beacons()[0];
  a->dead = true;  // keep the Anchor's own drift and sets out of the way
  player.px = b->x + 200;
  player.py = b->y;
  for (int i = 0; i < 40; ++i) frame();  // 0.625 s: older than 0.45 s
  EXPECT_TRUE(player.hits.empty());
  EXPECT_EQ(player.slow, 1);
  player.px = b->x + 96 + 13;  // inside zone + player radius
  frame();
  ASSERT_EQ(player.hits.size(), 1u);
  EXPECT_EQ(player.hits[0], 2);
  EXPECT_EQ(player.slow, 0.82);
  EXPECT_NEAR(until([&] { return player.hits.size() == 2; }), 0.7, STEP);
}

TEST_F(AnchorTest, BeaconsFireAtTheArenaCentreAndKeepFiringAfterTheAnchorDies) {
  auto a = anchor();
  a->entranceTimer = 0;
  player.px = 300;
  player.py = 400;
  frame();
  a->takeDamage(1e6);
  ASSERT_TRUE(a->fullyDead());
  removeDead();
  a.reset();
  const double t = until([&] { return !shots.empty(); });
  EXPECT_NEAR(t, 0.8, STEP);
  const auto& s = *shots[0];
  auto b = beacons()[0];
  const double len = std::hypot(b->x, b->y);
  EXPECT_NEAR(s.dirX, -b->x / len, 1e-12);
  EXPECT_NEAR(s.dirY, -b->y / len, 1e-12);
  EXPECT_EQ(s.speed, 125);
  EXPECT_EQ(s.damage, 6);
  EXPECT_EQ(s.lifetime, 4);
  EXPECT_EQ(s.color, "#d890ff");
  EXPECT_EQ(s.radius, 5);
  EXPECT_EQ(b->fireTimer, 1.45);
  for (int i = 0; i < 64 * 3; ++i) frame();
  EXPECT_GT(shots.size(), 3u);
}

TEST_F(AnchorTest, EnragedParentsBeaconsFireFasterAndHarder) {
  auto a = anchor();
  a->entranceTimer = 0;
  a->hp = a->maxHp / 2;
  frame();  // enraged, set retired
  removeDead();
  until([&] { return beacons().size() == 3; });
  shots.clear();
  until([&] { return !shots.empty(); });
  EXPECT_EQ(shots[0]->speed, 155);
  EXPECT_EQ(shots[0]->damage, 8);
  EXPECT_NEAR(beacons()[0]->fireTimer, 1.15, STEP);
}

TEST_F(AnchorTest, DriftTurnsWithTheRealClock) {
  auto a = anchor();
  a->entranceTimer = 0;
  a->anchorsStarted = true;
  a->anchorRespawnTimer = 100;  // no set in the way
  player.px = 0;
  player.py = 0;
  a->x = 250;                                 // in its band: only the side drift
  platform.clock.nowMs = 900 * core::PI / 2;  // sin > 0
  frame(0.1);
  const double y1 = a->y;
  EXPECT_NEAR(y1, 0.34 * 72 * 0.1 * -1, 1e-9);  // side (-n.y, n.x) with n = (-1, 0): (0, -1)
  platform.clock.nowMs = 900 * core::PI * 1.5;  // sin < 0
  frame(0.1);
  EXPECT_GT(a->y, y1);
}

TEST_F(AnchorTest, ADeadBeaconTakesNoStep) {
  auto a = anchor();
  a->entranceTimer = 0;
  frame();
  auto b = beacons()[0];
  b->takeDamage(1000);
  player.px = b->x;
  player.py = b->y;
  b->fireTimer = 0;
  b->update(STEP, player, &shots);
  EXPECT_TRUE(player.hits.empty());
  EXPECT_TRUE(shots.empty());
}

}  // namespace
