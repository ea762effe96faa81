#pragma once
// The Prism: circles the player at a middle distance and, on a beat, fires two or three beams
// that rebound off the arena's real sides, so the player must watch for the return.
#include <vector>

#include "enemies/EnemyProjectile.hpp"
#include "enemies/bosses/Boss.hpp"

namespace enemies {

struct PrismProjectileOptions : EnemyProjectileOptions {
  PrismProjectileOptions() {
    color = "#62eaff";
    radius = 7;
  }
  int bounces = 1;
};

// The Prism's beam: a shot with a short trail that the arena wall reflects.
class PrismProjectile : public EnemyProjectile {
 public:
  static constexpr std::size_t TRAIL_LENGTH = 7;

  explicit PrismProjectile(const PrismProjectileOptions& options);

  void update(double dt) override;
  // Reflects off the arena shrunk by the beam's radius plus 4 px, spending a rebound, only
  // while the beam heads outward across it.
  void bounceInArena(const ArenaView& arena) override;
  void draw(platform::Canvas2D& ctx) override;

  int bounces = 1;                // the beam dies at the wall contact that would take it below 0
  std::vector<core::Vec2> trail;  // newest first
};

class PrismBoss : public Boss {
 public:
  PrismBoss(const BossOptions& options, const audio::RhythmClock& beat);

  void draw(platform::Canvas2D& ctx, const DrawAudio& audio = {}) override;
  void enrage() override;
  void firePrismBeams(EnemyProjectileList* enemyProjectiles);
  void drawPrismTelegraph(platform::Canvas2D& ctx) const;

  double preferredDist = 330;
  int orbitDir = 1;
  std::vector<double> beamDirs;  // locked when the telegraph starts

 protected:
  void step(const BossStep& s) override;
};

}  // namespace enemies
