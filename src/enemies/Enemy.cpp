#include "core/Math.hpp"
#include "enemies/Enemy.hpp"

#include <cmath>

#include "enemies/PlayerTarget.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"

namespace enemies {

namespace {
}

Enemy::Enemy(const EnemyOptions& o)
    : color(o.color), kind(o.kind), speed(o.speed), contactDamage(o.contactDamage), xpValue(o.xpValue) {
  x = o.x;
  y = o.y;
  radius = o.radius;
  hp = o.hp;
  maxHp = o.hp;
  isElite = o.isElite;
  fireInterval = isElite ? 1.8 : 2.6;
  // A daily run replays this stream: five draws, always in this order.
  const double rFire = core::random();
  fireTimer = 1 + rFire * 1.5;
  const double rSpin = core::random();
  spin = rSpin * core::TAU;
  const double rSeed = core::random();
  seedDropTimer = 0.8 + rSeed * 1.2;
  const double rSniper = core::random();
  sniperCooldown = 1.2 + rSniper * 1.5;
  const double rSummon = core::random();
  summonTimer = 3.5 + rSummon * 1.4;
}

void Enemy::update(double dt, PlayerTarget& player, EnemyProjectileList* shots, double speedMult,
                   EnemyList* allEnemies) {
  // Killed earlier this frame: it waits for the removal step without acting.
  if (dead) return;

  if (hitFlash > 0) hitFlash -= dt;
  if (summonFlash > 0) summonFlash -= dt;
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
  const double ux = canMove ? dx / d : 0, uy = canMove ? dy / d : 0;
  auto approach = [&](double k) {
    if (!canMove) return;
    x += ux * v * k * dt;
    y += uy * v * k * dt;
  };
  auto retreat = [&](double k) { approach(-k); };
  auto circle = [&](double k, double side) {
    if (!canMove) return;
    x += -uy * v * k * side * dt;
    y += ux * v * k * side * dt;
  };

  if (kind == "spitter") {
    if (d > preferredRange) approach(1);
    fireTimer -= dt;
    if (fireTimer <= 0 && d < 420) {
      fireTimer = fireInterval;
      spit(dx, dy, shots);
    }
  } else if (kind == "bomber") {
    if (arming) {
      armTimer -= dt;
      if (armTimer <= 0) explode(player);
    } else if (d < 60) {
      arming = true;
    } else {
      approach(1);
    }
  } else if (kind == "relay") {
    if (d > 275) approach(0.88);
    else if (d < 175) retreat(0.65);
    else circle(0.38, std::sin(1.7 * spin) > 0 ? 1 : -1);
  } else if (kind == "guardian" || kind == "summoner") {
    const double desired = kind == "guardian" ? 195 : 280;
    if (d > desired + 45) approach(0.78);
    else if (d < desired - 50) retreat(0.5);
  } else if (kind == "seeder") {
    const double side = std::sin(2.1 * spin) > 0 ? 1 : -1;
    if (d > 170) approach(0.78);
    circle(0.46, side);
  } else if (kind == "sniper") {
    stepSniper(dt, dx, dy, d, v, shots);
  } else {
    approach(1);
  }
}

void Enemy::spit(double dx, double dy, EnemyProjectileList* shots) {
  if (!shots) return;
  const int n = isElite ? 3 : 1;
  const double base = std::atan2(dy, dx);
  for (int i = 0; i < n; ++i) {
    const double a = base + (i - (n - 1) / 2.0) * 0.28;
    EnemyProjectileOptions o;
    o.x = x;
    o.y = y;
    o.dirX = std::cos(a);
    o.dirY = std::sin(a);
    o.speed = 150;
    o.damage = 8;
    o.lifetime = 3.2;
    shots->push_back(std::make_shared<EnemyProjectile>(o));
  }
}

void Enemy::stepSniper(double dt, double dx, double dy, double d, double v, EnemyProjectileList* shots) {
  if (sniperAimTimer > 0) {
    sniperAimTimer -= dt;
    if (sniperAimTimer <= 0) {
      if (shots) {
        EnemyProjectileOptions o;
        o.x = x + std::cos(sniperAngle) * radius;
        o.y = y + std::sin(sniperAngle) * radius;
        o.dirX = std::cos(sniperAngle);
        o.dirY = std::sin(sniperAngle);
        o.speed = 520;
        o.damage = 12;
        o.lifetime = 3.5;
        shots->push_back(std::make_shared<EnemyProjectile>(o));
      }
      const double r = core::random();
      sniperCooldown = 2.6 + r * 0.7;
    }
    return;
  }
  sniperCooldown -= dt;
  if (sniperCooldown <= 0 && d > 1 && d < 680) {
    sniperAimTimer = 0.85;
    sniperAngle = std::atan2(dy, dx);
    return;
  }
  if (d <= 1) return;
  const double k = d > 480 ? 1 : d < 360 ? -1 : 0;
  x += dx / d * v * k * dt;
  y += dy / d * v * k * dt;
}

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
  const double d = std::hypot(dx, dy);
  const double minDist = radius + other.radius;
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
  const double reach = explodeRadius + player.radius();
  if (dx * dx + dy * dy < reach * reach) player.applyIncomingDamage(explodeDamage);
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
  core::events.emit(core::ev::EnemyHit{x, y, amount, meta ? meta->source : std::string("generic"), isElite, isBoss});
  // A listener of the hit may already have finished this enemy off.
  if (dead || hp > 0) return false;
  dead = true;
  emitDeath();
  return true;
}

void Enemy::emitDeath() { core::events.emit(core::ev::EnemyDied{weak_from_this().lock()}); }

}  // namespace enemies
