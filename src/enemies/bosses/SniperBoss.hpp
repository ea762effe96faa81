#pragma once
// The Eye: keeps its distance while circling the player, locks a telegraphed aim that ends on
// a beat, then fires a fast fan with two side shots and circles the other way.
#include "enemies/bosses/Boss.hpp"

namespace enemies {

class SniperBoss : public Boss {
 public:
  SniperBoss(const BossOptions& options, const audio::RhythmClock& beat);

  void enrage() override;
  void fireVolley(EnemyProjectileList* enemyProjectiles);

  double preferredDist = 420;
  int orbitDir = 1;  // +1 or -1

 protected:
  void step(const BossStep& s) override;
};

}  // namespace enemies
