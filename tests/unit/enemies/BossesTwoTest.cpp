// The Prism with its rebounding beam, and the Citadel with its plates.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "enemies/ArenaView.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "enemies/bosses/CitadelBoss.hpp"
#include "enemies/bosses/PrismBoss.hpp"
#include "unit/enemies/BossTestSupport.hpp"

namespace {

using enemies::BossBehavior;
using enemies::BossOptions;
using enemies::PrismProjectile;
using enemies::PrismProjectileOptions;
using testing_support::ONE_BEAT;
using testing_support::STEP;

// An axis-parallel square arena: its sides stand at +-radius / sqrt(2).
class SquareArena : public enemies::ArenaView {
 public:
  double radius = 1000;
  double arenaRadius() const override { return radius; }
  arena::Polygon arenaPoints(double r) const override {
    const double h = r / std::sqrt(2.0);
    return {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  }
  // Where the beam's boundary stands, for a beam of radius 7.
  double wall() const { return (radius - 7 - 4) / std::sqrt(2.0); }
};

// ---- the beam ----

class PrismBeamTest : public testing_support::BossFight {
 protected:
  SquareArena arena;
  std::shared_ptr<PrismProjectile> beam(double x, double y, double dirX, double dirY, int bounces = 1) {
    PrismProjectileOptions o;
    o.x = x;
    o.y = y;
    o.dirX = dirX;
    o.dirY = dirY;
    o.speed = 100;
    o.lifetime = 60;
    o.bounces = bounces;
    return std::make_shared<PrismProjectile>(o);
  }
  // update then the wall, as the frame does; the steps it took to die, or -1
  int fly(PrismProjectile& b, int maxSteps = 10000, double dt = 0.05) {
    for (int i = 1; i <= maxSteps; ++i) {
      b.update(dt);
      b.bounceInArena(arena);
      if (b.dead) return i;
    }
    return -1;
  }
};

TEST_F(PrismBeamTest, DefaultsToItsColourAndSize) {
  PrismProjectileOptions o;
  PrismProjectile b(o);
  EXPECT_EQ(b.color, "#62eaff");
  EXPECT_EQ(b.radius, 7);
  EXPECT_EQ(b.bounces, 1);
}

TEST_F(PrismBeamTest, ReflectsLikeAMirrorThreePixelsInsideAndDiesAtTheNextWall) {
  const double w = arena.wall();
  auto b = beam(w - 1, 10, 0.6, 0.8);
  b->update(0.05);  // 3 px out along x
  b->bounceInArena(arena);
  EXPECT_FALSE(b->dead);
  EXPECT_NEAR(b->dirX, -0.6, 1e-12);
  EXPECT_NEAR(b->dirY, 0.8, 1e-12);
  EXPECT_NEAR(b->x, w - 3, 1e-9);
  EXPECT_EQ(b->bounces, 0);
  ASSERT_EQ(b->trail.size(), 1u);
  EXPECT_EQ(b->trail[0], (core::Vec2{b->x, b->y}));
  EXPECT_GT(fly(*b), 0);  // the next wall it reaches removes it
  EXPECT_EQ(b->bounces, -1);
}

TEST_F(PrismBeamTest, TwoReboundsMeanDeathAtTheThirdWall) {
  auto b = beam(0, 0, 1, 0, 2);
  int walls = 0;
  for (int i = 0; i < 10000 && !b->dead; ++i) {
    const int before = b->bounces;
    b->update(0.05);
    b->bounceInArena(arena);
    if (b->bounces != before) ++walls;
  }
  EXPECT_TRUE(b->dead);
  EXPECT_EQ(walls, 3);
}

TEST_F(PrismBeamTest, ABeamBornOutsideHeadingInFliesOnUntilItReallyLeaves) {
  const double w = arena.wall();
  auto b = beam(w + 200, 0, -1, 0);
  b->update(0.05);
  b->bounceInArena(arena);
  EXPECT_EQ(b->bounces, 1);  // not reflected, no rebound spent
  EXPECT_EQ(b->dirX, -1);
  EXPECT_NEAR(b->x, w + 195, 1e-9);
  // it crosses the arena and rebounds once at the far wall, then dies at the near one
  int walls = 0;
  for (int i = 0; i < 10000 && !b->dead; ++i) {
    const int before = b->bounces;
    b->update(0.05);
    b->bounceInArena(arena);
    if (b->bounces != before) ++walls;
  }
  EXPECT_EQ(walls, 2);
}

TEST_F(PrismBeamTest, ABeamBornOutsideHeadingOutIsPutBackAndReflected) {
  const double w = arena.wall();
  auto b = beam(w + 200, 0, 1, 0);
  b->update(0.05);
  b->bounceInArena(arena);
  EXPECT_EQ(b->bounces, 0);
  EXPECT_EQ(b->dirX, -1);
  EXPECT_NEAR(b->x, w - 3, 1e-9);
}

TEST_F(PrismBeamTest, OnTheBoundaryCountsAsInsideAndADeadBeamIsLeftAlone) {
  const double w = arena.wall();
  auto on = beam(w, 0, 1, 0);
  on->bounceInArena(arena);
  EXPECT_EQ(on->bounces, 1);
  auto gone = beam(w + 50, 0, 1, 0);
  gone->dead = true;
  gone->bounceInArena(arena);
  EXPECT_EQ(gone->x, w + 50);
  EXPECT_EQ(gone->bounces, 1);
}

TEST_F(PrismBeamTest, KeepsASevenPointTrailNewestFirstAndHitsThePlayerOnce) {
  auto b = beam(0, 0, 1, 0);
  for (int i = 0; i < 10; ++i) b->update(0.01);
  ASSERT_EQ(b->trail.size(), 7u);
  EXPECT_NEAR(b->trail[0].x, 9, 1e-9);
  EXPECT_NEAR(b->trail[6].x, 3, 1e-9);
  player.px = b->x;
  player.py = 0;
  b->checkPlayer(player);
  EXPECT_TRUE(b->dead);
  EXPECT_EQ(player.hits.size(), 1u);
}

// ---- the Prism ----

class PrismTest : public testing_support::BossFight {
 protected:
  std::shared_ptr<enemies::PrismBoss> prism() {
    return add(std::dynamic_pointer_cast<enemies::PrismBoss>(enemies::makeBoss(15, {}, beat)));
  }
};

TEST_F(PrismTest, DrawsItsOrbitSide) {
  nextDraw = 0.6;
  auto p = prism();
  EXPECT_EQ(p->orbitDir, -1);
}

TEST_F(PrismTest, OrbitsInItsBandClosingInAndBackingOff) {
  struct Case {
    double dist, radial;
  };
  for (const Case& c : {Case{300, 0}, Case{400, 0.9}, Case{200, -1.2}}) {
    list.clear();
    nextDraw = 0.2;
    auto p = prism();
    p->entranceTimer = 0;
    player.px = c.dist;
    frame(0.01);
    EXPECT_NEAR(p->x, c.radial * 92 * 0.01, 1e-9) << c.dist;
    EXPECT_NEAR(p->y, 0.7 * 92 * 0.01, 1e-9) << c.dist;
  }
}

TEST_F(PrismTest, LocksTwoBeamsOnTheBeatAndFiresThemWhereThePlayerWas) {
  nextDraw = 0.2;
  auto p = prism();
  skipEntrance(*p);
  player.px = 300;
  EXPECT_NEAR(until([&] { return p->behavior == BossBehavior::PrismTelegraph; }), 2.8, STEP);
  ASSERT_EQ(p->beamDirs.size(), 2u);
  const double base = (p->beamDirs[0] + p->beamDirs[1]) / 2;
  EXPECT_NEAR(p->beamDirs[1] - p->beamDirs[0], 0.3, 1e-12);
  player.py = 900;  // the beams do not track
  EXPECT_NEAR(until([&] { return p->behavior != BossBehavior::PrismTelegraph; }), 2 * ONE_BEAT, STEP);
  ASSERT_EQ(shots.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    auto* b = dynamic_cast<PrismProjectile*>(shots[i].get());
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(std::atan2(b->dirY, b->dirX), base + (i == 0 ? -0.15 : 0.15), 1e-12);
    EXPECT_EQ(b->speed, 275);
    EXPECT_EQ(b->damage, 11);
    EXPECT_EQ(b->lifetime, 4.5);
    EXPECT_EQ(b->bounces, 1);
    EXPECT_EQ(b->color, "#62eaff");
    EXPECT_EQ(b->radius, 7);
  }
  EXPECT_EQ(events.back(), "boss:prism");
  EXPECT_EQ(p->orbitDir, -1);
  EXPECT_DOUBLE_EQ(p->behaviorTimer, 2.1 + 0.2 * 0.7);
}

TEST_F(PrismTest, EnragedItLocksThreeWiderBeamsThatReboundTwice) {
  auto p = prism();
  p->entranceTimer = 0;
  p->hp = p->maxHp / 2;
  frame();
  ASSERT_EQ(enrages.size(), 1u);
  EXPECT_EQ(enrages[0].color, "#a8fff1");
  EXPECT_EQ(p->color, "#a8fff1");
  EXPECT_DOUBLE_EQ(p->speed, 110.4);
  EXPECT_EQ(p->sides, 8);
  EXPECT_EQ(p->pace, 0.68);
  p->behaviorTimer = 0;
  frame();
  ASSERT_EQ(p->beamDirs.size(), 3u);
  EXPECT_NEAR(p->beamDirs[2] - p->beamDirs[1], 0.42, 1e-12);
  EXPECT_NEAR(p->behaviorTimer, ONE_BEAT, 1e-12);
  p->firePrismBeams(&shots);
  auto* b = dynamic_cast<PrismProjectile*>(shots[0].get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->speed, 310);
  EXPECT_EQ(b->damage, 14);
  EXPECT_EQ(b->lifetime, 5.4);
  EXPECT_EQ(b->bounces, 2);
}

// ---- the Citadel ----

class CitadelTest : public testing_support::BossFight {
 protected:
  std::vector<core::ev::EnemyHit> hits;
  CitadelTest() {
    core::events.on<core::ev::EnemyHit>([this](const core::ev::EnemyHit& e) { hits.push_back(e); });
  }
  std::shared_ptr<enemies::CitadelBoss> citadel() {
    return add(std::dynamic_pointer_cast<enemies::CitadelBoss>(enemies::makeBoss(18, {}, beat)));
  }
};

TEST_F(CitadelTest, StartsWithItsPlatesClosed) {
  auto c = citadel();
  EXPECT_TRUE(c->platesClosed);
}

TEST_F(CitadelTest, ClosedPlatesCutEveryHitTo38PercentAndTheEventSaysSo) {
  auto c = citadel();
  const double full = c->hp;
  c->takeDamage(100);  // during its entrance, too
  EXPECT_NEAR(c->hp, full - 38, 1e-9);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].amount, 38, 1e-9);
  EXPECT_TRUE(hits[0].isBoss);
  EXPECT_EQ(c->shieldFlash, 0.12);
  c->platesClosed = false;
  c->takeDamage(100);
  EXPECT_NEAR(c->hp, full - 138, 1e-9);
  EXPECT_NEAR(hits[1].amount, 100, 1e-9);
}

