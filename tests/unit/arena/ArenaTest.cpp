#include <cmath>

#include <gtest/gtest.h>

#include "arena/Arena.hpp"
#include "arena/FloorPlan.hpp"
#include "core/Math.hpp"

namespace {

using arena::Polygon;
using core::Vec2;

double shoelace(const Polygon& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const core::Vec2& u = p[i];
    const core::Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::abs(a) / 2;
}

TEST(ArenaGeometry, EveryFloorHasItsShapeAndTheReferenceArea) {
  const int expected[] = {6, 4, 8, 3, 5, 12, 6, 4};
  EXPECT_NEAR(arena::arenaRadius(6), 1750, 1e-9);
  EXPECT_NEAR(arena::arenaArea(), 3 * 1750.0 * 1750.0 * std::sin(core::PI / 3), 1e-6);
  for (int floor = 1; floor <= 8; ++floor) {
    SCOPED_TRACE(floor);
    const int sides = arena::arenaSides(floor);
    EXPECT_EQ(sides, expected[floor - 1]);
    const double r = arena::arenaRadius(sides);
    const Polygon poly = arena::arenaPoints(floor);
    ASSERT_EQ(poly.size(), static_cast<std::size_t>(sides));
    EXPECT_NEAR(shoelace(poly), arena::arenaArea(), 1e-3);
    EXPECT_NEAR(poly[0].x, 0, 1e-9);
    EXPECT_NEAR(poly[0].y, -r, 1e-9);
    // Clockwise on screen: the second vertex lies to the right of the first.
    EXPECT_GT(poly[1].x, 0);
  }
  EXPECT_EQ(arena::arenaSides(0), 6);
  EXPECT_EQ(arena::arenaSides(-4), 6);
  // The triangle reaches farthest, the dodecagon least.
  EXPECT_GT(arena::arenaRadius(3), arena::arenaRadius(4));
  EXPECT_LT(arena::arenaRadius(12), arena::arenaRadius(8));
}

TEST(ArenaGeometry, InsideTestCountsTheBoundaryAsInside) {
  const Polygon hex = arena::arenaPoints(1);  // circumradius 1750
  const double apothem = 1750 * std::cos(core::PI / 6);
  const core::Vec2 mid{(hex[0].x + hex[1].x) / 2, (hex[0].y + hex[1].y) / 2};
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {
      {0, 0, true},
      {hex[0].x, hex[0].y, true},  // a vertex
      {hex[3].x, hex[3].y, true},  // the bottom vertex
      {mid.x, mid.y, true},        // the middle of an edge
      {1000, 0, true},
      {apothem - 1, 0, true},
      {apothem + 1, 0, false},  // just beyond the right side
      {0, -1751, false},        // above the top corner
      {5000, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(arena::pointInPolygon(c.x, c.y, hex), c.inside);
  }
  EXPECT_FALSE(arena::pointInPolygon(0, 0, {}));
}

TEST(ArenaGeometry, NearestBoundaryPointAndNormal) {
  const Polygon hex = arena::arenaPoints(1);
  const double apothem = 1750 * std::cos(core::PI / 6);
  const core::Vec2 mid{(hex[0].x + hex[1].x) / 2, (hex[0].y + hex[1].y) / 2};
  struct Case {
    core::Vec2 from, nearest;
  } cases[] = {
      {{3000, 0}, {apothem, 0}},       // beyond the middle of the right side
      {{100, 0}, {apothem, 0}},        // from inside, still the boundary
      {{0, -4000}, {0, -1750}},        // beyond the top corner: the corner itself
      {{mid.x * 2, mid.y * 2}, mid},   // straight out from an edge's middle
      {{hex[2].x, hex[2].y}, hex[2]},  // on a vertex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
    const core::Vec2 p = arena::closestPointOnArena(c.from.x, c.from.y, hex);
    EXPECT_NEAR(p.x, c.nearest.x, 1e-6);
    EXPECT_NEAR(p.y, c.nearest.y, 1e-6);
  }

  const core::Vec2 n = arena::arenaSurfaceNormal(mid.x, mid.y, hex);
  EXPECT_NEAR(n.x, 0.5, 1e-9);
  EXPECT_NEAR(n.y, -std::sqrt(3.0) / 2, 1e-9);
  const core::Vec2 left = arena::arenaSurfaceNormal(-50, 10, hex);  // nearest the left side, seen from inside
  EXPECT_NEAR(left.x, -1, 1e-9);
  EXPECT_NEAR(left.y, 0, 1e-9);

  // An empty list has no boundary: the centre and no direction.
  const core::Vec2 c = arena::closestPointOnArena(40, 40, {});
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  const core::Vec2 z = arena::arenaSurfaceNormal(40, 40, {});
  EXPECT_EQ(z.x, 0);
  EXPECT_EQ(z.y, 0);
}

TEST(ArenaGeometry, AZeroRadiusPolygonCollapsesOntoTheCentre) {
  const Polygon dot = arena::arenaPoints(1, 0);
  EXPECT_TRUE(arena::pointInPolygon(0, 0, dot));
  EXPECT_FALSE(arena::pointInPolygon(1, 0, dot));
  const core::Vec2 p = arena::closestPointOnArena(300, -200, dot);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

struct Body {
  double x = 0, y = 0, radius = 14, dashTimer = 0;
};

TEST(ArenaContainment, APlayerOutsideIsSetOnTheWallAndItsDashEnds) {
  Body b{5000, 0, 14, 0.1};
  EXPECT_TRUE(arena::keepPlayerInArena(&b, arena::playerBoundary(1, b.radius)));
  const double shrunkApothem = (1750 - 17) * std::cos(core::PI / 6);
  EXPECT_NEAR(b.x, shrunkApothem, 1e-6);
  EXPECT_NEAR(b.y, 0, 1e-6);
  EXPECT_EQ(b.dashTimer, 0);

  // Past a corner: onto the shrunk corner, 17 px from the real one.
  Body corner{0, -9000, 14, 0};
  arena::keepPlayerInArena(&corner, arena::playerBoundary(1, corner.radius));
  EXPECT_NEAR(corner.y, -(1750 - 17), 1e-6);

  Body inside{100, 100, 14, 0.2};
  EXPECT_FALSE(arena::keepPlayerInArena(&inside, arena::playerBoundary(1, inside.radius)));
  EXPECT_EQ(inside.x, 100);
  EXPECT_EQ(inside.dashTimer, 0.2);

  EXPECT_FALSE(arena::keepPlayerInArena<Body>(nullptr, arena::playerBoundary(1, 14)));
}

TEST(ArenaContainment, OnTheTriangleTheCentreComesWithin8Point5PxOfASide) {
  const double r = arena::arenaRadius(3);
  const double apothem = r * std::cos(core::PI / 3);  // the bottom side lies at y = apothem
  Body b{0, apothem + 200, 14, 0};
  arena::keepPlayerInArena(&b, arena::playerBoundary(4, b.radius));
  EXPECT_NEAR(apothem - b.y, 8.5, 1e-6);
}

TEST(FloorPlan, WorksOutTheFloorOnceWithFloorsBelowOneAsFloorOne) {
  const arena::FloorPlan zero = arena::FloorPlan::forFloor(0);
  EXPECT_EQ(zero.floor, 1);
  EXPECT_EQ(zero.sides, 6);
  EXPECT_EQ(zero.polygon.size(), 6u);
  EXPECT_EQ(zero.theme.accent, arena::themeForFloor(1).accent);
  const arena::FloorPlan third = arena::FloorPlan::forFloor(3);
  EXPECT_EQ(third.sides, 8);
  EXPECT_DOUBLE_EQ(third.radius, arena::arenaRadius(8));
  EXPECT_TRUE(third.bossFloor);
  EXPECT_FALSE(arena::FloorPlan::forFloor(4).bossFloor);
  // the player's boundary follows a change of body size
  EXPECT_EQ(third.playerBoundary(14), arena::playerBoundary(3, 14));
  EXPECT_EQ(third.playerBoundary(30), arena::playerBoundary(3, 30));
}

}  // namespace
