#include "weapons/ShieldWeapon.hpp"

#include <cmath>

#include "audio/RhythmClock.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Wielder.hpp"
#include "weapons/TargetSearch.hpp"

namespace weapons {

namespace {
constexpr double CORRIDOR = 18;  // half-width of the strike, added to the target's radius
}

double ShieldWeapon::currentDamage() const { return damage * player_.effectiveDamage(); }

double ShieldWeapon::currentInterval() const { return 1 / (swingRate * player_.effectiveFireRate()); }

void ShieldWeapon::update(double dt, const TargetList& targets, Deployed&, audio::RhythmClock& beat) {
  const double px = player_.position().x, py = player_.position().y;
  if (!startSwing(*this, dt, targets, px, py, true)) return;
  const double strike = currentDamage() * beat.damageMultiplier();
  const double dirX = std::cos(swingAngle), dirY = std::sin(swingAngle);
  const core::DamageMeta meta{core::DamageSource::Shield};

  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    if (!t || t->dead || t->isAlly) continue;
    const double dx = t->x - px, dy = t->y - py;
    const double along = dx * dirX + dy * dirY;
    const double lateral = std::abs(dy * dirX - dx * dirY);
    if (along < 0 || along > range + t->radius || lateral > CORRIDOR + t->radius) continue;
    t->takeDamage(strike, &meta);
    if (!t->isBoss && !t->immovable && !t->dead) pushAlong(*t, dx, dy, knockback);
  }
}

void ShieldWeapon::draw(platform::Canvas2D& ctx, const Deployed&) {
  if (swingTimer <= 0) return;
  const double k = 1 - swingTimer / swingDuration;
  const double dx = std::cos(swingAngle), dy = std::sin(swingAngle);
  const double length = range * (0.45 + 0.55 * k);
  ctx.save();
  ctx.setGlobalAlpha(0.75 * (1 - 0.35 * k));
  platform::drawGlowing(ctx, 18, "#7ee0ff", [&](platform::Canvas2D& c) {
    c.setStrokeStyle("#dffcff");
    c.setLineWidth(8 * (1 - 0.5 * k));
    c.setLineCap("round");
    c.beginPath();
    c.moveTo(player_.position().x + dx * 12, player_.position().y + dy * 12);
    c.lineTo(player_.position().x + dx * length, player_.position().y + dy * length);
    c.stroke();
  });
  ctx.restore();
}

}  // namespace weapons
