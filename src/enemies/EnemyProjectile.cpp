#include "enemies/EnemyProjectile.hpp"

#include <cmath>

#include "core/Math.hpp"
#include "enemies/PlayerTarget.hpp"
#include "platform/GlowSprites.hpp"

namespace enemies {

namespace {
constexpr std::uint32_t SHOT_SPRITE = 0x30000000;
constexpr const char* HIGHLIGHT = "rgba(255,255,255,0.5)";
}  // namespace

EnemyProjectile::EnemyProjectile(const EnemyProjectileOptions& o)
    : x(o.x),
      y(o.y),
      dirX(o.dirX),
      dirY(o.dirY),
      speed(o.speed),
      damage(o.damage),
      lifetime(o.lifetime),
      color(o.color),
      radius(o.radius) {}

void EnemyProjectile::update(double dt) {
  x += dirX * speed * dt;
  y += dirY * speed * dt;
  lifetime -= dt;
  pulse += 8 * dt;
  if (lifetime <= 0) dead = true;
}

void EnemyProjectile::checkPlayer(PlayerTarget& player) {
  double dx = player.x() - x, dy = player.y() - y;
  double reach = player.radius() + radius;
  if (dx * dx + dy * dy >= reach * reach) return;
  // Spent even when the invulnerability window swallows the hit.
  dead = true;
  player.applyIncomingDamage(damage);
}

void EnemyProjectile::draw(platform::Canvas2D& ctx) {
  double r = radius + std::sin(pulse) * 1.5;
  if (platform::GlowSprites* glow = ctx.glowSprites()) {
    // the shot, its glow and its highlight from one sprite per quarter-pixel size
    const double rq = platform::glowStep(r, 0.25);
    glow->stamp(ctx, {SHOT_SPRITE, rq, 12, color, {}, {}}, rq, x, y, 0, 1, [&](platform::Canvas2D& c) {
      c.setFillStyle(color);
      c.setShadowColor(color);
      c.setShadowBlur(12);
      c.beginPath();
      c.arc(0, 0, rq, 0, core::TAU);
      c.fill();
      c.setShadowBlur(0);
      c.setFillStyle(HIGHLIGHT);
      c.beginPath();
      c.arc(-2, -2, rq * 0.35, 0, core::TAU);
      c.fill();
    });
    return;
  }
  ctx.save();
  ctx.setFillStyle(color);
  ctx.setShadowColor(color);
  ctx.setShadowBlur(12);
  ctx.beginPath();
  ctx.arc(x, y, r, 0, core::TAU);
  ctx.fill();
  ctx.setShadowBlur(0);
  ctx.setFillStyle(HIGHLIGHT);
  ctx.beginPath();
  ctx.arc(x - 2, y - 2, r * 0.35, 0, core::TAU);
  ctx.fill();
  ctx.restore();
}

}  // namespace enemies
