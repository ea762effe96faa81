#include "weapons/Projectile.hpp"

#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "weapons/TargetGrid.hpp"

namespace weapons {

namespace {
constexpr const char* BULLET_COLOR = "#ffd866";
constexpr const char* TRAIL_COLOR = "rgba(255, 216, 102, 0.35)";
}  // namespace

void Projectile::update(double dt) {
  x += dirX * speed * dt;
  y += dirY * speed * dt;
  lifetime -= dt;
  if (lifetime <= 0) dead = true;
}

bool Projectile::touches(const core::CombatTarget& t) const {
  if (t.dead) return false;
  const double dx = t.x - x, dy = t.y - y;
  const double reach = t.radius + radius;
  return dx * dx + dy * dy < reach * reach;
}

std::shared_ptr<core::CombatTarget> Projectile::strike(const std::shared_ptr<core::CombatTarget>& t) {
  // A run draw only when a critical hit is possible, so a plain pistol never moves the
  // seeded sequence.
  bool critical = false;
  if (critChance > 0) {
    const double roll = core::random();
    critical = roll < critChance;
  }
  const double onBeat = beat_.damageMultiplier();
  const core::DamageMeta meta{core::DamageSource::Pistol};
  dead = true;
  // Keep the target alive through its own death handling.
  std::shared_ptr<core::CombatTarget> struck = t;
  struck->takeDamage(damage * onBeat * (critical ? 2 : 1), &meta);
  return struck;
}

std::shared_ptr<core::CombatTarget> Projectile::checkHit(const TargetList& targets) {
  if (dead) return nullptr;
  for (const auto& t : targets)
    if (t && touches(*t)) return strike(t);
  return nullptr;
}

std::shared_ptr<core::CombatTarget> Projectile::checkHit(TargetGrid& grid) {
  if (dead || !grid.targets()) return nullptr;
  const TargetList& targets = *grid.targets();
  for (int i : grid.near(x, y, radius)) {
    const auto& t = targets[static_cast<std::size_t>(i)];
    if (t && touches(*t)) return strike(t);
  }
  return nullptr;
}

void Projectile::draw(platform::Canvas2D& ctx) const {
  const double r = radius;
  ctx.save();
  ctx.translate(x, y);
  ctx.rotate(std::atan2(dirY, dirX));
  platform::drawGlowing(ctx, 18, BULLET_COLOR, [&](platform::Canvas2D& c) {
    c.setFillStyle(BULLET_COLOR);
    c.fillRect(-r, -0.7 * r, 2.4 * r, 1.4 * r);
  });
  ctx.restore();

  ctx.setStrokeStyle(TRAIL_COLOR);
  ctx.setLineWidth(2);
  ctx.beginPath();
  ctx.moveTo(x, y);
  ctx.lineTo(x - dirX * TRAIL_LENGTH, y - dirY * TRAIL_LENGTH);
  ctx.stroke();
}

}  // namespace weapons
