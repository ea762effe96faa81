#pragma once
// Vortex mines: the engineer's control tool. A field that pulls hostiles in and slows them
// for a while without ever dealing damage, setting them up for the Tesla coil.
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class VortexMineWeapon : public WeaponOf<VortexMineTunables> {
 public:
  static constexpr double SLOW_HOLD = 0.12;  // s of slow a target keeps after each field step
  static constexpr double BOSS_PULL = 0.18;

  explicit VortexMineWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double timer = 2.2;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
