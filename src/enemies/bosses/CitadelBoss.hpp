#pragma once
// The Citadel: walks slowly behind four rotating plates that cut every hit to 38 %, then, on a
// beat, opens them for a short window in which it fires a slow radial volley and takes full
// damage.
#include "enemies/bosses/Boss.hpp"

namespace enemies {

class CitadelBoss : public Boss {
 public:
  static constexpr double PLATE_FACTOR = 0.38;

  CitadelBoss(const BossOptions& options, const audio::RhythmClock& beat);

  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;
  void enrage() override;
  // Through closed plates a hit counts 38 %; the hit event carries the reduced amount.
  bool takeDamage(double amount, const core::DamageMeta* meta = nullptr) override;
  void fireCitadelVolley(EnemyProjectileList* enemyProjectiles);
  void drawPlates(platform::Canvas2D& ctx) const;
  void drawOpeningTelegraph(platform::Canvas2D& ctx) const;

  bool platesClosed = true;
  double shieldFlash = 0;

 protected:
  // The plates' flash fades with the pattern's timer.
  void countDown(double dt) override;
  void step(const BossStep& s) override;
};

}  // namespace enemies
