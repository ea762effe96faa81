#pragma once
// What the player's weapons hit: enemies, bosses, anchor beacons and destructible caches.
#include "core/DamageSource.hpp"

namespace core {

// The record of one hit.
struct DamageMeta {
  DamageSource source = DamageSource::Generic;
};

class CombatTarget {
 public:
  virtual ~CombatTarget() = default;
  // True exactly when this hit kills.
  virtual bool takeDamage(double amount, const DamageMeta* meta = nullptr) = 0;

  double x = 0;
  double y = 0;
  double radius = 0;
  bool dead = false;
  double hp = 0;
  double maxHp = 0;
  bool isBoss = false;
  bool isElite = false;
  bool isAlly = false;
  bool isArenaObject = false;
  bool immovable = false;
  double vortexSlowTimer = 0;
  double vortexSlowFactor = 1;

  // The vortex mark fades on world time; every kind of target counts it down, so the Tesla's
  // polarisation bonus lasts only while the mark does.
  void tickVortexSlow(double dt) {
    if (vortexSlowTimer > 0) vortexSlowTimer -= dt;
    else vortexSlowFactor = 1;
  }
};

}  // namespace core
