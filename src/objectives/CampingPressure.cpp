#include "objectives/CampingPressure.hpp"

#include <algorithm>
#include <cmath>

namespace objectives {

int campingTier(double stillSeconds) {
  const double steps = std::floor(stillSeconds / CAMP_STEP_SECONDS);
  return int(std::min<double>(CAMP_MAX_TIER, std::max(0.0, steps)));
}

enemies::CampPressure campingMultipliers(int tier) {
  const int level = std::clamp(tier, 0, CAMP_MAX_TIER);
  enemies::CampPressure p;
  p.tier = level;
  p.health = 1 + 0.28 * level;
  p.speed = 1 + 0.1 * level;
  p.damage = 1 + 0.22 * level;
  p.spawn = 1 + 0.18 * level;
  return p;
}

double campingHordeInterval(int tier) { return std::max(2.2, 6 - 0.65 * tier); }

CampingPressure::Change CampingPressure::update(double dt, core::Vec2 player) {
  const double moved = std::hypot(player.x - lastPos.x, player.y - lastPos.y);
  lastPos = player;
  const bool moving = moved / std::max(dt, 0.001) > CAMP_MOVING_SPEED;
  still = moving ? std::max(0.0, still - CAMP_RECOVERY_RATE * dt) : still + dt;

  const int next = campingTier(still);
  if (next == tier) return Change::None;
  const int previous = tier;
  tier = next;
  rage = next > 0;
  if (next > previous) {
    hordeTimer = std::min(hordeTimer, 0.6);
    return Change::Rose;
  }
  return next == 0 ? Change::Calmed : Change::None;
}

bool CampingPressure::hordeDue(double dt) {
  if (tier == 0) return false;
  hordeTimer -= dt;
  if (hordeTimer > 0) return false;
  hordeTimer = campingHordeInterval(tier);
  return true;
}

}  // namespace objectives
