#include "objectives/EscortObjective.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "platform/GlowSprites.hpp"

namespace objectives {

int EscortObjective::waypointCount(int floor) { return std::max(3, 3 + (floor - 1) / 15); }

double EscortObjective::distanceBetween(core::Vec2 a, core::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

EscortObjective::EscortObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor), pointCount(waypointCount(floor)) {
  intro = i18n::t("objective.escort.intro", {}, "Escortez le survivant");
  // Every waypoint is measured from where the player starts the floor.
  PointRequest request;
  request.margin = 90;
  request.minPlayerDistance = 420;
  request.minPointDistance = 520;
  request.maxPlayerDistance = 1450;
  for (int i = 0; i < pointCount; ++i) {
    const core::Vec2 at = randomObjectivePointInArena(context, request);
    request.existing.push_back(at);
    waypoints.push_back(at);
  }
  spawnEscort();
}

core::Vec2 EscortObjective::extraction() const { return waypoints[std::min(currentPoint, pointCount - 1)]; }

void EscortObjective::spawnEscort() {
  const core::Vec2 player = playerPosition(context);
  escort = Survivor{};
  escort.x = player.x;
  escort.y = player.y - 40;
  segmentStart = {escort.x, escort.y};
  segmentDistance = std::max(1.0, distanceBetween(segmentStart, extraction()));
  distanceLeft = distanceBetween(segmentStart, extraction());
}

void EscortObjective::update(double dt) {
  if (completed) return;
  const core::Vec2 target = extraction();
  const double dx = target.x - escort.x;
  const double dy = target.y - escort.y;
  const double length = std::hypot(dx, dy);
  const double dist = length == 0 ? 1 : length;

  if (dist < REACH_DISTANCE) {
    ++currentPoint;
    if (currentPoint >= pointCount) {
      completed = true;
      distanceLeft = 0;
      return;
    }
    segmentStart = {escort.x, escort.y};
    segmentDistance = std::max(1.0, distanceBetween(segmentStart, extraction()));
    distanceLeft = distanceBetween(segmentStart, extraction());
    escort.hp = std::min(escort.maxHp, escort.hp + CHECKPOINT_HEAL);
    context.toast(i18n::t("toast.escortCheckpoint", {{"current", currentPoint}, {"total", pointCount}},
                          "POINT {current}/{total} SÉCURISÉ"),
                  1800, "objective.escort");
    return;
  }

  escort.x += dx / dist * escort.speed * dt;
  escort.y += dy / dist * escort.speed * dt;
  distanceLeft = distanceBetween({escort.x, escort.y}, target);

  hitCooldown -= dt;
  if (hitCooldown > 0) return;
  hitByEnemies();
}

void EscortObjective::hitByEnemies() {
  for (const auto& enemy : context.enemies()) {
    if (!enemy || enemy->dead || enemy->isAlly) continue;
    const double reach = enemy->radius + escort.radius;
    if (distanceSquared({enemy->x, enemy->y}, {escort.x, escort.y}) >= reach * reach) continue;
    hitCooldown = HIT_COOLDOWN;
    escort.hp -= HIT_DAMAGE;
    if (escort.hp <= 0) {
      context.toast(i18n::t("toast.escortLost", {}, "💀 Escorte perdue — nouvelle tentative"), 2200, "objective.escort");
      spawnEscort();
    }
    return;  // one hit per frame
  }
}

void EscortObjective::draw(platform::Canvas2D& ctx) {
  ctx.save();
  // The route still ahead.
  ctx.setLineDash({10, 10});
  ctx.setStrokeStyle("rgba(79, 255, 184, 0.2)");
  ctx.setLineWidth(2);
  ctx.beginPath();
  ctx.moveTo(escort.x, escort.y);
  for (int i = currentPoint; i < pointCount; ++i) ctx.lineTo(waypoints[i].x, waypoints[i].y);
  ctx.stroke();
  ctx.setLineDash({});

  const double pulse = 6 + 4 * std::sin(context.animationClockMs() / 220);
  ctx.setFont("800 12px 'Segoe UI', system-ui, sans-serif");
  ctx.setTextAlign("center");
  ctx.setTextBaseline("middle");
  for (int i = 0; i < pointCount; ++i) {
    const bool reached = i < currentPoint;
    const bool current = i == currentPoint;
    const char* color = current ? "#4fffb8" : "#7ee0ff";
    ctx.setGlobalAlpha(reached ? 0.22 : current ? 0.9 : 0.38);
    ctx.setFillStyle(color);
    platform::drawGlowing(ctx, current ? 16 : 6, color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(color);
      c.setLineWidth(current ? 3 : 2);
      c.beginPath();
      c.arc(waypoints[i].x, waypoints[i].y, current ? 30 + pulse : 24, 0, core::TAU);
      c.stroke();
    });
    ctx.fillText(std::to_string(i + 1), waypoints[i].x, waypoints[i].y);
  }
  ctx.setGlobalAlpha(1);

  platform::drawGlowing(ctx, 12, "#4fffb8", [&](platform::Canvas2D& c) {
    c.setFillStyle("#4fffb8");
    c.beginPath();
    c.arc(escort.x, escort.y, escort.radius, 0, core::TAU);
    c.fill();
  });

  const double barTop = escort.y - escort.radius - 10;
  ctx.setFillStyle("rgba(0,0,0,0.5)");
  ctx.fillRect(escort.x - 15, barTop, 30, 4);
  ctx.setFillStyle("#4fffb8");
  ctx.fillRect(escort.x - 15, barTop, 30 * std::max(0.0, escort.hp / escort.maxHp), 4);
  ctx.restore();
}

void EscortObjective::drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) {
  if (completed) return;
  arrowIfOffscreen(ctx, camera, context.hudTopInset(), extraction(), "#4fffb8", std::to_string(currentPoint + 1));
}

ObjectiveStatus EscortObjective::hudStatus() {
  ObjectiveStatus status;
  const double s = std::clamp(1 - distanceLeft / segmentDistance, 0.0, 1.0);
  status.title = i18n::t("objective.escort.title", {}, "Escorter le survivant");
  status.detail = i18n::t("objective.escort.detail",
                          {{"current", std::min(currentPoint + 1, pointCount)},
                           {"total", pointCount},
                           {"distance", std::round(distanceLeft)}},
                          "Point {current}/{total} · {distance} px");
  status.progress = (currentPoint + s) / pointCount;
  return status;
}

std::unique_ptr<FloorObjective> makeEscortObjective(FloorContext& context, int floor) {
  return std::make_unique<EscortObjective>(context, floor);
}

void EscortObjective::describe(SceneWriter& out) const {
  const core::Vec2 next = extraction();
  out.record("survivor", {{"x", escort.x}, {"y", escort.y}, {"hp", escort.hp}});
  out.record("waypoint", {{"x", next.x}, {"y", next.y}});
  out.number("currentPoint", currentPoint);
}

}  // namespace objectives
