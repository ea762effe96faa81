#pragma once
// Searches over the frame's combat targets shared by several weapons.
#include <cmath>
#include <memory>
#include <set>

#include "weapons/Weapon.hpp"

namespace weapons {

// Targets by identity, kept across frames without keeping them alive: one the game has
// dropped is never mistaken for a new one built at the same address.
using TargetSet = std::set<std::weak_ptr<core::CombatTarget>, std::owner_less<>>;

inline bool contains(const TargetSet& set, const std::shared_ptr<core::CombatTarget>& t) {
  return set.count(std::weak_ptr<core::CombatTarget>(t)) > 0;
}

// The live, non-allied target outside `exclude` nearest to (px, py) and strictly closer
// than reach; the earlier in the list on an exact tie. Caches are candidates.
inline std::shared_ptr<core::CombatTarget> nearestLiveTarget(const TargetList& targets, double px, double py,
                                                             double reach, const TargetSet* exclude) {
  std::shared_ptr<core::CombatTarget> best;
  double bestD2 = reach * reach;
  for (const auto& t : targets) {
    if (!t || t->dead || t->isAlly) continue;
    if (exclude && contains(*exclude, t)) continue;
    const double dx = t->x - px, dy = t->y - py;
    const double d2 = dx * dx + dy * dy;
    if (d2 < bestD2) {
      best = t;
      bestD2 = d2;
    }
  }
  return best;
}

// Pushes a target `distance` px along (dx, dy); a zero direction moves nothing.
inline void pushAlong(core::CombatTarget& t, double dx, double dy, double distance) {
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  t.x += dx / len * distance;
  t.y += dy / len * distance;
}

}  // namespace weapons
