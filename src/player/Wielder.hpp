#pragma once
// What a weapon reads of the player who holds it: where the player stands, the factors its
// hits take, and the class passives a hit sets off. The weapons know the player by this alone,
// so the player's own fields stay its own and the player names no weapon.
#include <string_view>

#include "core/Math.hpp"

namespace player {

class Wielder {
 public:
  virtual core::Vec2 position() const = 0;

  virtual double effectiveDamage() const = 0;
  virtual double effectiveMeleeDamage() const = 0;
  virtual double effectiveTeslaDamage() const = 0;
  virtual double effectiveFireRate() const = 0;
  // Relics: the chance that a shot is critical, the factor on a shot's speed.
  virtual double critChance() const = 0;
  virtual double projectileSpeedFactor() const = 0;
  // The engineer's tesla: its factor on an enemy slowed by a vortex mine, and whether its arcs
  // pull the enemies near the one they strike.
  virtual double teslaVortexFactor() const = 0;
  virtual bool teslaConductsVortex() const = 0;

  // "lumberjackKill" (the axe) or "teslaChain" (the tesla); anything else does nothing.
  virtual void triggerClassPassive(std::string_view kind) = 0;
  // The fists' damage factor for one swing: the counter once, then 1.
  virtual double consumeMeleeCounter() = 0;

 protected:
  ~Wielder() = default;
};

}  // namespace player
