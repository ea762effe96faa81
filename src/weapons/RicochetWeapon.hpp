#pragma once
// The ricochet saw: a thrown blade that homes on a target, then bounces on to fresh ones.
#include <vector>

#include "weapons/TargetSearch.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

struct SawBlade {
  double x = 0, y = 0;
  // Not kept alive by the saw: a target the game has dropped counts as dead.
  std::weak_ptr<core::CombatTarget> target;
  TargetSet hit;
  int left = 0;  // strikes left
  double spin = 0;
};

class RicochetWeapon : public WeaponOf<RicochetTunables> {
 public:
  static constexpr double SPIN_SPEED = 18;

  explicit RicochetWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, ProjectileList& projectiles, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx) override;
  void clearLiveObjects() override { blades.clear(); }

  double currentDamage() const;
  std::shared_ptr<core::CombatTarget> nearestEnemy(const TargetList& targets, double x, double y, double reach,
                                                   const TargetSet* exclude) const {
    return nearestLiveTarget(targets, x, y, reach, exclude);
  }

  double timer = 0.8;
  std::vector<SawBlade> blades;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
