#include "weapons/TeslaWeapon.hpp"

#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/Wielder.hpp"

namespace weapons {

double TeslaWeapon::currentDamage() const { return damage * player_.effectiveTeslaDamage(); }

double TeslaWeapon::currentInterval() const { return interval / player_.effectiveFireRate(); }

void TeslaWeapon::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) {
  std::vector<TeslaArc>& arcs = deployed.arcs;
  cooldown -= dt;
  for (auto& a : arcs) a.life -= dt;
  std::erase_if(arcs, [](const TeslaArc& a) { return a.life <= 0; });
  if (cooldown > 0) return;
  auto first = nearestEnemy(targets, player_.position().x, player_.position().y, range, nullptr);
  if (!first) return;
  cooldown = currentInterval();
  fireChain(targets, std::move(first), arcs, beat);
}

void TeslaWeapon::fireChain(const TargetList& targets, std::shared_ptr<core::CombatTarget> target,
                            std::vector<TeslaArc>& arcs, audio::RhythmClock& beat) {
  TargetSet struck;
  double ox = player_.position().x, oy = player_.position().y;
  double d = currentDamage() * beat.damageMultiplier();
  const core::DamageMeta meta{core::DamageSource::Tesla};
  int links = 0;
  while (target && links < chainTargets) {
    const double polarised = target->vortexSlowTimer > 0 ? player_.teslaVortexFactor() : 1.0;
    target->takeDamage(d * polarised, &meta);
    ++links;
    struck.insert(target);
    if (player_.teslaConductsVortex()) pullNearbyEnemies(targets, *target, struck);
    const double phase = core::random();
    arcs.push_back({ox, oy, target->x, target->y, ARC_LIFE, ARC_LIFE, phase * core::TAU});
    // The chain jumps on from this target even when the link killed it.
    ox = target->x;
    oy = target->y;
    d *= falloff;
    target = nearestEnemy(targets, ox, oy, chainRange, &struck);
  }
  if (links >= 2) player_.triggerClassPassive(player::PassiveTrigger::TeslaChain);
}

void TeslaWeapon::pullNearbyEnemies(const TargetList& targets, const core::CombatTarget& link,
                                    const TargetSet& struck) {
  int pulled = 0;
  for (const auto& t : targets) {
    if (pulled >= PULL_MAX_TARGETS) break;
    if (!t || t->dead || t->isAlly || t->isBoss || t->immovable || contains(struck, t)) continue;
    const double dx = link.x - t->x, dy = link.y - t->y;
    const double distance = std::hypot(dx, dy);
    if (distance < 1 || distance > PULL_RADIUS + t->radius) continue;
    const double step = PULL_DISTANCE * (1 - std::min(distance, PULL_RADIUS) / PULL_RADIUS);
    t->x += dx / distance * step;
    t->y += dy / distance * step;
    ++pulled;
  }
}

void TeslaWeapon::draw(platform::Canvas2D& ctx, const Deployed& deployed) {
  const std::vector<TeslaArc>& arcs = deployed.arcs;
  if (arcs.empty()) return;
  ctx.save();
  for (const auto& a : arcs) {
    const double alpha = std::max(0.0, a.life / a.maxLife);
    const double dx = a.x2 - a.x1, dy = a.y2 - a.y1;
    double len = std::hypot(dx, dy);
    if (len == 0) len = 1;
    const double nx = -dy / len, ny = dx / len;
    auto bolt = [&](platform::Canvas2D& c, double amp) {
      c.beginPath();
      c.moveTo(a.x1, a.y1);
      for (double t : {0.2, 0.4, 0.6, 0.8}) {
        const double w = std::sin(a.jitter + 19.7 * t) * amp;
        c.lineTo(a.x1 + t * dx + nx * w, a.y1 + t * dy + ny * w);
      }
      c.lineTo(a.x2, a.y2);
      c.stroke();
    };
    ctx.setGlobalAlpha(alpha);
    platform::drawGlowing(ctx, 14, "#8df7ff", [&](platform::Canvas2D& c) {
      c.setLineCap("round");
      c.setLineJoin("round");
      c.setStrokeStyle("#8df7ff");
      c.setLineWidth(4);
      bolt(c, 8);
      c.setStrokeStyle("#ffffff");
      c.setLineWidth(1.5);
      bolt(c, 5);
    });
  }
  ctx.restore();
}

}  // namespace weapons
