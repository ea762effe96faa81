#pragma once
// Hit points with a short invulnerability window after every landed hit.
#include <functional>

namespace player {

class Health {
 public:
  explicit Health(double maxHp, double invincibilityDuration = 0)
      : maxHp(maxHp), hp(maxHp), invincibilityDuration(invincibilityDuration) {}

  bool isDead() const { return hp <= 0; }
  bool isInvincible() const { return invincibleTimer > 0; }

  void update(double dt);
  // A hit from outside: refused (false, nothing reported) while dead or invincible. A landed
  // hit of any size, 0 included, opens the window and reports.
  bool takeDamage(double amount);
  // A continuous loss: ignores the window and reports no damage, only the death.
  void drain(double amount);
  // Never above the maximum; reports nothing (the callers refresh the HUD themselves).
  void heal(double amount);
  // A running window is never shortened.
  void grantInvincibility(double duration);

  // Upgrades, synergies and relics raise these directly; hp may hold fractions.
  double maxHp;
  double hp;
  double invincibilityDuration;
  double invincibleTimer = 0;

  std::function<void(double hp, double maxHp)> onDamaged;
  std::function<void()> onDeath;
};

}  // namespace player
