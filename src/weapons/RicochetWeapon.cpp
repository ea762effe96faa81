#include "weapons/RicochetWeapon.hpp"

#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Wielder.hpp"

namespace weapons {

double RicochetWeapon::currentDamage() const { return damage * player_.effectiveDamage(); }

void RicochetWeapon::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) {
  std::vector<SawBlade>& blades = deployed.saws;
  timer -= dt;
  if (timer <= 0) {
    if (auto first = nearestEnemy(targets, player_.position().x, player_.position().y, range, nullptr)) {
      timer = interval;
      SawBlade saw;
      saw.x = player_.position().x;
      saw.y = player_.position().y;
      saw.target = first;
      saw.left = bounces;
      blades.push_back(std::move(saw));
    }
  }

  const core::DamageMeta meta{core::DamageSource::Blade};
  for (auto& saw : blades) {
    saw.spin += SPIN_SPEED * dt;
    auto target = saw.target.lock();
    if (!target || target->dead) {
      target = nearestEnemy(targets, saw.x, saw.y, bounceRange, &saw.hit);
      saw.target = target;
      if (!target) saw.left = 0;
      continue;  // a retarget costs the saw its step
    }
    const double dx = target->x - saw.x, dy = target->y - saw.y;
    double dist = std::hypot(dx, dy);
    if (dist == 0) dist = 1;
    const double step = speed * dt;
    if (dist <= step + target->radius) {
      target->takeDamage(currentDamage() * beat.damageMultiplier(), &meta);
      saw.hit.insert(target);
      saw.left -= 1;
      saw.x = target->x;
      saw.y = target->y;
      std::shared_ptr<core::CombatTarget> next;
      if (saw.left > 0) next = nearestEnemy(targets, saw.x, saw.y, bounceRange, &saw.hit);
      saw.target = next;
      if (!next) saw.left = 0;
    } else {
      saw.x += dx / dist * step;
      saw.y += dy / dist * step;
    }
  }
  std::erase_if(blades, [](const SawBlade& s) { return s.left <= 0 || s.target.expired(); });
}

void RicochetWeapon::draw(platform::Canvas2D& ctx, const Deployed& deployed) {
  for (const auto& saw : deployed.saws) {
    ctx.save();
    ctx.translate(saw.x, saw.y);
    ctx.rotate(saw.spin);
    platform::drawGlowing(ctx, 10, "#7ee0ff", [](platform::Canvas2D& c) {
      c.setFillStyle("#7ee0ff");
      c.beginPath();
      for (int k = 0; k < 8; ++k) {
        const double a = k * core::PI / 4;
        const double r = k % 2 == 0 ? 9 : 5.5;
        if (k == 0) c.moveTo(std::cos(a) * r, std::sin(a) * r);
        else c.lineTo(std::cos(a) * r, std::sin(a) * r);
      }
      c.closePath();
      c.fill();
    });
    ctx.setFillStyle("#0a0a0e");
    ctx.beginPath();
    ctx.arc(0, 0, 2.5, 0, core::TAU);
    ctx.fill();
    ctx.restore();
  }
}

}  // namespace weapons
