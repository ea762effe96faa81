#pragma once
// What a floor's number decides about its world, worked out once when the floor is built and
// handed to whatever needs it: the arena's shape and size, its colours, whether a boss guards it.
#include "arena/Arena.hpp"
#include "arena/FloorTheme.hpp"

namespace arena {

struct FloorPlan {
  int floor = 1;  // never below 1
  int sides = ARENA_REFERENCE_SIDES;
  double radius = ARENA_REFERENCE_RADIUS;
  Polygon polygon;
  FloorTheme theme;
  bool bossFloor = false;

  static FloorPlan forFloor(int floor);

  // The polygon the player's centre stays in, for a body of `playerRadius`; kept until the
  // body changes size.
  const Polygon& playerBoundary(double playerRadius) const;

 private:
  mutable Polygon boundary_;
  mutable double boundaryRadius_ = -1;
};

}  // namespace arena
