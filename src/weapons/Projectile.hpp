#pragma once
// One pistol bullet: straight flight on the real frame time, one hit at most.
#include <memory>

#include "weapons/Weapon.hpp"

namespace weapons {

class TargetGrid;

struct ProjectileOptions {
  double x = 0, y = 0;
  double dirX = 1, dirY = 0;  // unit flight direction
  double speed = 0;           // px/s
  double damage = 0;          // before the beat multiplier and the critical factor
  double lifetime = 0;        // s
  double critChance = 0;      // 0 to 1
};

class Projectile {
 public:
  static constexpr double RADIUS = 4;
  static constexpr double TRAIL_LENGTH = 14;

  // The beat clock prices the hit when the bullet lands.
  Projectile(const ProjectileOptions& o, audio::RhythmClock& beat)
      : x(o.x),
        y(o.y),
        dirX(o.dirX),
        dirY(o.dirY),
        speed(o.speed),
        damage(o.damage),
        critChance(o.critChance),
        lifetime(o.lifetime),
        beat_(beat) {}

  void update(double dt);
  // Strikes the first live target in list order that overlaps the bullet where it is now;
  // returns it, or none.
  std::shared_ptr<core::CombatTarget> checkHit(const TargetList& targets);
  // The same, looking only at the targets that the grid of that list finds around the bullet.
  std::shared_ptr<core::CombatTarget> checkHit(TargetGrid& grid);
  void draw(platform::Canvas2D& ctx) const;

  double x, y;
  double dirX, dirY;
  double speed;
  double damage;
  double critChance;
  double lifetime;
  double radius = RADIUS;
  bool dead = false;

 private:
  bool touches(const core::CombatTarget& t) const;
  std::shared_ptr<core::CombatTarget> strike(const std::shared_ptr<core::CombatTarget>& t);

  // with its shadow, where the canvas has no sprites
  void drawPlain(platform::Canvas2D& ctx) const;

  audio::RhythmClock& beat_;
};

}  // namespace weapons
