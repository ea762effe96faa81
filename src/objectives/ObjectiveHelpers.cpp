#include "objectives/ObjectiveHelpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/RunRandom.hpp"
#include "platform/GlowSprites.hpp"

namespace objectives {
namespace {

constexpr const char* LABEL_FONT = "bold 12px 'Segoe UI', system-ui, sans-serif";

// The arrow's triangle, pointing along +x from the origin.
void arrowPath(platform::Canvas2D& c) {
  c.beginPath();
  c.moveTo(10, 0);
  c.lineTo(-6, -6.5);
  c.lineTo(-6, 6.5);
  c.closePath();
}

core::Vec2 playerPoint(const FloorContext& context) {
  if (!context.player()) return {};
  return {context.player()->x(), context.player()->y()};
}

double squaredDistance(core::Vec2 a, core::Vec2 b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

double circumradius(const arena::Polygon& points) {
  double r = 0;
  for (const core::Vec2& p : points) r = std::max(r, std::hypot(p.x, p.y));
  return r;
}

}  // namespace

std::string fmt(double seconds) {
  // NaN reads as 0; a huge time is capped so that the conversion stays defined.
  const double c = std::ceil(seconds);
  const long s = c > 0 ? long(std::min(c, 1e9)) : 0L;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

core::Vec2 worldToScreen(core::Vec2 world, const arena::Camera& camera) {
  return {world.x - camera.x + camera.width / 2, world.y - camera.y + camera.height / 2};
}

bool isOnScreen(core::Vec2 screen, const arena::Camera& camera, double topInset, double margin) {
  // A target under the HUD's panels is not seen: it gets its arrow, drawn below them.
  return screen.x > margin && screen.x < camera.width - margin && screen.y > topInset + margin &&
         screen.y < camera.height - margin;
}

void drawOffscreenIndicator(platform::Canvas2D& ctx, core::Vec2 screen, const arena::Camera& camera, double topInset,
                            std::string_view color, std::string_view label, double margin) {
  const double cx = camera.width / 2;
  const double cy = camera.height / 2;
  const double dx = screen.x - cx;
  const double dy = screen.y - cy;
  const double angle = std::atan2(dy, dx);
  const double kx = dx != 0 ? ((dx > 0 ? camera.width - margin : margin) - cx) / dx : UNBOUNDED;
  // The top edge lies below the HUD's panels, so an arrow towards a target above is never
  // drawn under them (kept under the centre on a window that the panels nearly fill).
  const double top = std::min(topInset + margin, cy);
  const double ky = dy != 0 ? ((dy > 0 ? camera.height - margin : top) - cy) / dy : UNBOUNDED;
  // A target at the very centre has no direction: the arrow then stays at the centre.
  const double k = std::isfinite(std::min(std::abs(kx), std::abs(ky))) ? std::min(std::abs(kx), std::abs(ky)) : 0;
  const double ax = cx + dx * k;
  const double ay = cy + dy * k;

  // The arrow and its label with their glows from sprites where there are some: a blur on the
  // page's canvas costs far more than a copy. Each is painted at the arrow's alpha, so that the
  // copy lays the same picture; the arrow unturned, copied turned.
  auto glowing = [&](platform::Canvas2D& c) {
    c.setGlobalAlpha(0.9);
    c.setShadowColor(color);
    c.setShadowBlur(10);
    c.setFillStyle(color);
  };
  auto tag = [&](platform::Canvas2D& c, double x, double y) {
    c.setFont(LABEL_FONT);
    c.setTextAlign("center");
    c.setTextBaseline("middle");
    c.fillText(label, x, y);
  };
  const platform::SpriteKey arrow{
      .family = platform::SpriteFamily::ObjectiveArrow, .size = 10, .blur = 10, .colorA = color};
  // Without sprites both go in one saved state, the label in the arrow's styles: the arrow's
  // plain paint opens it and the label's closes it.
  platform::glowFigure(
      ctx, {arrow, 10, 7, ax, ay, angle},
      [&](platform::Canvas2D& c) {
        glowing(c);
        arrowPath(c);
        c.fill();
      },
      [&](platform::Canvas2D& c) {
        c.save();
        c.setShadowColor(color);
        c.setShadowBlur(10);
        c.translate(ax, ay);
        c.rotate(angle);
        c.setFillStyle(color);
        c.setGlobalAlpha(0.9);
        arrowPath(c);
        c.fill();
        c.rotate(-angle);
      });
  // the label is the key's second colour
  const platform::SpriteKey tagKey{
      .family = platform::SpriteFamily::ObjectiveArrowLabel, .size = 0, .blur = 10, .colorA = color, .colorB = label};
  platform::glowFigure(
      ctx,
      {tagKey, 8 + 8 * static_cast<double>(label.size()), 10, ax - std::cos(angle) * 20, ay - std::sin(angle) * 20},
      [&](platform::Canvas2D& c) {
        glowing(c);
        tag(c, 0, 0);
      },
      [&](platform::Canvas2D& c) {
        tag(c, -std::cos(angle) * 20, -std::sin(angle) * 20);
        c.restore();
      });
}

arena::Polygon objectiveArenaPoints(const FloorContext& context) {
  return arena::arenaPoints(context.plan().floor, context.plan().radius);
}

double objectiveArenaRadius(const FloorContext& context) { return circumradius(objectiveArenaPoints(context)); }

core::Vec2 clampObjectivePoint(const FloorContext& context, core::Vec2 point, double margin) {
  const double r = std::max(0.0, objectiveArenaRadius(context) - margin);
  const arena::Polygon allowed = arena::arenaPoints(context.plan().floor, r);
  if (arena::pointInPolygon(point.x, point.y, allowed)) return point;
  return arena::closestPointOnArena(point.x, point.y, allowed);
}

core::Vec2 objectivePointAroundPlayer(const FloorContext& context, double angle, double distance, double margin) {
  const core::Vec2 p = playerPoint(context);
  return clampObjectivePoint(context, {p.x + std::cos(angle) * distance, p.y + std::sin(angle) * distance}, margin);
}

core::Vec2 randomObjectivePointInArena(const FloorContext& context, const PointRequest& request) {
  const double rMax = std::max(0.0, objectiveArenaRadius(context) - request.margin);
  const arena::Polygon allowed = arena::arenaPoints(context.plan().floor, rMax);
  const core::Vec2 player = playerPoint(context);
  const double minPlayer2 = request.minPlayerDistance * request.minPlayerDistance;
  const double maxPlayer2 = request.maxPlayerDistance * request.maxPlayerDistance;
  const double minPoint2 = request.minPointDistance * request.minPointDistance;

  for (int attempt = 0; attempt < PLACEMENT_ATTEMPTS; ++attempt) {
    const double u1 = core::random();
    const double u2 = core::random();
    const double angle = u1 * core::TAU;
    const double radius = std::sqrt(u2) * rMax;
    const core::Vec2 point{std::cos(angle) * radius, std::sin(angle) * radius};
    if (!arena::pointInPolygon(point.x, point.y, allowed)) continue;
    const double d2 = squaredDistance(point, player);
    if (d2 < minPlayer2 || d2 > maxPlayer2) continue;
    const bool crowded = std::any_of(request.existing.begin(), request.existing.end(),
                                     [&](core::Vec2 e) { return squaredDistance(point, e) < minPoint2; });
    if (crowded) continue;
    return point;
  }

  if (std::isfinite(request.maxPlayerDistance)) {
    const double u = core::random();
    const double start = u * core::TAU;
    const double distance = (request.minPlayerDistance + request.maxPlayerDistance) / 2;
    for (int i = 0; i < SWEEP_DIRECTIONS; ++i) {
      const double angle = start + (double(i) / SWEEP_DIRECTIONS) * core::TAU;
      const core::Vec2 point = objectivePointAroundPlayer(context, angle, distance, request.margin);
      const double d = std::sqrt(squaredDistance(point, player));
      if (d >= request.minPlayerDistance && d <= request.maxPlayerDistance) return point;
    }
  }

  // Nothing fits, or the sweep found nothing either: an unchecked point near the player,
  // still inside the arena.
  const double u = core::random();
  const double angle = u * core::TAU;
  return objectivePointAroundPlayer(context, angle, request.minPlayerDistance, request.margin);
}

}  // namespace objectives
