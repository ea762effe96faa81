#pragma once
// The floor's arena, seen through the small view that the bosses and their shots need.
#include "arena/FloorPlan.hpp"
#include "enemies/ArenaView.hpp"

namespace frame {

class ArenaLink final : public enemies::ArenaView {
 public:
  // The plan is the game object's own, replaced in place on every floor.
  explicit ArenaLink(const arena::FloorPlan& plan) : plan_(plan) {}
  double arenaRadius() const override { return plan_.radius; }
  arena::Polygon arenaPoints(double radius) const override { return arena::arenaPoints(plan_.floor, radius); }

 private:
  const arena::FloorPlan& plan_;
};

}  // namespace frame
