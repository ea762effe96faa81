#pragma once
// A plain player for the enemy and experience tests: records every hit and keeps a simple
// 0.8 s invulnerability window after a landed hit, as the real player does.
#include <vector>

#include "enemies/Enemy.hpp"
#include "enemies/EnemyRules.hpp"
#include "enemies/PlayerTarget.hpp"

namespace testing_support {

class TestPlayer : public enemies::PlayerTarget {
 public:
  double px = 0, py = 0, r = 14;
  double health = 100, healthMax = 100;
  double slow = 1;
  double invulnerable = 0;     // seconds left; the tests advance it by hand
  std::vector<double> hits;    // every amount offered
  std::vector<double> landed;  // amounts that got through
  int touches = 0;

  double x() const override { return px; }
  double y() const override { return py; }
  double radius() const override { return r; }
  double hp() const override { return health; }
  double maxHp() const override { return healthMax; }
  bool applyIncomingDamage(double amount) override {
    hits.push_back(amount);
    if (invulnerable > 0) return false;
    landed.push_back(amount);
    health -= amount;
    invulnerable = 0.8;
    return true;
  }
  void touchedByEnemy(enemies::Enemy& enemy) override {
    ++touches;
    applyIncomingDamage(enemies::contactDamageOf(enemy));
  }
  double groundSlowFactor() const override { return slow; }
  void setGroundSlowFactor(double f) override { slow = f; }
};

}  // namespace testing_support
