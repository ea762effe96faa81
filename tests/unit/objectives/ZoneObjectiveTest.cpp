// Safe zone: duration by floor, the shrink, the drift held inside the arena, the drain and
// its reports, the last warning, the deadline's one announcement with the lethal hit retried
// through invulnerability, and nothing at all once won.
#include <cmath>

#include "ObjectiveFixture.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "objectives/ZoneObjective.hpp"
#include "support/GameProbe.hpp"

namespace {

using objectives::ZoneObjective;
using objtest::Clock;

class ZoneObjectiveTest : public objtest::ObjectiveFixture {
 protected:
  std::unique_ptr<ZoneObjective> make(int floor) {
    toFloor(floor);
    return std::make_unique<ZoneObjective>(probe::floor(*game), floor);
  }
  // Before each frame the player steps onto the zone's centre, or 300 px beyond its border.
  void run(ZoneObjective& obj, bool inside, int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
      const double off = inside ? 0 : obj.radius() + 300;
      movePlayer({obj.center.x + off, obj.center.y});
      obj.update(dt);
    }
  }
  double hp() const { return probe::player(*game).health.hp; }
};

TEST_F(ZoneObjectiveTest, DurationByFloor) {
  struct Case {
    int floor;
    double duration;
  };
  for (const Case c : {Case{1, 85}, Case{2, 88}, Case{7, 103}, Case{8, 106}, Case{9, 106}, Case{40, 106}})
    EXPECT_EQ(ZoneObjective::durationFor(c.floor), c.duration) << "floor " << c.floor;
  auto obj = make(2);
  EXPECT_EQ(obj->duration, 88);
  EXPECT_EQ(obj->intro, "Restez dans la zone");
  const auto s = obj->hudStatus();
  EXPECT_EQ(s.title, "Rester dans la zone");
  EXPECT_EQ(s.detail, "1:28 avant validation");
  EXPECT_DOUBLE_EQ(*s.progress, 0);
  EXPECT_FALSE(s.danger);
}

TEST_F(ZoneObjectiveTest, StartsAtHalfTheViewsDiagonalAndShrinksLinearly) {
  toFloor(2);
  probe::camera(*game).width = 1920;
  probe::camera(*game).height = 1080;
  ZoneObjective obj(probe::floor(*game), 2);
  EXPECT_NEAR(obj.startRadius, 1101.5, 0.1);
  EXPECT_DOUBLE_EQ(obj.startRadius, std::hypot(1920, 1080) / 2);
  EXPECT_NEAR(obj.radius(), obj.startRadius, 1e-9);
  run(obj, true, 88, 0.5);  // 44 s
  EXPECT_NEAR(obj.radius(), (obj.startRadius + 190) / 2, 1e-9);
  EXPECT_NEAR(*obj.hudStatus().progress, 0.5, 1e-12);
  run(obj, true, 87, 0.5);
  EXPECT_NEAR(obj.radius(), 190 + (obj.startRadius - 190) / 176, 1e-9);
}

TEST_F(ZoneObjectiveTest, TimelinesOnWorldTime) {
  struct Segment {
    bool inside;
    int frames;
  };
  struct Case {
    Clock clock;
    std::vector<Segment> timeline;
    bool completed;
    bool dead;
  };
  const std::vector<Case> cases = {
      {{0.5, 1}, {{true, 175}}, false, false},
      {{0.5, 1}, {{true, 176}}, true, false},
      {{0.5, 1}, {{true, 175}, {false, 1}}, false, true},
      // away for a while, back before the end: drained but alive
      {{0.5, 1}, {{true, 100}, {false, 2}, {true, 74}}, true, false},
      {{0.5, 0.4}, {{true, 438}}, false, false},
      {{0.5, 0.4}, {{true, 441}}, true, false},
      {{0.5, 0.4}, {{true, 438}, {false, 3}}, false, true},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    auto obj = make(2);
    probe::player(*game).health.hp = probe::player(*game).health.maxHp;
    probe::player(*game).health.invincibleTimer = 0;
    for (const Segment& s : cases[n].timeline) run(*obj, s.inside, s.frames, cases[n].clock.dt());
    EXPECT_EQ(obj->completed, cases[n].completed) << "case " << n;
    EXPECT_EQ(probe::player(*game).health.isDead(), cases[n].dead) << "case " << n;
  }
}

