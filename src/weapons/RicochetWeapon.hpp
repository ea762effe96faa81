#pragma once
// The ricochet saw: a thrown blade that homes on a target, then bounces on to fresh ones.
#include "weapons/TargetSearch.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class RicochetWeapon : public WeaponOf<RicochetTunables> {
 public:
  static constexpr double SPIN_SPEED = 18;

  explicit RicochetWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDamage() const;
  std::shared_ptr<core::CombatTarget> nearestEnemy(const TargetList& targets, double x, double y, double reach,
                                                   const TargetSet* exclude) const {
    return nearestLiveTarget(targets, x, y, reach, exclude);
  }

  double timer = 0.8;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