TEST_F(CitadelTest, AReducedHitStillKills) {
  auto c = citadel();
  c->hp = 38;
  EXPECT_TRUE(c->takeDamage(100));
  EXPECT_TRUE(c->dead);
  EXPECT_FALSE(c->takeDamage(100));
}

TEST_F(CitadelTest, OpensOnTheBeatForItsWindowWithAVolley) {
  auto c = citadel();
  skipEntrance(*c);
  EXPECT_NEAR(until([&] { return c->behavior == BossBehavior::OpenTelegraph; }), 2.9, STEP);
  EXPECT_TRUE(c->platesClosed);
  EXPECT_NEAR(until([&] { return c->behavior == BossBehavior::Open; }), ONE_BEAT, STEP);
  EXPECT_FALSE(c->platesClosed);
  EXPECT_EQ(events.back(), "boss:citadel-open");
  ASSERT_EQ(shots.size(), 8u);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const auto& s = *shots[i];
    const double a = 0.5 * core::TAU + i / 8.0 * core::TAU;
    EXPECT_NEAR(s.dirX, std::cos(a), 1e-12);
    EXPECT_NEAR(s.dirY, std::sin(a), 1e-12);
    EXPECT_EQ(s.speed, 140);
    EXPECT_EQ(s.damage, 11);
    EXPECT_EQ(s.lifetime, 3.6);
    EXPECT_EQ(s.color, "#ffd866");
    EXPECT_EQ(s.radius, 7);
  }
  const double x = c->x;
  EXPECT_NEAR(until([&] { return c->behavior == BossBehavior::Fortify; }), 2.2, STEP);
  EXPECT_EQ(c->x, x);  // stood still while open
  EXPECT_TRUE(c->platesClosed);
  EXPECT_DOUBLE_EQ(c->behaviorTimer, 3.3 + 0.5 * 0.8);
}

