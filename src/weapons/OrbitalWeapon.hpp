#pragma once
// Orbital blades: scrap blades that circle the player and cut whatever they touch, each
// target at most once per hitCooldown.
#include "core/Math.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class OrbitalWeapon : public WeaponOf<OrbitalTunables> {
 public:
  explicit OrbitalWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDamage() const;
  core::Vec2 bladeCentre(int i) const;

  double angle = 0;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
