// The floor's choice of objective, the placement of objective points in the arena with a
// scripted run source, the clamp into the shrunk polygon and the screen helpers.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeFloorFixture.hpp"
#include "arena/Arena.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "support/FakeCanvas.hpp"

namespace {

using objectives::PointRequest;

class ObjectiveFrameworkTest : public objtest::FakeFloorFixture {
 protected:
  ObjectiveFrameworkTest() { onFloor(1); }
  double circumradius() { return objectives::objectiveArenaRadius(floor()); }
  arena::Polygon shrunk(double margin) {
    return arena::arenaPoints(floor().plan().floor, std::max(0.0, circumradius() - margin));
  }
  double distanceToPlayer(core::Vec2 p) { return objtest::distance(p, player().at); }
  // The draw u2 that puts a random attempt at this radius from the arena's centre.
  double radiusDraw(double radius, double margin = objectives::OBJECTIVE_POINT_MARGIN) {
    const double rMax = circumradius() - margin;
    return (radius / rMax) * (radius / rMax);
  }
};

// ---- the floor's choice ----

TEST_F(ObjectiveFrameworkTest, FloorsOneToTwentyFiveBringTheirKindsInOrder) {
  const std::vector<std::string> expected = {"escort", "zone",   "boss",     "relay",  "rift", "boss",   "word",
                                             "hazard", "boss",   "inverted", "mirror", "boss", "hazard", "inverted",
                                             "boss",   "rift",   "word",     "boss",   "zone", "escort", "boss",
                                             "relay",  "mirror", "boss",     "word"};
  // Whatever the run source holds, the kinds stay the same: the choice itself draws nothing.
  for (double source : {0.0, 0.37, 0.999}) {
    std::vector<std::string> kinds;
    for (int floor = 1; floor <= 25; ++floor) {
      script({}, source);
      auto objective = objectives::pickObjective(this->floor(), floor);
      const std::size_t chosen = draws;
      kinds.emplace_back(objective->kindId());
      objective->dispose();
      // The kind's own construction makes every draw there is.
      script({}, source);
      auto direct = objectives::findObjectiveDef(objective->kindId())->make(this->floor(), floor);
      direct->dispose();
      EXPECT_EQ(chosen, draws) << "floor " << floor;
      if (floor % 3 == 0) EXPECT_EQ(chosen, 0u) << "floor " << floor;
    }
    EXPECT_EQ(kinds, expected) << "source " << source;
  }
}

TEST_F(ObjectiveFrameworkTest, EachTwelveFloorCycleHoldsEveryKindOnce) {
  for (int cycle = 0; cycle < 4; ++cycle) {
    std::multiset<std::string> kinds;
    for (int floor = 12 * cycle + 1; floor <= 12 * cycle + 12; ++floor) {
      auto objective = objectives::pickObjective(this->floor(), floor);
      if (floor % 3 != 0) kinds.emplace(objective->kindId());
      objective->dispose();
    }
    EXPECT_EQ(kinds.size(), 8u);
    for (const auto* def : objectives::nonBossObjectives()) EXPECT_EQ(kinds.count(std::string(def->id)), 1u);
  }
}

// ---- placement ----

TEST_F(ObjectiveFrameworkTest, AFirstFittingAttemptIsTakenAfterTwoDraws) {
  // angle 0, radius 600: 600 px right of the centre, where the player stands
  script({0.0, radiusDraw(600)});
  const core::Vec2 p = objectives::randomObjectivePointInArena(floor());
  EXPECT_EQ(draws, 2u);
  EXPECT_NEAR(p.x, 600, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
}

TEST_F(ObjectiveFrameworkTest, CandidatesExactlyAtTheBoundsAreAccepted) {
  struct Case {
    const char* what;
    core::Vec2 player;
    PointRequest request;
    std::size_t draws;   // 2: the first attempt, at the centre, was taken
    double secondAngle;  // else the second one, 600 px from the centre at this turn
  };
  PointRequest atMin;
  atMin.minPlayerDistance = 500;
  PointRequest atMax;
  atMax.minPlayerDistance = 0;
  atMax.maxPlayerDistance = 1100;
  PointRequest atGap;
  atGap.minPlayerDistance = 0;
  atGap.existing = {{260, 0}};
  PointRequest belowMin = atMin;
  belowMin.minPlayerDistance = 500.001;
  PointRequest aboveMax = atMax;
  aboveMax.maxPlayerDistance = 1099.999;
  PointRequest belowGap = atGap;
  belowGap.minPointDistance = 260.001;
  const std::vector<Case> cases = {
      {"exactly the minimum distance", {500, 0}, atMin, 2, 0.25},
      {"exactly the maximum distance", {1100, 0}, atMax, 2, 0},
      {"exactly the minimum gap", {0, 0}, atGap, 2, 0.25},
      {"just below the minimum distance", {500, 0}, belowMin, 4, 0.25},
      {"just beyond the maximum distance", {1100, 0}, aboveMax, 4, 0},
      {"just below the minimum gap", {0, 0}, belowGap, 4, 0.25},
  };
  for (const Case& c : cases) {
    movePlayer(c.player);
    script({0.0, 0.0, c.secondAngle, radiusDraw(600)});
    const core::Vec2 p = objectives::randomObjectivePointInArena(floor(), c.request);
    EXPECT_EQ(draws, c.draws) << c.what;
    const double r = c.draws == 2 ? 0 : 600;
    EXPECT_NEAR(p.x, r * std::cos(c.secondAngle * core::TAU), 1e-9) << c.what;
    EXPECT_NEAR(p.y, r * std::sin(c.secondAngle * core::TAU), 1e-9) << c.what;
  }
}

TEST_F(ObjectiveFrameworkTest, AttemptsOutsideTheShrunkPolygonFail) {
  // the largest radius of the disc lies outside the polygon between two vertices
  const arena::Polygon allowed = shrunk(60);
  const double sideAngle = std::atan2((allowed[0].y + allowed[1].y) / 2, (allowed[0].x + allowed[1].x) / 2);
  double u1 = sideAngle / core::TAU;
  if (u1 < 0) u1 += 1;
  script({u1, 1.0 - 1e-12, 0.0, radiusDraw(600)});
  const core::Vec2 p = objectives::randomObjectivePointInArena(floor());
  EXPECT_EQ(draws, 4u);
  EXPECT_NEAR(p.x, 600, 1e-9);
  EXPECT_TRUE(arena::pointInPolygon(p.x, p.y, allowed));
}

TEST_F(ObjectiveFrameworkTest, AfterOneHundredTwentyFailuresTheSweepTakesItsFirstFittingDirection) {
  // every attempt draws the centre, where the player stands: all 120 fail
  PointRequest gate;
  gate.margin = 92;
  gate.minPlayerDistance = 520;
  gate.minPointDistance = 0;
  gate.maxPlayerDistance = 1100;
  std::vector<double> values(240, 0.0);
  values.push_back(0.25);  // the sweep's start angle: straight down
  script(values, 0.0);
  const core::Vec2 p = objectives::randomObjectivePointInArena(floor(), gate);
  EXPECT_EQ(draws, 241u);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 810, 1e-9);  // halfway between 520 and 1100
}

TEST_F(ObjectiveFrameworkTest, TheSweepSkipsDirectionsThatTheArenaCutsShort) {
  // The player near the bottom wall: straight down, the clamp leaves the point too near.
  movePlayer({0, circumradius() * 0.8});
  PointRequest gate;
  gate.margin = 92;
  gate.minPlayerDistance = 520;
  gate.minPointDistance = 0;
  gate.maxPlayerDistance = 1100;
  // every attempt lands on the player itself
  const double rMax = circumradius() - 92;
  const double onPlayer = (player().at.y / rMax) * (player().at.y / rMax);
  std::vector<double> values;
  for (int i = 0; i < 120; ++i) {
    values.push_back(0.25);  // straight down
    values.push_back(onPlayer);
  }
  values.push_back(0.25);  // the sweep starts straight down
  script(values, 0.0);
  const core::Vec2 p = objectives::randomObjectivePointInArena(floor(), gate);
  EXPECT_EQ(draws, 241u);
  const double d = distanceToPlayer(p);
  EXPECT_GE(d, 520);
  EXPECT_LE(d, 1100);
  EXPECT_GT(std::abs(p.x), 1);  // another direction than the first
  const core::Vec2 edge = arena::closestPointOnArena(p.x, p.y, shrunk(92));
  EXPECT_TRUE(arena::pointInPolygon(p.x, p.y, shrunk(92)) || std::hypot(edge.x - p.x, edge.y - p.y) < 1e-6);
}

TEST_F(ObjectiveFrameworkTest, NothingFitsTheLastStepDrawsOnceMoreAndStaysInTheArena) {
  struct Case {
    const char* what;
    PointRequest request;
    std::size_t draws;
  };
  PointRequest unbounded;  // the hidden word's letters: no maximum, so no sweep
  unbounded.minPlayerDistance = 5000;
  PointRequest failedSweep;  // farther than the arena reaches: the sweep finds nothing either
  failedSweep.minPlayerDistance = 5000;
  failedSweep.maxPlayerDistance = 6000;
  const std::vector<Case> cases = {
      {"no maximum: straight to the last step", unbounded, 241},
      {"a failed sweep is followed by the last step's draw", failedSweep, 242},
  };
  for (const Case& c : cases) {
    std::vector<double> values(c.draws - 1, 0.1);
    values.push_back(0.75);  // the last step's angle: straight up
    script(values, 0.0);
    const core::Vec2 p = objectives::randomObjectivePointInArena(floor(), c.request);
    EXPECT_EQ(draws, c.draws) << c.what;
    // straight up at 5000, clamped onto the shrunk polygon's top vertex
    EXPECT_NEAR(p.x, 0, 1e-6) << c.what;
    EXPECT_NEAR(p.y, -(circumradius() - 60), 1e-6) << c.what;
  }
}

TEST_F(ObjectiveFrameworkTest, ClampKeepsPointsInsideTheShrunkPolygonAndPullsOthersOntoIt) {
  const double r = circumradius();
  const arena::Polygon allowed = shrunk(60);
  struct Case {
    core::Vec2 in;
    core::Vec2 out;
  };
  const std::vector<Case> cases = {
      {{0, 0}, {0, 0}},
      {{120, -340}, {120, -340}},
      {{0, -r}, {0, -(r - 60)}},         // beyond the top vertex: onto it
      {{0, -10000}, {0, -(r - 60)}},     // far away: the same vertex
      {{0, -(r - 60)}, {0, -(r - 60)}},  // on the boundary: unchanged
  };
  for (const Case& c : cases) {
    const core::Vec2 p = objectives::clampObjectivePoint(floor(), c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-6) << c.in.x << "," << c.in.y;
    EXPECT_NEAR(p.y, c.out.y, 1e-6) << c.in.x << "," << c.in.y;
  }
  // a point outside between two vertices comes back on the boundary, a side's margin inside
  const core::Vec2 mid{(allowed[0].x + allowed[1].x) / 2, (allowed[0].y + allowed[1].y) / 2};
  const core::Vec2 p = objectives::clampObjectivePoint(floor(), {mid.x * 1.5, mid.y * 1.5});
  EXPECT_NEAR(p.x, mid.x, 1e-6);
  EXPECT_NEAR(p.y, mid.y, 1e-6);
  // with a margin larger than the arena, everything collapses on the centre
  const core::Vec2 c = objectives::clampObjectivePoint(floor(), {300, 300}, r + 10);
  EXPECT_NEAR(std::hypot(c.x, c.y), 0, 1e-9);
}

TEST_F(ObjectiveFrameworkTest, PointAroundThePlayerIsClamped) {
  movePlayer({100, 50});
  const core::Vec2 near = objectives::objectivePointAroundPlayer(floor(), 0, 200);
  EXPECT_NEAR(near.x, 300, 1e-9);
  EXPECT_NEAR(near.y, 50, 1e-9);
  const core::Vec2 far = objectives::objectivePointAroundPlayer(floor(), -core::PI / 2, 10000);
  EXPECT_TRUE(arena::pointInPolygon(far.x, far.y, shrunk(60)) ||
              std::hypot(arena::closestPointOnArena(far.x, far.y, shrunk(60)).x - far.x,
                         arena::closestPointOnArena(far.x, far.y, shrunk(60)).y - far.y) < 1e-6);
}

// ---- screen helpers ----

TEST(ObjectiveScreenHelpers, TimeText) {
  const std::vector<std::pair<double, std::string>> cases = {{85.2, "1:26"}, {-3, "0:00"},    {0, "0:00"},
                                                             {0.2, "0:01"},  {59.01, "1:00"}, {600, "10:00"},
                                                             {88, "1:28"},   {NAN, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(objectives::fmt(seconds), text) << seconds;
}

TEST(ObjectiveScreenHelpers, ScreenMappingAndTheOnScreenMargin) {
  fakes::SequenceRandom shake;
  arena::Camera camera{shake};
  camera.resize(800, 600);
  camera.x = 100;
  camera.y = 50;
  const core::Vec2 centre = objectives::worldToScreen({100, 50}, camera);
  EXPECT_EQ(centre.x, 400);
  EXPECT_EQ(centre.y, 300);
  camera.trauma = 1;  // the shake does not move the mapping
  EXPECT_EQ(objectives::worldToScreen({-300, -250}, camera).x, 0);
  const std::vector<std::pair<core::Vec2, bool>> cases = {{{400, 300}, true},  {{50, 300}, false}, {{51, 300}, true},
                                                          {{750, 300}, false}, {{749, 300}, true}, {{400, 50}, false},
                                                          {{400, 550}, false}, {{-20, 900}, false}};
  for (const auto& [p, on] : cases) EXPECT_EQ(objectives::isOnScreen(p, camera, 0), on) << p.x << "," << p.y;
  EXPECT_TRUE(objectives::isOnScreen({20, 300}, camera, 0, 10));
}

class IndicatorTest : public ::testing::Test {
 protected:
  // The translate, rotate and label position of one arrow.
  struct Arrow {
    double x = 0, y = 0, angle = 0, labelX = 0, labelY = 0;
    std::string label;
    int triangles = 0;
  };
  Arrow draw(core::Vec2 screen, double topInset = 0) {
    arena::Camera camera{platform.random};
    camera.resize(800, 600);
    platform.canvas.mainCanvas().flush();
    objectives::drawOffscreenIndicator(platform.canvas.mainCanvas(), screen, camera, topInset, "#72dcff", "↑");
    Arrow a;
    bool rotated = false;
    for (const auto& call : platform.canvas.pending()) {
      if (call.name == "translate") {
        a.x = call.numbers[0];
        a.y = call.numbers[1];
      } else if (call.name == "rotate" && !rotated) {
        a.angle = call.numbers[0];
        rotated = true;
      } else if (call.name == "fill") {
        ++a.triangles;
      } else if (call.name == "fillText") {
        a.label = call.text;
        a.labelX = call.numbers[0];
        a.labelY = call.numbers[1];
      }
    }
    return a;
  }
  fakes::FakePlatform platform;
};

TEST_F(IndicatorTest, ArrowsSitWhereTheRayMeetsTheInsetView) {
  struct Case {
    core::Vec2 target;
    core::Vec2 anchor;
  };
  const std::vector<Case> cases = {
      {{400, -500}, {400, 36}},   // straight above: 36 below the top edge
      {{400, 2000}, {400, 564}},  // straight below
      {{3000, 300}, {764, 300}},  // right
      {{-10, 300}, {36, 300}},    // left
      {{1200, 900}, {752, 564}},  // the bottom edge is met first
  };
  for (const Case& c : cases) {
    const Arrow a = draw(c.target);
    EXPECT_NEAR(a.x, c.anchor.x, 1e-9) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(a.y, c.anchor.y, 1e-9) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(a.angle, std::atan2(c.target.y - 300, c.target.x - 400), 1e-12);
    EXPECT_EQ(a.triangles, 1);
  }
  // the label 20 px back towards the centre
  const Arrow up = draw({400, -500});
  EXPECT_EQ(up.label, "↑");
  EXPECT_NEAR(up.labelX, 0, 1e-9);
  EXPECT_NEAR(up.labelY, 20, 1e-9);
}

TEST_F(IndicatorTest, ATargetAtTheCentreDrawsAFiniteArrow) {
  const Arrow a = draw({400, 300});
  EXPECT_TRUE(std::isfinite(a.x));
  EXPECT_TRUE(std::isfinite(a.y));
}

TEST_F(IndicatorTest, ArrowsTowardsTargetsAboveStandBelowTheHudPanels) {
  // The HUD covers the top 140 px: the top edge of the arrows' frame moves down by as much.
  struct Case {
    core::Vec2 target;
    core::Vec2 anchor;
  };
  const std::vector<Case> cases = {
      {{400, -500}, {400, 176}},  // straight above: 36 below the panels
      {{400, 2000}, {400, 564}},  // below and to the sides as before
      {{-10, 300}, {36, 300}},
      {{400, 100}, {400, 176}},  // on the window but under the panels
  };
  for (const Case& c : cases) {
    const Arrow a = draw(c.target, 140);
    EXPECT_NEAR(a.x, c.anchor.x, 1e-9) << c.target.x << "," << c.target.y;
    EXPECT_NEAR(a.y, c.anchor.y, 1e-9) << c.target.x << "," << c.target.y;
  }
  // A window that the panels nearly fill keeps the arrow at the centre's height at most.
  EXPECT_NEAR(draw({400, -500}, 500).y, 300, 1e-9);

  arena::Camera camera{platform.random};
  camera.resize(800, 600);
  EXPECT_FALSE(objectives::isOnScreen({400, 150}, camera, 140));  // under the panels: not seen
  EXPECT_TRUE(objectives::isOnScreen({400, 200}, camera, 140));
}

}  // namespace
