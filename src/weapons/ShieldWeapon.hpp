#pragma once
// The tank's hand strike: a short shove straight at the nearest hostile in reach. A type of
// its own, so the upgrades that look for a melee weapon never find it.
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class ShieldWeapon : public WeaponOf<ShieldTunables> {
 public:
  explicit ShieldWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDamage() const;
  double currentInterval() const;

  double cooldown = 0;
  double swingTimer = 0;
  double swingAngle = 0;
  double swingDuration = 0.12;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
