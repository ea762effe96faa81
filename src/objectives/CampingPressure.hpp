#pragma once
// Standing still raises the tower's pressure: a tier every five seconds, up to six. The
// component keeps the stillness gauge, its tier and the pressure hordes' timer; the floor feeds
// it the player's point each frame and acts on what it reports.
#include "core/Math.hpp"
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

class CampingPressure {
 public:
  enum class Change { None, Rose, Calmed };

  // A new floor: an empty gauge, measured from where the player stands.
  void reset(core::Vec2 player) {
    *this = CampingPressure{};
    lastPos = player;
  }
  // Measures the displacement since the last call (dashes, pushes and the arena's clamp
  // included) and moves the gauge and its tier; a rise brings the next horde within 0.6 s.
  Change update(double dt, core::Vec2 player);
  // Counts the hordes' timer down; true when a horde is due (and the timer restarts).
  bool hordeDue(double dt);
  enemies::CampPressure multipliers() const { return campingMultipliers(tier); }

  double still = 0;
  int tier = 0;
  bool rage = false;
  double hordeTimer = 0;
  core::Vec2 lastPos;
};

}  // namespace objectives
