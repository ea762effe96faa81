#pragma once
// The floor's furniture: solid polygonal obstacles that block movement, and destructible
// supply caches that block it too until the player's weapons break them.
#include <cmath>
#include <memory>
#include <vector>

#include "core/CombatTarget.hpp"
#include "platform/Canvas2D.hpp"

namespace arena {

struct FloorTheme;

struct ArenaObjectOptions {
  double x = 0;
  double y = 0;
  double radius = 0;
  int sides = 6;
  double rotation = 0;
  bool destructible = false;
  double hp = 0;
};

// Side counts an obstacle may take; a cache always has six.
inline constexpr int SHAPES[] = {3, 4, 5, 6, 8};

class ArenaObject : public core::CombatTarget {
 public:
  explicit ArenaObject(const ArenaObjectOptions& options);

  // Only a live cache takes damage; true for the hit that breaks it.
  bool takeDamage(double amount, const core::DamageMeta* meta = nullptr) override;
  // World time.
  void update(double dt);
  void draw(platform::Canvas2D& ctx, const FloorTheme& theme) const;

  double collisionRadius;
  int sides;
  double rotation;
  bool destructible;
  double hitFlash = 0;
};

using ArenaObjectList = std::vector<std::shared_ptr<ArenaObject>>;

// The floor's obstacles, then its caches, placed with the run random source so that a seeded
// run furnishes its floors identically. An entry with no clear place in 30 tries is left out.
ArenaObjectList generateArenaObjects(int floor, double arenaRadius);

// Moves a circle (anything with x, y and radius) out of every live object, in one pass.
template <class Entity>
void pushCircleOutOfObjects(Entity& entity, const ArenaObjectList& objects) {
  for (const auto& o : objects) {
    if (!o || o->dead) continue;
    const double dx = entity.x - o->x, dy = entity.y - o->y;
    const double d = std::hypot(dx, dy);
    const double minDistance = entity.radius + o->collisionRadius;
    if (d >= minDistance) continue;
    const double ux = d > 0 ? dx / d : 1, uy = d > 0 ? dy / d : 0;
    entity.x = o->x + ux * minDistance;
    entity.y = o->y + uy * minDistance;
  }
}

}  // namespace arena
