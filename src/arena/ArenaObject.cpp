#include "arena/ArenaObject.hpp"

#include <algorithm>
#include <cmath>

#include "arena/FloorTheme.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "platform/GlowSprites.hpp"

namespace arena {

namespace {

double collisionShare(int sides) {
  if (sides == 3) return 0.68;
  if (sides == 4) return 0.78;
  return 0.9;
}

void polygonPath(platform::Canvas2D& ctx, int sides, double radius) {
  ctx.beginPath();
  ctx.regularPolygon(0, 0, radius, sides, 0);
}
}  // namespace

ArenaObject::ArenaObject(const ArenaObjectOptions& o)
    : collisionRadius(o.radius * collisionShare(o.sides)),
      sides(o.sides),
      rotation(o.rotation),
      destructible(o.destructible) {
  x = o.x;
  y = o.y;
  radius = o.radius;
  hp = o.hp;
  maxHp = o.hp;
  isArenaObject = true;
  immovable = true;
}

bool ArenaObject::takeDamage(double amount, const core::DamageMeta*) {
  if (!destructible || dead) return false;
  hp -= amount;
  hitFlash = 0.1;
  if (hp > 0) return false;
  dead = true;
  core::events.emit(core::ev::ArenaObjectDestroyed{x, y});
  return true;
}

void ArenaObject::update(double dt) {
  rotation += dt * (destructible ? 0.18 : 0.035);
  hitFlash = std::max(0.0, hitFlash - dt);
  tickVortexSlow(dt);
}

void ArenaObject::draw(platform::Canvas2D& ctx, const FloorTheme& theme) const {
  const std::string& line = destructible ? std::string("#7ee0ff") : theme.structureLine;
  const char* fill = hitFlash > 0 ? "#ffffff" : destructible ? "rgba(13, 47, 61, 0.94)" : "rgba(7, 12, 20, 0.96)";
  ctx.save();
  ctx.translate(x, y);
  ctx.rotate(rotation);
  // everything casts the line's glow: with the frame's glow layer it goes there, drawn again at
  // its scale, where a blur costs a sixteenth
  platform::drawGlowing(ctx, destructible ? 20 : 10, line, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(line);
    c.setFillStyle(fill);
    c.setLineWidth(destructible ? 4 : 3);
    polygonPath(c, sides, radius);
    c.fill();
    c.stroke();

    c.setGlobalAlpha(0.55);
    c.setLineWidth(2);
    polygonPath(c, sides, radius * 0.55);
    c.stroke();
    c.setGlobalAlpha(1);

    if (destructible) {
      c.save();
      c.rotate(-rotation);  // the sign stays upright
      c.setFillStyle("#f2efe9");
      c.fillRect(-3, -13, 6, 26);
      c.fillRect(-13, -3, 26, 6);
      if (hp < maxHp) {
        c.setFillStyle("rgba(0, 0, 0, 0.65)");
        c.fillRect(-radius, radius + 8, 2 * radius, 4);
        c.setFillStyle("#7ee0ff");
        c.fillRect(-radius, radius + 8, 2 * radius * std::max(0.0, maxHp > 0 ? hp / maxHp : 0), 4);
      }
      c.restore();
    }
  });
  ctx.restore();
}

ArenaObjectList generateArenaObjects(int floor, double arenaRadius) {
  const int obstacleCount = std::min(6 + floor / 3, 12);
  const int cacheCount = floor >= 2 ? 2 : 1;
  ArenaObjectList placed;
  for (int entry = 0; entry < obstacleCount + cacheCount; ++entry) {
    const bool cache = entry >= obstacleCount;
    double radius = 30;
    if (!cache) {
      const double rSize = core::random();
      radius = 38 + 30 * rSize;
    }
    bool found = false;
    double px = 0, py = 0;
    for (int attempt = 0; attempt < 30 && !found; ++attempt) {
      const double r1 = core::random();
      const double r2 = core::random();
      const double angle = core::TAU * r1;
      const double distance = 300 + r2 * std::max(120.0, arenaRadius - 520);
      const double cx = std::cos(angle) * distance, cy = std::sin(angle) * distance;
      found = std::all_of(placed.begin(), placed.end(), [&](const std::shared_ptr<ArenaObject>& o) {
        const double dx = o->x - cx, dy = o->y - cy;
        const double gap = o->radius + radius + 110;
        return dx * dx + dy * dy > gap * gap;
      });
      if (found) px = cx, py = cy;
    }
    if (!found) continue;
    ArenaObjectOptions o;
    o.x = px;
    o.y = py;
    o.radius = radius;
    if (cache) {
      o.sides = 6;
    } else {
      const double rShape = core::random();
      o.sides = SHAPES[std::min(4, static_cast<int>(std::floor(5 * rShape)))];
    }
    const double rTurn = core::random();
    o.rotation = core::TAU * rTurn;
    o.destructible = cache;
    o.hp = cache ? 80 + 14.0 * floor : 0;
    placed.push_back(std::make_shared<ArenaObject>(o));
  }
  return placed;
}

}  // namespace arena
