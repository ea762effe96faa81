#include "enemies/bosses/PrismBoss.hpp"

#include <cmath>

#include "arena/Arena.hpp"
#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/ArenaView.hpp"
#include "i18n/I18n.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Platform.hpp"

namespace enemies {

// ---- the beam ----

PrismProjectile::PrismProjectile(const PrismProjectileOptions& o) : EnemyProjectile(o), bounces(o.bounces) {}

void PrismProjectile::update(double dt) {
  trail.insert(trail.begin(), core::Vec2{x, y});
  if (trail.size() > TRAIL_LENGTH) trail.pop_back();
  EnemyProjectile::update(dt);
}

void PrismProjectile::bounceInArena(const ArenaView& arena) {
  if (dead) return;
  const arena::Polygon points = arena.arenaPoints(arena.arenaRadius() - radius - 4);
  if (arena::pointInPolygon(x, y, points)) return;
  const core::Vec2 p = arena::closestPointOnArena(x, y, points);
  const core::Vec2 m = arena::arenaSurfaceNormal(p.x, p.y, points);
  const double k = dirX * m.x + dirY * m.y;
  // Already heading back in (a beam born outside the wall): it flies on until it crosses.
  if (k <= 0) return;
  dirX -= 2 * k * m.x;
  dirY -= 2 * k * m.y;
  x = p.x - 3 * m.x;
  y = p.y - 3 * m.y;
  trail.assign(1, core::Vec2{x, y});
  bounces -= 1;
  if (bounces < 0) dead = true;
}

void PrismProjectile::draw(platform::Canvas2D& ctx) {
  if (trail.size() > 1) {
    ctx.save();
    ctx.setStrokeStyle("rgba(98, 234, 255, 0.38)");
    ctx.setLineWidth(3);
    ctx.beginPath();
    ctx.moveTo(trail[0].x, trail[0].y);
    for (std::size_t i = 1; i < trail.size(); ++i) ctx.lineTo(trail[i].x, trail[i].y);
    ctx.stroke();
    ctx.restore();
  }
  ctx.save();
  platform::drawGlowing(ctx, 20, color, [&](platform::Canvas2D& c) {
    c.setFillStyle(color);
    c.beginPath();
    c.regularPolygon(x, y, radius, 4, 0.55 * pulse + core::PI / 4);
    c.fill();
  });
  ctx.restore();
}

// ---- the boss ----

const BossKind PRISM_KIND{
    .bossType = core::BossType::Prism,
    .nameKey = "boss.prism",
    .color = "#62eaff",
    .sides = 4,
    .sidesEnraged = 8,
    .hpFactor = 0.9,
    .speed = 92,
    .behavior = BossBehavior::Orbit,
    .behaviorTimer = 2.8,
};

PrismBoss::PrismBoss(const BossOptions& o, const audio::RhythmClock& beat) : Boss(o, beat, PRISM_KIND) {
  const double r = core::random();
  orbitDir = r < 0.5 ? 1 : -1;
}

void PrismBoss::enrage() {
  enraged = true;
  pace = 0.68;
  speed *= 1.2;
  color = "#a8fff1";
  sides = phaseSidesEnraged;
  announceEnrage();
}

void PrismBoss::step(const BossStep& s) {
  const double dt = s.dt;
  const Aim& aim = s.aim;
  if (behavior == BossBehavior::Orbit) {
    const double radial = aim.dist > preferredDist ? 0.9 : aim.dist < 0.72 * preferredDist ? -1.2 : 0;
    const double v = speed * movementSpeed(s.speedMult);
    x += (aim.nx * radial - aim.ny * orbitDir * 0.7) * v * dt;
    y += (aim.ny * radial + aim.nx * orbitDir * 0.7) * v * dt;
    if (behaviorTimer <= 0) {
      const double base = std::atan2(aim.dy, aim.dx);
      const int count = enraged ? 3 : 2;
      const double spread = enraged ? 0.42 : 0.3;
      beamDirs.clear();
      for (int i = 0; i < count; ++i) beamDirs.push_back(fanAngle(base, i, count, spread));
      behavior = BossBehavior::PrismTelegraph;
      behaviorTimer = beat.timeToNextBeatBoundary(enraged ? 1 : 2);
    }
  } else if (behavior == BossBehavior::PrismTelegraph) {
    if (behaviorTimer <= 0) {
      firePrismBeams(s.shots);
      orbitDir = -orbitDir;
      restAfterAttack(BossBehavior::Orbit, 2.1, 0.7);
    }
  }
}

void PrismBoss::firePrismBeams(EnemyProjectileList* shots) {
  if (!shots) return;
  for (double a : beamDirs) {
    PrismProjectileOptions o;
    o.x = x;
    o.y = y;
    o.dirX = std::cos(a);
    o.dirY = std::sin(a);
    o.speed = enraged ? 310 : 275;
    o.damage = enraged ? 14 : 11;
    o.lifetime = enraged ? 5.4 : 4.5;
    o.bounces = enraged ? 2 : 1;
    shots->push_back(std::make_shared<PrismProjectile>(o));
  }
  core::events.emit(core::ev::BossPrism{x, y, color});
}

void PrismBoss::drawPrismTelegraph(platform::Canvas2D& ctx) const {
  const double now = beat.nowMs();
  const bool even = static_cast<long long>(std::floor(now / 90)) % 2 == 0;
  ctx.save();
  platform::drawGlowing(ctx, 16, "#62eaff", [&](platform::Canvas2D& c) {
    c.setLineWidth(3);
    c.setStrokeStyle(even ? "rgba(150, 255, 246, 0.95)" : "rgba(98, 234, 255, 0.5)");
    for (double a : beamDirs) {
      c.beginPath();
      c.moveTo(x, y);
      c.lineTo(x + std::cos(a) * 900, y + std::sin(a) * 900);
      c.stroke();
    }
  });
  ctx.restore();
}

void PrismBoss::draw(platform::Canvas2D& ctx, const DrawAudio& audio) {
  const double s = beat.nowMs() / 1000;
  ctx.save();
  platform::drawGlowing(ctx, 14, color, [&](platform::Canvas2D& c) {
    c.setFillStyle("rgba(98, 234, 255, 0.2)");
    c.setStrokeStyle(color);
    c.setLineWidth(2);
    for (int i = 0; i < 3; ++i) {
      const double a = s * 1.7 * (enraged ? 1.3 : 1) + i / 3.0 * core::TAU;
      const double dx = x + std::cos(a) * (radius + 25), dy = y + std::sin(a) * (radius + 25);
      c.beginPath();
      c.regularPolygon(dx, dy, 10, 4, a + core::PI / 4);
      c.fill();
      c.stroke();
    }
  });
  ctx.restore();
  if (behavior == BossBehavior::PrismTelegraph) drawPrismTelegraph(ctx);
  drawBoss(ctx, audio);
}

}  // namespace enemies
