/*
 * Throws a bottle at a random target in range and turns it into a pool of fire where it lands. An
 * update runs in the order throw, flight, burn, so a pool burns for the first time in the same
 * update that its bottle lands. The lists live in Deployed; the weapon itself keeps the cooldown
 * and its tunables.
 */
#include "weapons/MolotovWeapon.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "platform/Canvas2D.hpp"
#include "player/Wielder.hpp"

namespace weapons {

double MolotovWeapon::currentDps() const { return dps * player_.effectiveDamage(); }

std::shared_ptr<core::CombatTarget> MolotovWeapon::pickTarget(const TargetList& targets) const {
  std::vector<std::shared_ptr<core::CombatTarget>> inRange;
  const double r2 = range * range;
  for (const auto& t : targets) {
    if (!t || t->dead) continue;
    const double dx = t->x - player_.position().x, dy = t->y - player_.position().y;
    if (dx * dx + dy * dy < r2) inRange.push_back(t);
  }
  // Must come before the index is worked out: the size is unsigned, so 0 - 1 would wrap to a huge
  // number.
  if (inRange.empty()) return nullptr;
  const double pick = core::random();
  // A pick of 0.6 among 4 targets gives 2.4, so index 2; the min keeps the index in the list even
  // for a pick of 1.
  const auto i = std::min(inRange.size() - 1, static_cast<std::size_t>(pick * static_cast<double>(inRange.size())));
  return inRange[i];
}

void MolotovWeapon::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) {
  std::vector<Bottle>& bottles = deployed.bottles;
  std::vector<FirePool>& pools = deployed.pools;
  cooldown -= dt;
  if (cooldown <= 0) {
    // With nobody in range the cooldown is left below zero, so the bottle flies in the first
    // update that finds a target.
    if (auto target = pickTarget(targets)) {
      cooldown = interval;
      const double u = core::random();
      const double v = core::random();
      // The landing point is fixed at the throw and does not follow the target. Each axis strays
      // by up to half of LANDING_SCATTER either way: u = 0.75 shifts x by a quarter of it.
      bottles.push_back({player_.position().x, player_.position().y, target->x + (u - 0.5) * LANDING_SCATTER,
                         target->y + (v - 0.5) * LANDING_SCATTER, 0});
      core::events.emit<core::ev::MolotovThrown>();
    }
  }

  for (auto& b : bottles) {
    b.t += dt;
    if (b.t >= flightDuration) {
      pools.push_back({b.tx, b.ty, poolDuration, 0});
      core::events.emit<core::ev::MolotovIgnited>();
    }
  }
  // The same test as in the loop above, so a bottle that has made its pool is gone before it could
  // make another.
  std::erase_if(bottles, [this](const Bottle& b) { return b.t >= flightDuration; });

  for (auto& p : pools) {
    p.life -= dt;
    p.tick -= dt;
    if (p.tick <= 0) {
      p.tick = tickInterval;
      burn(p, targets, beat);
    }
  }
  std::erase_if(pools, [](const FirePool& p) { return p.life <= 0; });
}

// Deals one tick's share of the damage per second: 20 a second with a tick of 0.5 s would be 10.
// Pools burn independently, so a target standing in two takes both.
void MolotovWeapon::burn(FirePool& pool, const TargetList& targets, audio::RhythmClock& beat) {
  // One multiplier per tick, even over empty ground: an off-beat tick resets the combo.
  const double amount = currentDps() * tickInterval * beat.damageMultiplier();
  const core::DamageMeta meta{core::DamageSource::Fire};
  const double px = pool.x, py = pool.y;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& t = targets[i];
    if (!t || t->dead) continue;
    const double dx = t->x - px, dy = t->y - py;
    const double reach = poolRadius + t->radius;
    if (dx * dx + dy * dy < reach * reach) t->takeDamage(amount, &meta);
  }
}

void MolotovWeapon::draw(platform::Canvas2D& ctx, const Deployed& deployed) {
  const std::vector<Bottle>& bottles = deployed.bottles;
  const std::vector<FirePool>& pools = deployed.pools;
  if (pools.empty() && bottles.empty()) return;
  ctx.save();
  for (const auto& p : pools) {
    // Stays at 1 until the last FADE_TIME seconds of the pool, then falls to 0. The flicker is
    // only for show: burn uses the plain poolRadius.
    const double fade = std::min(p.life / FADE_TIME, 1.0);
    const double flicker = 0.85 + 0.15 * cosmetic_.next();
    ctx.setGlobalAlpha(std::max(0.0, 0.28 * fade * flicker));
    ctx.setFillStyle("#ff7f2a");
    ctx.beginPath();
    ctx.arc(p.x, p.y, poolRadius * flicker, 0, core::TAU);
    ctx.fill();
    ctx.setGlobalAlpha(std::max(0.0, 0.5 * fade));
    ctx.setFillStyle("#ffc93e");
    ctx.beginPath();
    ctx.arc(p.x, p.y, 0.45 * poolRadius * flicker, 0, core::TAU);
    ctx.fill();
  }
  ctx.setGlobalAlpha(1);
  for (const auto& b : bottles) {
    const double k = b.t / flightDuration;
    const double x = b.sx + (b.tx - b.sx) * k;
    // Canvas y grows downwards, so subtracting lifts the bottle off the straight line: by nothing
    // at either end and by 46 px at k = 0.5.
    const double y = b.sy + (b.ty - b.sy) * k - 46 * std::sin(k * core::PI);
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate(9 * k);
    ctx.setFillStyle("#7fb069");
    ctx.fillRect(-3, -6, 6, 12);
    ctx.setFillStyle("#ffc93e");
    ctx.fillRect(-2, -8, 4, 3);
    ctx.restore();
  }
  ctx.restore();
}

}  // namespace weapons
