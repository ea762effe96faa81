#pragma once
// The incendiary bottle: thrown at a random target in range, it leaves a fire pool that
// burns everything in it by ticks.
#include <memory>

#include "platform/Random.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

class MolotovWeapon : public WeaponOf<MolotovTunables> {
 public:
  static constexpr double LANDING_SCATTER = 30;  // px square around the target
  static constexpr double FADE_TIME = 0.5;

  // The pools' flicker draws from the platform's generator: the drawing never moves the run's
  // draws.
  MolotovWeapon(player::Wielder& player, platform::Random& cosmetic) : player_(player), cosmetic_(cosmetic) {}

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDps() const;
  // A live target within range, chosen uniformly with one run-random draw; none draws nothing.
  std::shared_ptr<core::CombatTarget> pickTarget(const TargetList& targets) const;

  double cooldown = 1;

 private:
  void burn(FirePool& pool, const TargetList& targets, audio::RhythmClock& beat);
  player::Wielder& player_;
  platform::Random& cosmetic_;
};

}  // namespace weapons
