#pragma once
// Scrap mines: dropped under the player's feet, armed after a short delay, blown by the
// first hostile that steps close.
#include <optional>
#include <vector>

#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

struct Mine {
  double x = 0, y = 0;
  double arm = 0;                  // s left before it is armed
  std::optional<double> explodeT;  // s since its blast; none until it blows
  double blink = 0;                // s spent armed
};

class MineWeapon : public WeaponOf<MineTunables> {
 public:
  static constexpr double BLAST_SHOW = 0.3;  // s the blast ring stays

  explicit MineWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, ProjectileList& projectiles, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx) override;
  void clearLiveObjects() override { mines.clear(); }

  double currentDamage() const;
  void explode(Mine& mine, const TargetList& targets, audio::RhythmClock& beat);

  double timer = 1;
  std::vector<Mine> mines;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
