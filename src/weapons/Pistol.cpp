#include "weapons/Pistol.hpp"

#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "player/Wielder.hpp"

namespace weapons {

namespace {
constexpr double BASE_PROJECTILE_SPEED = 520;
}

Pistol::Pistol(player::Wielder& player) : player_(player) {
  projectileSpeed = BASE_PROJECTILE_SPEED * player.projectileSpeedFactor();
}

double Pistol::currentDamage() const { return damage * player_.effectiveDamage(); }

double Pistol::currentInterval() const { return 1 / (fireRate * player_.effectiveFireRate()); }

void Pistol::update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) {
  cooldown_ -= dt;
  if (cooldown_ > 0) return;
  const auto target = findNearestEnemy(targets);
  if (!target) return;
  cooldown_ = currentInterval();
  fireAt(*target, deployed.shots, beat);
}

std::shared_ptr<core::CombatTarget> Pistol::findNearestEnemy(const TargetList& targets) const {
  std::shared_ptr<core::CombatTarget> best;
  int bestPriority = -1;
  double bestD2 = 0;
  const double range2 = range * range;
  for (const auto& t : targets) {
    if (!t || t->dead) continue;
    const double dx = t->x - player_.position().x, dy = t->y - player_.position().y;
    const double d2 = dx * dx + dy * dy;
    if (d2 > range2) continue;
    const int priority = prioritizeThreats && (t->isBoss || t->isElite) ? 2 : t->isArenaObject ? 0 : 1;
    if (priority > bestPriority || (priority == bestPriority && d2 < bestD2)) {
      best = t;
      bestPriority = priority;
      bestD2 = d2;
    }
  }
  return best;
}

void Pistol::fireAt(const core::CombatTarget& target, ProjectileList& projectiles, audio::RhythmClock& beat) {
  core::events.emit<core::ev::WeaponFired>();
  const double base = std::atan2(target.y - player_.position().y, target.x - player_.position().x);
  for (int i = 0; i < projectileCount; ++i) {
    const double angle = base + (i - (projectileCount - 1) / 2.0) * spreadAngle;
    ProjectileOptions o;
    o.x = player_.position().x;
    o.y = player_.position().y;
    o.dirX = std::cos(angle);
    o.dirY = std::sin(angle);
    o.speed = projectileSpeed;
    o.damage = currentDamage();
    o.critChance = player_.critChance();
    o.lifetime = range / projectileSpeed;
    projectiles.push_back(std::make_shared<Projectile>(o, beat));
  }
}

}  // namespace weapons