TEST_F(CitadelTest, EnragedItOpensLongerAndFiresTwelve) {
  auto c = citadel();
  c->entranceTimer = 0;
  c->hp = c->maxHp / 2;
  frame();
  ASSERT_EQ(enrages.size(), 1u);
  EXPECT_EQ(enrages[0].color, "#ffe07a");
  EXPECT_DOUBLE_EQ(c->speed, 64.96);
  EXPECT_EQ(c->sides, 12);
  EXPECT_EQ(c->pace, 0.72);
  c->behavior = BossBehavior::OpenTelegraph;
  c->behaviorTimer = STEP;
  frame();
  EXPECT_EQ(c->behaviorTimer, 2.7);
  ASSERT_EQ(shots.size(), 12u);
  EXPECT_EQ(shots[0]->speed, 165);
  EXPECT_EQ(shots[0]->damage, 14);
}

TEST_F(CitadelTest, PlatesStandFartherOutWhileOpen) {
  auto c = citadel();
  c->entranceTimer = 0;
  auto& ctx = platform.canvas.mainCanvas();
  auto plateAlpha = [&] {
    platform.canvas.flush();
    c->drawPlates(ctx);
    for (const auto& call : platform.canvas.pending())
      if (call.name == "globalAlpha") return call.numbers[0];
    return -1.0;
  };
  EXPECT_EQ(plateAlpha(), 0.95);
  c->platesClosed = false;
  EXPECT_EQ(plateAlpha(), 0.34);
}

}  // namespace
