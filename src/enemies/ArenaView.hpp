#pragma once
// What the bosses and their shots need of the floor's arena: its circumradius and its polygon
// at any circumradius. The game object hands them a small adapter over its floor plan.
#include "arena/Arena.hpp"

namespace enemies {

class ArenaView {
 public:
  virtual ~ArenaView() = default;
  virtual double arenaRadius() const = 0;
  // The floor's polygon with the given circumradius.
  virtual arena::Polygon arenaPoints(double radius) const = 0;
};

}  // namespace enemies
