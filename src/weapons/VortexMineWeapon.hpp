#pragma once
// Vortex mines: the engineer's control tool. A field that pulls hostiles in and slows them
// for a while without ever dealing damage, setting them up for the Tesla coil.
#include <vector>

#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

struct VortexMine {
  double x = 0, y = 0;
  double arm = 0;   // s left before the field starts
  double life = 0;  // s of field left
  double age = 0;   // s since it was laid
  double spin = 0;  // drawing rotation, rad
};

class VortexMineWeapon : public WeaponOf<VortexMineTunables> {
 public:
  static constexpr double SLOW_HOLD = 0.12;  // s of slow a target keeps after each field step
  static constexpr double BOSS_PULL = 0.18;

  explicit VortexMineWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, ProjectileList& projectiles, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx) override;
  void clearLiveObjects() override { mines.clear(); }

  double timer = 2.2;
  std::vector<VortexMine> mines;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
