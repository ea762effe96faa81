#pragma once
// The floor under the fight, from hashes of grid cells: two parallax grids lit around the
// player, drawn every frame; the sector's pattern and props and the debris, drawn once into the
// renderer's still layer (again when lit by the music); and the arena's border.
#include <cmath>
#include <string>

#include "arena/Arena.hpp"
#include "arena/Camera.hpp"
#include "arena/FloorTheme.hpp"
#include "platform/Canvas2D.hpp"

namespace arena {

struct GroundInput {
  const Camera& camera;
  const FloorTheme& theme;
  int floor = 1;       // 1 when there is none
  double playerX = 0;  // the camera's position when there is no player
  double playerY = 0;
  double impact = 0;  // the music's sharp-attack level this frame, 0 to 1
};

class Ground {
 public:
  // Per-cell hash of the floor, in [0, 1).
  static double groundHash(double x, double y, int floor, int salt = 0);
  // The debris' own hash: no floor term, so the debris lie alike on every floor.
  static double debrisHash(double gx, double gy);

  // What stands still on a floor: the pattern, the props, the debris and the dark shade outside
  // the arena, the first two lit by `intensity`. At rest it is drawn once into a layer and laid
  // between the grids and the arena's edge.
  void drawStill(platform::Canvas2D& ctx, const GroundInput& in, double intensity = 0) const;
  // The music's boost in the steps the glows' blur moves by: eighths, close enough to look
  // continuous, few enough that a floor's sprites are soon all made. Below half a step the
  // ground is at rest.
  static double boostStep(double intensity) { return std::round(intensity * 8) / 8; }

  using ColorFn = std::string (FloorTheme::*)(double) const;
  void drawGridLayer(platform::Canvas2D& ctx, const GroundInput& in, double cell, double parallax, ColorFn color,
                     double baseAlpha, double maxAlpha, double intensity) const;
  void drawFloorPattern(platform::Canvas2D& ctx, const GroundInput& in, double intensity = 0) const;
  void drawSceneryProps(platform::Canvas2D& ctx, const GroundInput& in, double intensity = 0) const;
  void drawDebris(platform::Canvas2D& ctx, const GroundInput& in) const;
  // The arena's bounds in two parts: the shade outside the arena, and the edge (border, inner line,
  // rail, corner beacons, struts and side markers), which flashes with the music.
  void drawOuterShade(platform::Canvas2D& ctx, const GroundInput& in) const;
  void drawArenaEdge(platform::Canvas2D& ctx, const GroundInput& in, double intensity = 0) const;
  // Starts a new path along the vertex list and closes it.
  static void traceArenaPath(platform::Canvas2D& ctx, const Polygon& points);
};

}  // namespace arena
