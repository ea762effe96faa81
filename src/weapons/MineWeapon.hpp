#pragma once
// Scrap mines: dropped under the player's feet, armed after a short delay, blown by the
// first hostile that steps close.
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class MineWeapon : public WeaponOf<MineTunables> {
 public:
  static constexpr double BLAST_SHOW = 0.3;  // s the blast ring stays

  explicit MineWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDamage() const;
  void explode(Mine& mine, const TargetList& targets, audio::RhythmClock& beat);

  double timer = 1;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
