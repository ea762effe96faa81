#pragma once
// The whole ground drawn in one go, back to front, and its bounds (shade and edge), for the
// ground's tests; the renderer lays the same parts apart (grids, still layer, edge).
#include "arena/Ground.hpp"

namespace arena::groundprobe {

inline void drawArenaBounds(const Ground& g, platform::Canvas2D& ctx, const GroundInput& in, double intensity = 0) {
  ctx.save();
  g.drawOuterShade(ctx, in);
  g.drawArenaEdge(ctx, in, intensity);
  ctx.restore();
}

inline void drawGround(const Ground& g, platform::Canvas2D& ctx, const GroundInput& in) {
  const double boost = in.impact;
  g.drawGridLayer(ctx, in, 240, 0.5, &FloorTheme::gridFar, 0.0015, 0.09, 0.7 * boost);
  g.drawGridLayer(ctx, in, 120, 1, &FloorTheme::gridNear, 0.003, 0.15, boost);
  g.drawFloorPattern(ctx, in, boost);
  g.drawSceneryProps(ctx, in, boost);
  g.drawDebris(ctx, in);
  drawArenaBounds(g, ctx, in, boost);
}

}  // namespace arena::groundprobe
