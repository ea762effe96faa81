#include "weapons/OrbitalWeapon.hpp"

#include <cmath>

#include "audio/RhythmClock.hpp"
#include "platform/Canvas2D.hpp"
#include "player/Wielder.hpp"

namespace weapons {

double OrbitalWeapon::currentDamage() const { return damage * player_.effectiveDamage(); }

core::Vec2 OrbitalWeapon::bladeCentre(int i) const {
  const double a = angle + (static_cast<double>(i) / blades) * core::TAU;
  return {player_.position().x + std::cos(a) * orbitRadius, player_.position().y + std::sin(a) * orbitRadius};
}

void OrbitalWeapon::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) {
  auto& hitTimers = deployed.orbitHits;
  angle += rotationSpeed * dt;
  for (auto it = hitTimers.begin(); it != hitTimers.end();) {
    it->second -= dt;
    const auto t = it->first.lock();
    if (it->second <= 0 || !t || t->dead) it = hitTimers.erase(it);
    else ++it;
  }

  const core::DamageMeta meta{core::DamageSource::Blade};
  for (int i = 0; i < blades; ++i) {
    const core::Vec2 c = bladeCentre(i);
    for (std::size_t j = 0; j < targets.size(); ++j) {
      const auto& t = targets[j];
      if (!t || t->dead || hitTimers.count(t)) continue;
      const double dx = t->x - c.x, dy = t->y - c.y;
      const double reach = t->radius + bladeRadius;
      if (dx * dx + dy * dy >= reach * reach) continue;
      hitTimers[t] = hitCooldown;
      t->takeDamage(currentDamage() * beat.damageMultiplier(), &meta);
    }
  }
}

void OrbitalWeapon::draw(platform::Canvas2D& ctx, const Deployed&) {
  for (int i = 0; i < blades; ++i) {
    const core::Vec2 c = bladeCentre(i);
    ctx.save();
    ctx.translate(c.x, c.y);
    ctx.rotate(3 * angle);
    ctx.setFillStyle("#9fb4c7");
    ctx.fillRect(-7, -3, 14, 6);
    ctx.setFillStyle("#6d7f90");
    ctx.fillRect(-3, -7, 6, 14);
    ctx.restore();
  }
}

}  // namespace weapons
