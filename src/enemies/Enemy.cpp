#include "enemies/Enemy.hpp"

#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "core/SpatialGrid.hpp"
#include "enemies/EnemyKinds.hpp"
#include "enemies/PlayerTarget.hpp"

namespace enemies {

Enemy::Enemy(const EnemyOptions& o)
    : color(o.color), kind(o.kind), speed(o.speed), contactDamage(o.contactDamage), xpValue(o.xpValue) {
  x = o.x;
  y = o.y;
  radius = o.radius;
  hp = o.hp;
  maxHp = o.hp;
  isElite = o.isElite;
  spitter.fireInterval = isElite ? 1.8 : 2.6;
  // A daily run replays this stream: five draws, always in this order.
  const double rFire = core::random();
  spitter.fireTimer = 1 + rFire * 1.5;
  const double rSpin = core::random();
  spin = rSpin * core::TAU;
  const double rSeed = core::random();
  seeder.dropTimer = 0.8 + rSeed * 1.2;
  const double rSniper = core::random();
  sniper.cooldown = 1.2 + rSniper * 1.5;
  const double rSummon = core::random();
  summoner.timer = 3.5 + rSummon * 1.4;
}

void Enemy::update(double dt, PlayerTarget& player, EnemyProjectileList* shots, double speedMult,
                   EnemyList* allEnemies) {
  // Killed earlier this frame: it waits for the removal step without acting.
  if (dead) return;

  if (hitFlash > 0) hitFlash -= dt;
  if (summoner.flash > 0) summoner.flash -= dt;
  if (vortexSlowTimer > 0) vortexSlowTimer -= dt;
  else vortexSlowFactor = 1;
  spin += 1.2 * dt;

  if (isAlly) {
    updateAlly(dt, allEnemies);
    return;
  }

  const double v = speed * speedMult * vortexSlowFactor * campSpeedMult * (relayBuffed ? relaySpeedMult : 1);
  const double dx = player.x() - x, dy = player.y() - y;
  const double d = std::hypot(dx, dy);
  const bool canMove = d > 1;
  if (canMove) moveAngle = std::atan2(dy, dx);
  const Pursuit p{*this, player, shots, dt, v, dx, dy, d, canMove, canMove ? dx / d : 0, canMove ? dy / d : 0};
  kindRow(kind).step(*this, p);
}

void Pursuit::approach(double k) const {
  if (!canMove) return;
  self.x += ux * v * k * dt;
  self.y += uy * v * k * dt;
}

void Pursuit::circle(double k, double side) const {
  if (!canMove) return;
  self.x += -uy * v * k * side * dt;
  self.y += ux * v * k * side * dt;
}

namespace {

void spit(Enemy& e, double dx, double dy, EnemyProjectileList* shots) {
  if (!shots) return;
  const int n = e.isElite ? 3 : 1;
  const double base = std::atan2(dy, dx);
  for (int i = 0; i < n; ++i) {
    const double a = base + (i - (n - 1) / 2.0) * 0.28;
    EnemyProjectileOptions o;
    o.x = e.x;
    o.y = e.y;
    o.dirX = std::cos(a);
    o.dirY = std::sin(a);
    o.speed = 150;
    o.damage = 8;
    o.lifetime = 3.2;
    shots->push_back(std::make_shared<EnemyProjectile>(o));
  }
}

// Guardians and summoners keep a band around the player and never circle.
void holdDistance(const Pursuit& p, double desired) {
  if (p.d > desired + 45) p.approach(0.78);
  else if (p.d < desired - 50) p.retreat(0.5);
}

}  // namespace

namespace kinds {

void stepChaser(Enemy&, const Pursuit& p) { p.approach(1); }

void stepStill(Enemy&, const Pursuit&) {}

void stepSpitter(Enemy& e, const Pursuit& p) {
  SpitterState& s = e.spitter;
  if (p.d > s.preferredRange) p.approach(1);
  s.fireTimer -= p.dt;
  if (s.fireTimer <= 0 && p.d < 420) {
    s.fireTimer = s.fireInterval;
    spit(e, p.dx, p.dy, p.shots);
  }
}

void stepBomber(Enemy& e, const Pursuit& p) {
  BomberState& b = e.bomber;
  if (b.arming) {
    b.armTimer -= p.dt;
    if (b.armTimer <= 0) e.explode(p.player);
  } else if (p.d < 60) {
    b.arming = true;
  } else {
    p.approach(1);
  }
}

void stepRelay(Enemy& e, const Pursuit& p) {
  if (p.d > 275) p.approach(0.88);
  else if (p.d < 175) p.retreat(0.65);
  else p.circle(0.38, std::sin(1.7 * e.spin) > 0 ? 1 : -1);
}

void stepGuardian(Enemy&, const Pursuit& p) { holdDistance(p, 195); }

void stepSummoner(Enemy&, const Pursuit& p) { holdDistance(p, 280); }

void stepSeeder(Enemy& e, const Pursuit& p) {
  const double side = std::sin(2.1 * e.spin) > 0 ? 1 : -1;
  if (p.d > 170) p.approach(0.78);
  p.circle(0.46, side);
}

void stepSniper(Enemy& e, const Pursuit& p) {
  SniperState& s = e.sniper;
  const double dt = p.dt, dx = p.dx, dy = p.dy, d = p.d, v = p.v;
  if (s.aimTimer > 0) {
    s.aimTimer -= dt;
    if (s.aimTimer <= 0) {
      if (p.shots) {
        EnemyProjectileOptions o;
        o.x = e.x + std::cos(s.angle) * e.radius;
        o.y = e.y + std::sin(s.angle) * e.radius;
        o.dirX = std::cos(s.angle);
        o.dirY = std::sin(s.angle);
        o.speed = 520;
        o.damage = 12;
        o.lifetime = 3.5;
        p.shots->push_back(std::make_shared<EnemyProjectile>(o));
      }
      const double r = core::random();
      s.cooldown = 2.6 + r * 0.7;
    }
    return;
  }
  s.cooldown -= dt;
  if (s.cooldown <= 0 && d > 1 && d < 680) {
    s.aimTimer = 0.85;
    s.angle = std::atan2(dy, dx);
    return;
  }
  if (d <= 1) return;
  const double k = d > 480 ? 1 : d < 360 ? -1 : 0;
  e.x += dx / d * v * k * dt;
  e.y += dy / d * v * k * dt;
}

}  // namespace kinds

void Enemy::updateAlly(double dt, EnemyList* allEnemies) {
  allyTimer -= dt;
  if (allyAttackCooldown > 0) allyAttackCooldown -= dt;
  if (allyTimer <= 0) {
    // The power's time is up: gone without a death, so no kill and no crystal.
    dead = true;
    return;
  }
  if (!allEnemies) return;
  std::shared_ptr<Enemy> target;
  double best = 0;
  for (const auto& e : *allEnemies) {
    if (!e || e.get() == this || e->isAlly || e->dead) continue;
    const double ddx = e->x - x, ddy = e->y - y;
    const double d2 = ddx * ddx + ddy * ddy;
    if (!target || d2 < best) {
      target = e;
      best = d2;
    }
  }
  if (!target) return;
  double d = std::sqrt(best);
  if (d == 0) d = 1;
  const double reach = radius + target->radius + 6;
  if (d > reach) {
    const double step = speed * 1.15 * dt;
    x += (target->x - x) / d * step;
    y += (target->y - y) / d * step;
  } else if (allyAttackCooldown <= 0) {
    allyAttackCooldown = 0.5;
    target->takeDamage(allyDamage, nullptr);
  }
}

void Enemy::separateFrom(Enemy& other) {
  const double dx = x - other.x, dy = y - other.y;
  const double minDist = radius + other.radius;
  // Most pairs are apart: leave them before taking the root. The margin keeps every pair
  // that the root's own test would let through.
  if (dx * dx + dy * dy > minDist * minDist * core::FAR_MARGIN) return;
  const double d = std::hypot(dx, dy);
  if (!(d > 0 && d < minDist)) return;
  const double overlap = minDist - d;
  const double ux = dx / d, uy = dy / d;
  double mine = 0.5, theirs = 0.5;
  if (isBoss && !other.isBoss) mine = 0, theirs = 1;
  else if (other.isBoss && !isBoss) mine = 1, theirs = 0;
  x += ux * overlap * mine;
  y += uy * overlap * mine;
  other.x -= ux * overlap * theirs;
  other.y -= uy * overlap * theirs;
}

void Enemy::explode(PlayerTarget& player) {
  if (dead) return;
  core::events.emit(core::ev::BomberExploded{x, y});
  const double dx = player.x() - x, dy = player.y() - y;
  const double reach = bomber.explodeRadius + player.radius();
  if (dx * dx + dy * dy < reach * reach) player.applyIncomingDamage(bomber.explodeDamage);
  // Listeners of the player's hit run first; never announce the same death twice.
  if (dead) return;
  dead = true;
  emitDeath();
}

bool Enemy::takeDamage(double amount, const core::DamageMeta* meta) {
  if (dead) return false;
  amount *= 1 - guardianDamageReduction;
  hp -= amount;
  hitFlash = 0.08;
  core::events.emit(
      core::ev::EnemyHit{x, y, amount, meta ? meta->source : core::DamageSource::Generic, isElite, isBoss});
  // A listener of the hit may already have finished this enemy off.
  if (dead || hp > 0) return false;
  dead = true;
  emitDeath();
  return true;
}

core::ev::EnemyDied Enemy::deathNotice() const {
  core::ev::EnemyDied death;
  death.x = x;
  death.y = y;
  death.radius = radius;
  death.color = color;
  death.kind = kind;
  death.isElite = isElite;
  death.isBoss = isBoss;
  death.isAlly = isAlly;
  death.xpValue = xpValue;
  if (kind == EnemyKind::Demolisher)
    death.blast = core::ev::DeathBlast{demolisher.radius, demolisher.playerDamage, demolisher.enemyDamage};
  return death;
}

void Enemy::emitDeath() { core::events.emit(deathNotice()); }

}  // namespace enemies
