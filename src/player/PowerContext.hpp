#pragma once
// What a chosen super power may ask of the run it is used in, as operations: the world's time
// scale and the music's rate, the enemies on screen (to strike or to rally), the pickups, and
// the feedback of a use. The game object implements it; a power never reaches into it.
#include <optional>
#include <string_view>

#include "core/Math.hpp"
#include "enemies/Enemy.hpp"

namespace player {

class PowerContext {
 public:
  virtual ~PowerContext() = default;

  // ---- time and music ----
  virtual void setTimeScale(double scale) = 0;
  virtual void rampMusicRate(double rate, double durationMs) = 0;
  // Adrenaline's own music rate wins over the power's return to normal.
  virtual bool adrenalineActive() const = 0;

  // ---- the enemies on screen and the allies ----
  // The player's point (the arena's centre between runs).
  virtual core::Vec2 playerPoint() const = 0;
  // Half the view's diagonal plus the margin: how far from the player the screen reaches.
  virtual double screenReach(double margin) const = 0;
  // The enemy list itself: a kill's listeners may change it while a power walks it.
  virtual enemies::EnemyList& enemies() = 0;

  // ---- pickups ----
  // Every crystal and item on the floor flies to the player.
  virtual void magnetizeAll() = 0;

  // ---- feedback ----
  virtual void shake(double amount) = 0;
  // Particles in the floor theme's accent colour.
  virtual void accentBurst(core::Vec2 at, int count, double maxSpeed) = 0;
  virtual void toast(std::string_view text, double durationMs, std::string_view iconId) = 0;
};

}  // namespace player
