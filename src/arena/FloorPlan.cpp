#include "arena/FloorPlan.hpp"

namespace arena {

FloorPlan FloorPlan::forFloor(int floorNumber) {
  FloorPlan plan;
  plan.floor = clampFloor(floorNumber);
  plan.sides = arenaSides(plan.floor);
  plan.radius = arenaRadius(plan.sides);
  plan.polygon = arenaPoints(plan.floor, plan.radius);
  plan.theme = themeForFloor(plan.floor);
  plan.bossFloor = plan.floor % 3 == 0;
  return plan;
}

const Polygon& FloorPlan::playerBoundary(double playerRadius) const {
  if (playerRadius != boundaryRadius_) {
    boundary_ = arena::playerBoundary(floor, playerRadius);
    boundaryRadius_ = playerRadius;
  }
  return boundary_;
}

}  // namespace arena
