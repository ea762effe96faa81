#include "player/Pickups.hpp"

#include <algorithm>
#include <cmath>

#include "arena/ArenaObject.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "platform/GlowSprites.hpp"
#include "player/PlayerController.hpp"

namespace player {

namespace {

// A medkit of half-side h around the origin: the box with its glow, then its cross.
void medkitFigure(platform::Canvas2D& ctx, double h, bool enhanced) {
  ctx.setShadowColor(enhanced ? "#7ee0ff" : "#f2efe9");
  ctx.setShadowBlur(enhanced ? 22 : 10);
  ctx.setFillStyle("#f2efe9");
  ctx.fillRect(-h, -h, 2 * h, 2 * h);
  ctx.setFillStyle(enhanced ? "#20b9d6" : "#d9453a");
  ctx.fillRect(-3, -h + 2, 6, 2 * h - 4);
  ctx.fillRect(-h + 2, -3, 2 * h - 4, 6);
  ctx.setShadowBlur(0);
}
}  // namespace

Pickups::Pickups(PlayerController& p) : player(p) {
  subs_.add(core::events.on<core::ev::EnemyDied>([this](const core::ev::EnemyDied& e) {
    // The elite test comes first: an elite's death draws nothing for the chance.
    if (e.isElite) {
      spawn(e.x, e.y);
      return;
    }
    const double roll = core::random("medkitDrop");
    if (roll < dropChance) spawn(e.x, e.y);
  }));
  subs_.add(core::events.on<core::ev::ArenaObjectDestroyed>(
      [this](const core::ev::ArenaObjectDestroyed& e) { spawn(e.x, e.y, true); }));
}

void Pickups::spawn(double x, double y, bool enhanced) {
  const double phase = core::random();
  Medkit m;
  m.x = x;
  m.y = y;
  m.radius = enhanced ? 12 : 9;
  m.wobble = phase * core::TAU;
  m.lifetime = lifetime;
  m.maxLifetime = lifetime;
  m.healAmount = enhanced ? superHealAmount : healAmount;
  m.enhanced = enhanced;
  // The draw above is made even without a floor, so the run's draws keep their order.
  if (items_) items_->push_back(m);
}

void Pickups::update(double dt) {
  if (!items_) return;
  MedkitList& items = *items_;
  for (auto& m : items) {
    m.wobble += WOBBLE_SPEED * dt;
    m.lifetime -= dt;
    if (m.lifetime <= 0) {
      m.dead = true;
      continue;
    }
    auto& health = player.health;
    if (health.hp >= health.maxHp) continue;
    const double dx = m.x - player.x, dy = m.y - player.y;
    const double reach = player.radius + m.radius;
    if (dx * dx + dy * dy >= reach * reach) continue;
    m.dead = true;
    health.heal(m.healAmount);
    core::events.emit(core::ev::PlayerHealed{health.hp, health.maxHp});
  }
  std::erase_if(items, [](const Medkit& m) { return m.dead; });
}

void Pickups::draw(platform::Canvas2D& ctx) const {
  if (!items_ || items_->empty()) return;
  ctx.save();
  for (const auto& m : *items_) {
    const double bob = std::sin(m.wobble) * 2;
    const double h = m.enhanced ? 11 : 8;
    const double ox = m.x, oy = m.y + bob;
    const long long phase = static_cast<long long>(std::floor(m.lifetime * 7)) % 2;
    const double alpha = m.lifetime < BLINK_TIME ? 0.45 + 0.55 * static_cast<double>(phase) : 1;
    const char* countdown = m.enhanced ? "#7ee0ff" : "#d9453a";

    ctx.setGlobalAlpha(alpha);
    // the box, its cross and its glow from one sprite of each kind of medkit: one copy
    const platform::SpriteKey key{.family = platform::SpriteFamily::Medkit,
                                  .kind = static_cast<std::uint16_t>(m.enhanced ? 1 : 0),
                                  .size = h,
                                  .blur = m.enhanced ? 22.0 : 10.0};
    platform::glowFigure(
        ctx, {key, h, h, ox, oy}, [&](platform::Canvas2D& g) { medkitFigure(g, h, m.enhanced); },
        [&](platform::Canvas2D& g) {
          g.save();
          g.translate(ox, oy);
          medkitFigure(g, h, m.enhanced);
          g.restore();
        });
    ctx.setGlobalAlpha(0.65);
    ctx.setStrokeStyle(countdown);
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.arc(ox, oy, h + 5, -core::PI / 2, -core::PI / 2 + core::TAU * (m.lifetime / m.maxLifetime));
    ctx.stroke();
  }
  ctx.restore();
}

}  // namespace player
