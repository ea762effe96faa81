#pragma once
// What the enemies, their shots, their rules and the experience crystals need of the player.
// The run's player is reached through this view so that these systems never depend on the
// player's own class; the game object hands them a small adapter over its player.
namespace enemies {

class Enemy;

class PlayerTarget {
 public:
  virtual ~PlayerTarget() = default;

  virtual double x() const = 0;
  virtual double y() const = 0;
  virtual double radius() const = 0;
  virtual double hp() const = 0;
  virtual double maxHp() const = 0;

  // Outside damage under armour and the invulnerability window; true when the hit landed.
  virtual bool applyIncomingDamage(double amount) = 0;
  // One overlapping enemy in the contact pass (the player turns its contact damage into a hit).
  virtual void touchedByEnemy(Enemy& enemy) = 0;

  // Factor on the player's next walking step; reset and lowered by the ground pools.
  virtual double groundSlowFactor() const = 0;
  virtual void setGroundSlowFactor(double factor) = 0;
};

}  // namespace enemies
