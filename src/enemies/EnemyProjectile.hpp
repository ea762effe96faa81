#pragma once
// A straight enemy shot that only hurts the player. It flies through obstacles and out of
// the arena until its lifetime ends.
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas2D.hpp"
#include "platform/SpriteKey.hpp"

namespace enemies {

class PlayerTarget;
class ArenaView;

struct EnemyProjectileOptions {
  double x = 0;
  double y = 0;
  double dirX = 1;  // unit direction
  double dirY = 0;
  double speed = 0;
  double damage = 0;
  double lifetime = 0;
  std::string color = "#8aff2e";
  double radius = 6;
};

class EnemyProjectile {
 public:
  explicit EnemyProjectile(const EnemyProjectileOptions& options);
  virtual ~EnemyProjectile() = default;

  virtual void update(double dt);
  // Right after each update; only a shot that rebounds off the wall does anything.
  virtual void bounceInArena(const ArenaView&) {}
  virtual void checkPlayer(PlayerTarget& player);
  virtual void draw(platform::Canvas2D& ctx);

  double x, y, dirX, dirY, speed, damage, lifetime;
  std::string color;
  double radius;
  bool dead = false;
  // Drawing phase only. The floor gives a new shot its starting phase from the platform's
  // generator before its first step, so a seeded run never feels it.
  double pulse = 0;
  bool phased = false;

 private:
  // The numbers of `color` in the glow cache, kept from frame to frame: a shot keeps its colour.
  platform::GlowColours colourNumbers_;
};

using EnemyProjectileList = std::vector<std::shared_ptr<EnemyProjectile>>;

}  // namespace enemies
