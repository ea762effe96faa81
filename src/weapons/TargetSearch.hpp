#pragma once
// Searches over the frame's combat targets shared by several weapons.
#include <cmath>
#include <memory>

#include "weapons/Weapon.hpp"

namespace weapons {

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

// The start of a close-range swing, shared by the axe, the fists and the shield: the swing's
// look and the cooldown run down; once the cooldown is over, the target nearest to (px, py)
// whose edge lies strictly within the weapon's range (the earlier in the list on a tie) starts
// a new swing: cooldown, swing timer and angle are set. None while cooling down or in reach.
template <class SwingWeapon>
std::shared_ptr<core::CombatTarget> startSwing(SwingWeapon& w, double dt, const TargetList& targets, double px,
                                               double py, bool skipAllies) {
  if (w.swingTimer > 0) w.swingTimer -= dt;
  w.cooldown -= dt;
  if (w.cooldown > 0) return nullptr;

  std::shared_ptr<core::CombatTarget> target;
  double bestD2 = 0;
  for (const auto& t : targets) {
    if (!t || t->dead || (skipAllies && t->isAlly)) continue;
    const double dx = t->x - px, dy = t->y - py;
    const double d2 = dx * dx + dy * dy;
    const double reach = w.range + t->radius;
    if (d2 >= reach * reach) continue;
    if (!target || d2 < bestD2) {
      target = t;
      bestD2 = d2;
    }
  }
  if (!target) return nullptr;

  w.cooldown = w.currentInterval();
  w.swingTimer = w.swingDuration;
  w.swingAngle = std::atan2(target->y - py, target->x - px);
  return target;
}

}  // namespace weapons
