#pragma once
// The frame's combat targets by grid cell, for the bullets' hit tests: a bullet looks at the
// targets around it instead of the whole list, and still strikes the first in list order.
#include <vector>

#include "core/SpatialGrid.hpp"
#include "weapons/Weapon.hpp"

namespace weapons {

class TargetGrid {
 public:
  // Room for the targets' small moves between the fill and a bullet's test (a push from a
  // hit), so the grid finds what the whole list would.
  static constexpr double SLACK = 32;

  TargetGrid() : grid_(64) {}
  // Refills from the list where its targets stand now; the list must outlive the queries.
  void fill(const TargetList& targets);
  // Indices into the list of the targets that may lie within `reach` of (x, y) (any target
  // closer is among them), in ascending order.
  const std::vector<int>& near(double x, double y, double reach);
  const TargetList* targets() const { return targets_; }

 private:
  core::SpatialGrid grid_;
  const TargetList* targets_ = nullptr;
  double widest_ = 0;  // the largest target radius
  std::vector<int> found_;
};

}  // namespace weapons
