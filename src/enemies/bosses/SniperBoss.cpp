#include "enemies/bosses/SniperBoss.hpp"

#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"

namespace enemies {

const BossKind EYE_KIND{
    .bossType = core::BossType::Eye,
    .nameKey = "boss.eye",
    .color = "#c74fff",
    .sides = 3,
    .sidesEnraged = 6,
    .hpFactor = 0.75,
    .speed = 120,
    .behavior = BossBehavior::Reposition,
    .behaviorTimer = 2.5,
    .telegraphWidth = 16,
};

SniperBoss::SniperBoss(const BossOptions& o, const audio::RhythmClock& beat) : Boss(o, beat, EYE_KIND) {
  const double r = core::random();
  orbitDir = r < 0.5 ? 1 : -1;
}

void SniperBoss::enrage() {
  Boss::enrage();
  // The event carries the base colour; the Eye takes its own right after.
  color = "#ff4fd8";
}

void SniperBoss::step(const BossStep& s) {
  const double dt = s.dt;
  const Aim& aim = s.aim;
  if (behavior == BossBehavior::Reposition) {
    const double radial = aim.dist > preferredDist ? 1 : aim.dist < 0.7 * preferredDist ? -1.4 : 0;
    const double v = speed * movementSpeed(s.speedMult);
    const double sideX = -aim.ny, sideY = aim.nx;
    x += (aim.nx * radial + sideX * orbitDir * 0.8) * v * dt;
    y += (aim.ny * radial + sideY * orbitDir * 0.8) * v * dt;
    if (behaviorTimer <= 0) {
      behavior = BossBehavior::Telegraph;
      behaviorTimer = beat.timeToNextBeatBoundary(enraged ? 1 : 2);
      chargeDir = {aim.nx, aim.ny};
    }
  } else if (behavior == BossBehavior::Telegraph) {
    if (behaviorTimer <= 0) {
      fireVolley(s.shots);
      orbitDir = -orbitDir;
      restAfterAttack(BossBehavior::Reposition, 2.2, 0.8);
    }
  }
}

void SniperBoss::fireVolley(EnemyProjectileList* shots) {
  if (!shots) return;
  const double base = std::atan2(chargeDir.y, chargeDir.x);
  fireFan(*shots, base, enraged ? 5 : 3, enraged ? 0.38 : 0.14, {520, enraged ? 16.0 : 13.0, 2.5, "#ff6bd6", 6});
  // The side shots make the player cross the line of fire rather than back away from it.
  for (double side : {-core::PI / 2, core::PI / 2})
    fireShot(*shots, base + side, {enraged ? 450.0 : 400.0, enraged ? 11.0 : 8.0, 1.9, "#d890ff", 5});
}

}  // namespace enemies
