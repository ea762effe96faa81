#pragma once
// The floor's arena: a regular polygon centred on the origin. Every floor covers the same
// area, so the side count changes the shape and the reach but never the room to move.
#include <cmath>
#include <vector>

#include "core/Math.hpp"

namespace arena {

using Polygon = std::vector<core::Vec2>;

inline constexpr double ARENA_REFERENCE_RADIUS = 1750;
inline constexpr int ARENA_REFERENCE_SIDES = 6;
inline constexpr int ARENA_SHAPES[6] = {6, 4, 8, 3, 5, 12};
// (6 / 2) x 1750^2 x sin(2 pi / 6)
double arenaArea();

// Floor 0 (before the first floor) and below count as floor 1 wherever a floor shapes the world.
inline int clampFloor(int floor) { return floor < 1 ? 1 : floor; }

// Side count of a floor's arena.
int arenaSides(int floor);
// Circumradius of the regular polygon of `sides` sides that has the reference area.
double arenaRadius(int sides);
// The floor's polygon at the given circumradius; the first vertex straight above the centre,
// then clockwise on screen.
Polygon arenaPoints(int floor, double radius);
inline Polygon arenaPoints(int floor) { return arenaPoints(floor, arenaRadius(arenaSides(floor))); }

// Inside or on the boundary.
bool pointInPolygon(double x, double y, const Polygon& points);
// The boundary point nearest to (x, y); the centre for an empty list.
core::Vec2 closestPointOnArena(double x, double y, const Polygon& points);
// Unit normal of the side nearest to (x, y), pointing away from the origin; (0, 0) for an
// empty list.
core::Vec2 arenaSurfaceNormal(double x, double y, const Polygon& points);

// Margin kept between the player's centre and the arena's circumradius, beyond its body.
inline constexpr double PLAYER_WALL_MARGIN = 3;

// The polygon the player's centre must stay in: the arena pulled in by the player's body and
// the wall margin.
Polygon playerBoundary(int floor, double playerRadius);

// Holds a player (anything with x, y, radius and dashTimer) inside `boundary`, its
// playerBoundary. A player put back on the wall stops its dash there. Returns true when the
// player was moved.
template <class Player>
bool keepPlayerInArena(Player* player, const Polygon& boundary) {
  if (!player) return false;
  if (pointInPolygon(player->x, player->y, boundary)) return false;
  const core::Vec2 p = closestPointOnArena(player->x, player->y, boundary);
  player->x = p.x;
  player->y = p.y;
  if (player->dashTimer > 0) player->dashTimer = 0;
  return true;
}

}  // namespace arena
