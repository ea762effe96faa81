#pragma once
// The Tesla coil: an instant discharge that jumps from target to target with falling damage;
// with the conductor synergy it also drags nearby enemies toward each link.
#include <vector>

#include "weapons/TargetSearch.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class TeslaWeapon : public WeaponOf<TeslaTunables> {
 public:
  static constexpr double ARC_LIFE = 0.12;
  static constexpr double PULL_RADIUS = 112;
  static constexpr double PULL_DISTANCE = 26;
  static constexpr int PULL_MAX_TARGETS = 4;

  explicit TeslaWeapon(player::Wielder& player) : player_(player) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDamage() const;
  double currentInterval() const;

  std::shared_ptr<core::CombatTarget> nearestEnemy(const TargetList& targets, double x, double y, double reach,
                                                   const TargetSet* exclude) const {
    return nearestLiveTarget(targets, x, y, reach, exclude);
  }
  // One discharge from the player through up to chainTargets links.
  void fireChain(const TargetList& targets, std::shared_ptr<core::CombatTarget> first, std::vector<TeslaArc>& arcs,
                 audio::RhythmClock& beat);
  // The conductor's drag around one link.
  void pullNearbyEnemies(const TargetList& targets, const core::CombatTarget& link, const TargetSet& struck);

  double cooldown = 0;

 private:
  player::Wielder& player_;
};

}  // namespace weapons
