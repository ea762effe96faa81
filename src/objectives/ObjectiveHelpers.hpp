#pragma once
// Shared by the objective kinds: time text, screen mapping, edge arrows and placement of
// objective points inside the arena. Placement draws from the run random source.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "arena/Arena.hpp"
#include "arena/Camera.hpp"
#include "core/Math.hpp"
#include "objectives/FloorContext.hpp"
#include "platform/Canvas2D.hpp"

namespace objectives {

inline constexpr double ON_SCREEN_MARGIN = 50;
inline constexpr double INDICATOR_MARGIN = 36;
inline constexpr double OBJECTIVE_POINT_MARGIN = 60;
inline constexpr int PLACEMENT_ATTEMPTS = 120;
inline constexpr int SWEEP_DIRECTIONS = 24;
inline constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();

// Whole minutes, a colon, two-digit seconds, of max(0, ceil(seconds)).
std::string fmt(double seconds);
core::Vec2 worldToScreen(core::Vec2 world, const arena::Camera& camera);
// Strictly inside the view inset by the margin, below the HUD's panels (topInset: the top of
// the view that they cover, in CSS pixels).
bool isOnScreen(core::Vec2 screen, const arena::Camera& camera, double topInset, double margin = ON_SCREEN_MARGIN);
// The arrow at the view's edge, its top edge below the HUD's panels.
void drawOffscreenIndicator(platform::Canvas2D& ctx, core::Vec2 screen, const arena::Camera& camera, double topInset,
                            std::string_view color, std::string_view label, double margin = INDICATOR_MARGIN);

// The arena's polygon (its own circumradius) and its circumradius.
arena::Polygon objectiveArenaPoints(const FloorContext& context);
double objectiveArenaRadius(const FloorContext& context);

core::Vec2 clampObjectivePoint(const FloorContext& context, core::Vec2 point, double margin = OBJECTIVE_POINT_MARGIN);
core::Vec2 objectivePointAroundPlayer(const FloorContext& context, double angle, double distance,
                                      double margin = OBJECTIVE_POINT_MARGIN);

struct PointRequest {
  double margin = OBJECTIVE_POINT_MARGIN;
  double minPlayerDistance = 500;
  double minPointDistance = 260;
  std::vector<core::Vec2> existing;
  double maxPlayerDistance = UNBOUNDED;
};
core::Vec2 randomObjectivePointInArena(const FloorContext& context, const PointRequest& request = {});

}  // namespace objectives