TEST_F(ZoneObjectiveTest, OutsideDrainsThroughArmourAndInvulnerabilityAndReportsEveryHalfSecond) {
  auto obj = make(2);
  auto reports = record<core::ev::PlayerDamaged>();
  probe::player(*game).stats.armor = 0.6;
  probe::player(*game).health.invincibleTimer = 100;
  const double before = hp();
  run(*obj, false, 8, 0.125);  // 1 s
  EXPECT_NEAR(hp(), before - 35, 1e-9);
  // at once, then half a second later
  ASSERT_EQ(reports->size(), 2u);
  EXPECT_NEAR(reports->back().hp, before - 35 * 0.625, 1e-9);
  EXPECT_EQ(reports->back().maxHp, probe::player(*game).health.maxHp);
  // inside nothing is lost and the tick keeps its value
  run(*obj, true, 8, 0.125);
  EXPECT_NEAR(hp(), before - 35, 1e-9);
  run(*obj, false, 1, 0.125);
  EXPECT_EQ(reports->size(), 3u);
}

TEST_F(ZoneObjectiveTest, TheLastFiveSecondsWarnOnceWhenThePlayerIsOut) {
  struct Case {
    int insideFrames;  // of 0.5 s before stepping out for two frames
    bool warned;
  };
  for (const Case c : {Case{160, false}, Case{165, true}, Case{170, true}}) {
    auto obj = make(2);
    takeToast();
    run(*obj, true, c.insideFrames, 0.5);
    EXPECT_FALSE(obj->warnedFinal);
    run(*obj, false, 1, 0.5);
    const std::string first = takeToast();
    run(*obj, false, 1, 0.5);
    EXPECT_EQ(obj->warnedFinal, c.warned) << c.insideFrames;
    EXPECT_EQ(first.find("RENTREZ DANS LA ZONE") != std::string::npos, c.warned) << c.insideFrames;
    EXPECT_EQ(takeToast(), "") << "once";
  }
}

TEST_F(ZoneObjectiveTest, TheDeadlineAnnouncesOnceAndRetriesOnlyTheLethalHit) {
  auto obj = make(2);
  auto eliminated = record<core::ev::ZoneEliminated>();
  run(*obj, true, 175, 0.5);
  takeToast();
  probe::player(*game).health.invincibleTimer = 5;
  run(*obj, false, 1, 0.5);
  EXPECT_NE(takeToast().find("HORS ZONE"), std::string::npos);
  EXPECT_EQ(eliminated->size(), 1u);
  const double hpAtDeadline = hp();
  run(*obj, false, 3, 0.5);
  EXPECT_EQ(takeToast(), "");
  EXPECT_EQ(eliminated->size(), 1u);
  EXPECT_EQ(hp(), hpAtDeadline);  // no drain after the deadline
  EXPECT_FALSE(obj->completed);
  probe::player(*game).health.invincibleTimer = 0;
  run(*obj, false, 1, 0.5);
  EXPECT_TRUE(probe::player(*game).health.isDead());
  EXPECT_EQ(eliminated->size(), 1u);
  EXPECT_EQ(takeToast(), "");
}

TEST_F(ZoneObjectiveTest, BackInsideDuringTheWindowAfterTheDeadlineCompletes) {
  auto obj = make(2);
  run(*obj, true, 175, 0.5);
  probe::player(*game).health.invincibleTimer = 5;
  run(*obj, false, 2, 0.5);
  ASSERT_FALSE(obj->completed);
  run(*obj, true, 1, 0.5);
  EXPECT_TRUE(obj->completed);
  EXPECT_FALSE(probe::player(*game).health.isDead());
}

