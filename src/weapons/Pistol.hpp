#pragma once
// The pistol: shoots the best target in range on its own period, one volley at a time.
#include <memory>

#include "weapons/Projectile.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace probe {
struct Access;
}

namespace weapons {

class Pistol : public WeaponOf<PistolTunables> {
 public:
  // Keeps the player for the whole run; the player outlives its weapons.
  explicit Pistol(player::Wielder& player);

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  // The target the pistol would shoot now: within range, threats first when asked, then
  // enemies before caches, then the nearest, then the earlier in the list.
  std::shared_ptr<core::CombatTarget> findNearestEnemy(const TargetList& targets) const;
  // One volley at the target's present centre.
  void fireAt(const core::CombatTarget& target, ProjectileList& projectiles, audio::RhythmClock& beat);

  double currentDamage() const;
  double currentInterval() const;

 private:
  friend struct probe::Access;
  player::Wielder& player_;
  // Seconds until the next volley may leave; below zero while it waits for a target.
  double cooldown_ = 0;
};

}  // namespace weapons
