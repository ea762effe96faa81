#include "weapons/TargetGrid.hpp"

#include <algorithm>

#include "core/CombatTarget.hpp"

namespace weapons {

void TargetGrid::fill(const TargetList& targets) {
  targets_ = &targets;
  widest_ = 0;
  grid_.clear();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    if (!t) continue;
    grid_.add(static_cast<int>(i), t->x, t->y);
    widest_ = std::max(widest_, t->radius);
  }
  grid_.build();
}

const std::vector<int>& TargetGrid::near(double x, double y, double reach) {
  found_.clear();
  grid_.forEachNear(x, y, reach + widest_ + SLACK, [this](int i) { found_.push_back(i); });
  std::sort(found_.begin(), found_.end());
  return found_;
}

}  // namespace weapons
