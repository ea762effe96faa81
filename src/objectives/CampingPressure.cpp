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

}  // namespace objectives
