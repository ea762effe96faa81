/*
 * Moves a straight shot, tests it against the player and paints it as a glowing disc. Running out
 * of lifetime or hitting the player only sets dead; nothing here removes the shot. The pulse
 * advanced in update changes the drawn size alone, while hits use the fixed radius.
 */
#include "enemies/EnemyProjectile.hpp"

#include <cmath>

#include "core/Math.hpp"
#include "enemies/PlayerTarget.hpp"
#include "platform/GlowSprites.hpp"

namespace enemies {

namespace {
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
  // Circles that just touch miss: with radii 6 and 10, a distance of 16 gives 256 >= 256 and
  // returns.
  if (dx * dx + dy * dy >= reach * reach) return;
  // Spent even when the invulnerability window swallows the hit.
  dead = true;
  player.applyIncomingDamage(damage);
}

// The sine swings the drawn radius by 1.5 either way, so a radius of 6 runs between 4.5 and 7.5.
void EnemyProjectile::draw(platform::Canvas2D& ctx) {
  double r = radius + std::sin(pulse) * 1.5;
  // the shot, its glow and its highlight, from one sprite per quarter-pixel size
  auto paint = [&](platform::Canvas2D& c, double cx, double cy, double radius) {
    c.setFillStyle(color);
    c.setShadowColor(color);
    c.setShadowBlur(12);
    c.beginPath();
    c.arc(cx, cy, radius, 0, core::TAU);
    c.fill();
    c.setShadowBlur(0);
    c.setFillStyle(HIGHLIGHT);
    c.beginPath();
    c.arc(cx - 2, cy - 2, radius * 0.35, 0, core::TAU);
    c.fill();
  };
  const double rq = platform::glowStep(r, 0.25);
  platform::glowFigure(
      ctx,
      {{.family = platform::SpriteFamily::EnemyShot,
        .size = rq,
        .blur = 12,
        .colorA = color,
        .colours = platform::keptColours(ctx, colourNumbers_, color)},
       rq,
       rq,
       x,
       y},
      [&](platform::Canvas2D& c) { paint(c, 0, 0, rq); },
      [&](platform::Canvas2D& c) {
        // Here paint sets fill and shadow state on the canvas it is handed, so restore keeps that
        // out of later drawing.
        c.save();
        paint(c, x, y, r);
        c.restore();
      });
}

}  // namespace enemies
