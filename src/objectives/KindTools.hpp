#pragma once
// Small shared pieces of the objective kinds: the player's point, squared distances and arrows
// for a list of targets.
#include <string_view>

#include "arena/Camera.hpp"
#include "core/Math.hpp"
#include "objectives/FloorContext.hpp"
#include "objectives/ObjectiveHelpers.hpp"

namespace objectives {

inline core::Vec2 playerPosition(const FloorContext& context) {
  if (!context.player()) return {};
  return {context.player()->x(), context.player()->y()};
}

inline double distanceSquared(core::Vec2 a, core::Vec2 b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// An arrow at the screen's edge when the target is off screen.
inline void arrowIfOffscreen(platform::Canvas2D& ctx, const arena::Camera& camera, double topInset, core::Vec2 world,
                             std::string_view color, std::string_view label) {
  const core::Vec2 screen = worldToScreen(world, camera);
  if (!isOnScreen(screen, camera, topInset)) drawOffscreenIndicator(ctx, screen, camera, topInset, color, label);
}

}  // namespace objectives
