#pragma once
// Standing still raises the tower's pressure: a tier every five seconds, up to six.
#include "enemies/EnemySpawner.hpp"

namespace objectives {

inline constexpr double CAMP_STEP_SECONDS = 5;
inline constexpr int CAMP_MAX_TIER = 6;
// Below this speed (pixels per second) the player counts as standing still.
inline constexpr double CAMP_MOVING_SPEED = 22;
// Moving drains the gauge this many times as fast as stillness fills it.
inline constexpr double CAMP_RECOVERY_RATE = 4;

int campingTier(double stillSeconds);
// health, speed, damage and spawn of a tier, clamped into 0..6; `tier` carries the clamped tier.
enemies::CampPressure campingMultipliers(int tier);
// Seconds between the pressure's hordes at a tier above 0.
double campingHordeInterval(int tier);

}  // namespace objectives
