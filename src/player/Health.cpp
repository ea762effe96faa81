#include "player/Health.hpp"

#include <algorithm>

namespace player {

void Health::update(double dt) {
  if (invincibleTimer > 0) invincibleTimer -= dt;
}

bool Health::takeDamage(double amount) {
  if (isDead() || isInvincible()) return false;
  // A negative amount would be a heal past the maximum; a hit never gives hit points.
  hp = std::max(0.0, hp - std::max(0.0, amount));
  invincibleTimer = invincibilityDuration;
  if (onDamaged) onDamaged(hp, maxHp);
  if (hp <= 0 && onDeath) onDeath();
  return true;
}

void Health::drain(double amount) {
  if (isDead()) return;
  hp = std::max(0.0, hp - std::max(0.0, amount));
  if (hp <= 0 && onDeath) onDeath();
}

void Health::heal(double amount) {
  if (isDead()) return;
  // Hit points that already stand above a lowered maximum are not taken away by a heal.
  hp = std::max(hp, std::min(hp + std::max(0.0, amount), maxHp));
}

void Health::grantInvincibility(double duration) { invincibleTimer = std::max(invincibleTimer, duration); }

}  // namespace player
