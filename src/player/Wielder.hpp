#pragma once
// What a weapon reads of the player who holds it: where the player stands, the factors its
// hits take, and the class passives a hit sets off. The weapons know the player by this alone,
// so the player's own fields stay its own and the player names no weapon.
#include "core/Math.hpp"

namespace player {

// What a weapon's hit sets off of the class passives: an axe kill (the lumberjack's surge) or a
// chain of two links or more (the engineer's charge).
enum class PassiveTrigger { LumberjackKill, TeslaChain };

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

  // Sets off the passive when the class has it; otherwise nothing.
  virtual void triggerClassPassive(PassiveTrigger trigger) = 0;
  // The fists' damage factor for one swing: the counter once, then 1.
  virtual double consumeMeleeCounter() = 0;

 protected:
  ~Wielder() = default;
};

}  // namespace player
