#include "weapons/Projectile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
  // The shot and its trail from one sprite per size, copied turned along its flight; on the
  // frame's canvas its glow goes to the glow layer from a sprite of the shot alone, as the
  // trail has no glow.
  const double turn = std::atan2(dirY, dirX);
  auto paintShot = [&](platform::Canvas2D& c) {
    c.setShadowColor(BULLET_COLOR);
    c.setShadowBlur(18);
    c.setFillStyle(BULLET_COLOR);
    c.fillRect(-r, -0.7 * r, 2.4 * r, 1.4 * r);
  };
  auto paintWithTrail = [&](platform::Canvas2D& c) {
    paintShot(c);
    c.setShadowBlur(0);
    c.setStrokeStyle(TRAIL_COLOR);
    c.setLineWidth(2);
    c.beginPath();
    c.moveTo(0, 0);
    c.lineTo(-TRAIL_LENGTH, 0);
    c.stroke();
  };
  const platform::SpriteKey shot{
      .family = platform::SpriteFamily::PlayerShot, .size = r, .blur = 18, .colorA = BULLET_COLOR};
  platform::SpriteKey trailed = shot;
  trailed.joint = true;  // holds the trail too
  const double reachX = std::max(1.4 * r, TRAIL_LENGTH), reachY = std::max(0.7 * r, 1.0);
  platform::glowFigure(ctx, {trailed, reachX, reachY, x, y, turn}, paintWithTrail, platform::FigureSprite{},
                       {shot, 1.4 * r, 0.7 * r, x, y, turn}, paintShot, [&](platform::Canvas2D& c) { drawPlain(c); });
}

void Projectile::drawPlain(platform::Canvas2D& ctx) const {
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
