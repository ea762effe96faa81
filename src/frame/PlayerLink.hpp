/*
 * Forwards PlayerTarget calls to one PlayerController and caches nothing, so reads are current and
 * damage or slow changes reach the real player.
 */
#pragma once
// The run's player, seen through the small view that the enemies and crystals need.
#include "enemies/EnemyRules.hpp"
#include "enemies/PlayerTarget.hpp"
#include "player/PlayerController.hpp"

namespace frame {

class PlayerLink final : public enemies::PlayerTarget {
 public:
  explicit PlayerLink(player::PlayerController& p) : p_(p) {}
  double x() const override { return p_.x; }
  double y() const override { return p_.y; }
  double radius() const override { return p_.radius; }
  double hp() const override { return p_.health.hp; }
  double maxHp() const override { return p_.health.maxHp; }
  bool applyIncomingDamage(double amount) override { return p_.applyIncomingDamage(amount); }
  // The enemy is reduced to its contact damage here; the player is handed only that result.
  void touchedByEnemy(enemies::Enemy& e) override { p_.touchedFor(enemies::contactDamageOf(e)); }
  double groundSlowFactor() const override { return p_.groundSlowFactor; }
  void setGroundSlowFactor(double f) override { p_.groundSlowFactor = f; }

 private:
  // Not owned, so the player must outlive this link; Run declares player before playerLink for
  // that.
  player::PlayerController& p_;
};

}  // namespace frame
