#include "progression/XPSystem.hpp"

#include <algorithm>
#include <cmath>

#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/PlayerTarget.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Random.hpp"

namespace progression {

namespace {
long long toTenths(double xp) { return static_cast<long long>(core::js::round(xp * 10)); }
}  // namespace

XPCrystal::XPCrystal(double px, double py, double v, double phase)
    : x(px), y(py), value(v), big(v >= 5), radius(v >= 5 ? 10 : 6), wobble(phase) {}

XPSystem::XPSystem(platform::Random& cosmetic, enemies::PlayerTarget* p) : player(p), cosmetic_(cosmetic) {
  subs_.add(core::events.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) {
    if (crystals_ && e.xpValue > 0) crystals_->emplace_back(e.x, e.y, e.xpValue, cosmetic_.next() * core::TAU);
  }));
}

bool XPSystem::stepCrystal(XPCrystal& c, double dt) {
  c.wobble += 4 * dt;
  c.lifetime -= dt;
  if (!player) {
    if (c.lifetime <= 0) c.dead = c.expired = true;
    return false;
  }
  const double dx = player->x() - c.x, dy = player->y() - c.y;
  const double d = std::hypot(dx, dy);
  if (c.magnetized || d < magnetRadius) {
    c.magnetized = true;
    if (d > 1) {
      const double speed = 300 + 6 * (magnetRadius - std::min(d, magnetRadius));
      c.x += dx / d * speed * dt;
      c.y += dy / d * speed * dt;
    }
  }
  // Measured before this step's move, so a crystal on its last frame still counts.
  if (d < player->radius() + c.radius) {
    c.dead = true;
    return true;
  }
  if (c.lifetime <= 0) c.dead = c.expired = true;
  return false;
}

void XPSystem::update(double dt) {
  if (!crystals_) return;
  CrystalList& crystals = *crystals_;
  // By index: a level-up's listeners may drop crystals of their own.
  for (std::size_t i = 0; i < crystals.size(); ++i) {
    if (crystals[i].dead) continue;
    if (!stepCrystal(crystals[i], dt)) continue;
    const double value = crystals[i].value;
    core::events.emit<core::ev::XpPickup>();
    // One level per frame: the card offer opens at once, the rest waits for the next frame.
    if (gainXP(value)) break;
  }
  std::erase_if(crystals, [](const XPCrystal& c) { return c.dead; });
}

bool XPSystem::gainXP(double amount) {
  const bool fullHealth = player && player->hp() >= player->maxHp();
  const long long gained = toTenths(amount * xpMult * (fullHealth ? 1 + fullHealthBonus : 1));
  currentTenths += gained;
  core::events.emit(
      core::ev::XpGained{static_cast<double>(gained) / 10, currentXP(), static_cast<double>(requiredXP()), fullHealth});
  const long long need = 10LL * requiredXP();
  if (currentTenths < need) return false;
  currentTenths -= need;
  level += 1;
  core::events.emit(core::ev::PlayerLevelUp{level});
  return true;
}

bool XPSystem::spend(double amount) {
  const long long cost = toTenths(amount);
  if (currentTenths < cost) return false;
  currentTenths -= cost;
  core::events.emit(
      core::ev::XpGained{-static_cast<double>(cost) / 10, currentXP(), static_cast<double>(requiredXP()), false});
  return true;
}

namespace {

// A crystal of half-side s around the origin, turned a quarter: the square with its glow, then
// its glint.
void crystalFigure(platform::Canvas2D& ctx, double s, const char* col, double blur) {
  ctx.rotate(core::PI / 4);
  ctx.setShadowColor(col);
  ctx.setShadowBlur(blur);
  ctx.setFillStyle(col);
  ctx.fillRect(-s, -s, 2 * s, 2 * s);
  ctx.setShadowBlur(0);
  ctx.setFillStyle("rgba(255,255,255,0.55)");
  ctx.fillRect(-s, -s, 0.75 * s, 0.75 * s);
}
}  // namespace

void XPSystem::draw(platform::Canvas2D& ctx) const {
  if (!crystals_) return;
  for (const auto& c : *crystals_) {
    const double bob = std::sin(c.wobble) * 2;
    const double s = c.big ? 7 : 4;
    const char* col = c.big ? "#7ee0ff" : "#4fffb8";
    double alpha = 1;
    if (c.lifetime < 3)
      alpha = 0.35 + 0.65 * static_cast<double>(static_cast<long long>(std::floor(std::max(0.0, c.lifetime) * 8)) % 2);
    const double blur = c.big ? 26 : 15;
    // the crystal, its glint and its glow from one sprite per size, painted turned: one copy
    const platform::SpriteKey key{.family = platform::SpriteFamily::Crystal, .size = s, .blur = blur, .colorA = col};
    const double reach = s * std::sqrt(2.0);
    const double previous = ctx.globalAlpha();
    ctx.setGlobalAlpha(alpha);
    platform::glowFigure(
        ctx, {key, reach, reach, c.x, c.y + bob}, [&](platform::Canvas2D& g) { crystalFigure(g, s, col, blur); },
        [&](platform::Canvas2D& g) {
          g.save();
          g.translate(c.x, c.y + bob);
          crystalFigure(g, s, col, blur);
          g.restore();
        });
    ctx.setGlobalAlpha(previous);
  }
}

}  // namespace progression