TEST_F(ZoneObjectiveTest, OnceWonNothingMoreHappens) {
  auto obj = make(2);
  run(*obj, true, 176, 0.5);
  ASSERT_TRUE(obj->completed);
  auto eliminated = record<core::ev::ZoneEliminated>();
  auto reports = record<core::ev::PlayerDamaged>();
  int* draws = countDraws();
  takeToast();
  const double t = obj->t;
  const double before = hp();
  const core::Vec2 center = obj->center;
  run(*obj, false, 10, 0.5);
  EXPECT_EQ(*draws, 0);
  EXPECT_EQ(obj->t, t);
  EXPECT_EQ(obj->center.x, center.x);
  EXPECT_EQ(hp(), before);
  EXPECT_TRUE(eliminated->empty());
  EXPECT_TRUE(reports->empty());
  EXPECT_EQ(takeToast(), "");
}

TEST_F(ZoneObjectiveTest, OneDriftDrawPerFrameAfterTheHeadingAtConstruction) {
  toFloor(2);
  int* draws = countDraws();
  scriptDraws({0.25, 0.5});
  ZoneObjective obj(probe::floor(*game), 2);
  EXPECT_EQ(*draws, 1);
  EXPECT_DOUBLE_EQ(obj.driftAngle, core::PI / 2);
  obj.update(0.5);  // draws 0.5: no turn
  EXPECT_EQ(*draws, 2);
  EXPECT_DOUBLE_EQ(obj.driftAngle, core::PI / 2);
  EXPECT_NEAR(obj.center.y, 8, 1e-9);
  obj.update(0.5);  // draws 0.25: turns by -0.05
  EXPECT_NEAR(obj.driftAngle, core::PI / 2 - 0.05, 1e-12);
}

// The distance from p to the nearest side of the arena, inwards positive.
double insideGap(const arena::Polygon& poly, core::Vec2 p) {
  double gap = INFINITY;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const core::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double len = std::hypot(ex, ey);
    // the polygon runs clockwise on screen: the inside lies to the right of each edge
    const double cross = (ex * (p.y - a.y) - ey * (p.x - a.x)) / len;
    gap = std::min(gap, std::abs(cross) * (arena::pointInPolygon(p.x, p.y, poly) ? 1 : -1));
  }
  return gap;
}

TEST_F(ZoneObjectiveTest, TheZoneStaysEighteenPixelsInsideEverySideOrCentresWhenTooLarge) {
  for (int floor : {2, 4, 5}) {
    auto obj = make(floor);
    const arena::Polygon arena = objectives::objectiveArenaPoints(probe::floor(*game));
    for (const core::Vec2 far : {core::Vec2{5000, 0}, core::Vec2{-300, 4000}, core::Vec2{2000, -2000}}) {
      obj->center = far;
      obj->keepCenterInsideArena();
      EXPECT_GE(insideGap(arena, obj->center), obj->radius() + 18 - 1e-6) << "floor " << floor;
      EXPECT_NEAR(insideGap(arena, obj->center), obj->radius() + 18, 1e-6) << "on the allowed boundary";
    }
    const core::Vec2 inside{50, -30};
    obj->center = inside;
    obj->keepCenterInsideArena();
    EXPECT_EQ(obj->center.x, 50);
    EXPECT_EQ(obj->center.y, -30);
    obj->startRadius = 5000;
    obj->center = {300, 300};
    obj->keepCenterInsideArena();
    EXPECT_EQ(obj->center.x, 0);
    EXPECT_EQ(obj->center.y, 0);
  }
}

TEST_F(ZoneObjectiveTest, TheBorderTurnsRedWhileThePlayerIsOut) {
  auto obj = make(2);
  movePlayer(obj->center);
  auto calls = drawnBy([&](platform::Canvas2D& ctx) { obj->draw(ctx); });
  auto stroked = [](const std::vector<fakes::CanvasCall>& calls, const std::string& color) {
    for (const auto& c : calls)
      if (c.name == "strokeStyle" && c.text == color) return true;
    return false;
  };
  EXPECT_TRUE(stroked(calls, "rgba(126, 224, 255, 0.5)"));
  movePlayer({obj->center.x + 2000, obj->center.y});
  calls = drawnBy([&](platform::Canvas2D& ctx) { obj->draw(ctx); });
  EXPECT_TRUE(stroked(calls, "rgb(255, 80, 60)"));
  EXPECT_FALSE(stroked(calls, "rgba(126, 224, 255, 0.5)"));
}

}  // namespace
