#include "enemies/bosses/CitadelBoss.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Platform.hpp"

namespace enemies {

const BossKind CITADEL_KIND{
    .bossType = core::BossType::Citadel,
    .nameKey = "boss.citadel",
    .color = "#ffb52e",
    .sides = 8,
    .sidesEnraged = 12,
    .hpFactor = 1.05,
    .speed = 58,
    .behavior = BossBehavior::Fortify,
    .behaviorTimer = 2.9,
};

CitadelBoss::CitadelBoss(const BossOptions& o, const audio::RhythmClock& beat) : Boss(o, beat, CITADEL_KIND) {}

void CitadelBoss::enrage() {
  enraged = true;
  pace = 0.72;
  speed *= 1.12;
  color = "#ffe07a";
  sides = phaseSidesEnraged;
  announceEnrage();
}

bool CitadelBoss::takeDamage(double amount, const core::DamageMeta* meta) {
  if (dead) return false;
  if (!platesClosed) return Boss::takeDamage(amount, meta);
  shieldFlash = 0.12;
  return Boss::takeDamage(amount * PLATE_FACTOR, meta);
}

void CitadelBoss::countDown(double dt) {
  Boss::countDown(dt);
  shieldFlash = std::max(0.0, shieldFlash - dt);
}

void CitadelBoss::step(const BossStep& s) {
  const double dt = s.dt;
  const Aim& aim = s.aim;
  switch (behavior) {
    case BossBehavior::Fortify: {
      const double walk = speed * movementSpeed(s.speedMult) * dt;
      x += aim.nx * walk;
      y += aim.ny * walk;
      if (behaviorTimer <= 0) {
        behavior = BossBehavior::OpenTelegraph;
        behaviorTimer = beat.timeToNextBeatBoundary(1);
      }
      break;
    }
    case BossBehavior::OpenTelegraph:
      if (behaviorTimer <= 0) {
        platesClosed = false;
        behavior = BossBehavior::Open;
        behaviorTimer = enraged ? 2.7 : 2.2;
        fireCitadelVolley(s.shots);
        core::events.emit(core::ev::BossCitadelOpen{x, y, color});
      }
      break;
    case BossBehavior::Open:
      if (behaviorTimer <= 0) {
        platesClosed = true;
        restAfterAttack(BossBehavior::Fortify, 3.3, 0.8);
      }
      break;
    default: break;
  }
}

void CitadelBoss::fireCitadelVolley(EnemyProjectileList* shots) {
  if (!shots) return;
  fireRing(*shots, enraged ? 12 : 8, {enraged ? 165.0 : 140.0, enraged ? 14.0 : 11.0, 3.6, "#ffd866", 7});
}

void CitadelBoss::drawOpeningTelegraph(platform::Canvas2D& ctx) const {
  const double now = beat.nowMs();
  const bool even = static_cast<long long>(std::floor(now / 95)) % 2 == 0;
  ctx.save();
  platform::drawGlowing(ctx, 18, "#ffd866", [&](platform::Canvas2D& c) {
    c.setLineDash({12, 9});
    c.setLineWidth(4);
    c.setStrokeStyle(even ? "rgba(255, 224, 122, 0.95)" : "rgba(255, 181, 46, 0.45)");
    c.beginPath();
    c.arc(x, y, radius * 2.05, 0, core::TAU);
    c.stroke();
  });
  ctx.setLineDash({});
  ctx.restore();
}

void CitadelBoss::drawPlates(platform::Canvas2D& ctx) const {
  const double s = beat.nowMs() / 1000;
  const double dist = radius * (platesClosed ? 1.18 : 2.05);
  ctx.save();
  ctx.setGlobalAlpha(platesClosed ? 0.95 : 0.34);
  platform::drawGlowing(ctx, platesClosed ? 18 : 8, color, [&](platform::Canvas2D& c) {
    c.setFillStyle(shieldFlash > 0 ? "#ffffff" : "#2c2830");
    c.setStrokeStyle(color);
    c.setLineWidth(3);
    for (int i = 0; i < 4; ++i) {
      const double a = s * (enraged ? 2.5 : 1.65) + i / 4.0 * core::TAU;
      c.beginPath();
      c.regularPolygon(x + std::cos(a) * dist, y + std::sin(a) * dist, radius * 0.5, 4, a + core::PI / 4);
      c.fill();
      c.stroke();
    }
  });
  ctx.restore();
}

void CitadelBoss::draw(platform::Canvas2D& ctx, const DrawAudio& audio) {
  if (behavior == BossBehavior::OpenTelegraph) drawOpeningTelegraph(ctx);
  drawBoss(ctx, audio);
  drawPlates(ctx);
}

}  // namespace enemies
