#include "objectives/ZoneObjective.hpp"

#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"

namespace objectives {

double ZoneObjective::durationFor(int floor) { return 82 + std::min(3 * floor, 24); }

ZoneObjective::ZoneObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor),
      duration(durationFor(floor)),
      startRadius(context.camera().offscreenRadius(0)),
      center(playerPosition(context)) {
  intro = i18n::t("objective.zone.intro", {}, "Restez dans la zone");
  const double u = core::random();
  driftAngle = core::TAU * u;
  keepCenterInsideArena();
}

double ZoneObjective::radius() const { return startRadius + (endRadius - startRadius) * std::min(t / duration, 1.0); }

void ZoneObjective::keepCenterInsideArena() {
  const arena::Polygon points = objectiveArenaPoints(context);
  if (points.empty()) return;
  const double sides = double(points.size());
  const double circum = std::hypot(points[0].x, points[0].y);
  const double inradius = circum * std::cos(core::PI / sides);
  const double allowedIn = std::max(0.0, inradius - radius() - WALL_GAP);
  const double allowedCircum = allowedIn / std::cos(core::PI / sides);
  if (allowedCircum <= 0) {
    center = {0, 0};
    return;
  }
  const arena::Polygon allowed = arena::arenaPoints(context.plan().floor, allowedCircum);
  if (!arena::pointInPolygon(center.x, center.y, allowed))
    center = arena::closestPointOnArena(center.x, center.y, allowed);
}

bool ZoneObjective::playerOutside() const {
  const double r = radius();
  return distanceSquared(playerPosition(context), center) > r * r;
}

void ZoneObjective::update(double dt) {
  if (completed) return;
  t += dt;
  const double u = core::random();
  driftAngle += (u - 0.5) * 0.4 * dt;
  center.x += std::cos(driftAngle) * DRIFT_SPEED * dt;
  center.y += std::sin(driftAngle) * DRIFT_SPEED * dt;
  keepCenterInsideArena();

  const bool outside = playerOutside();
  const bool alive = context.player() && context.player()->hp() > 0;

  if (t >= duration) {
    // A player killed at the deadline (or before it) never wins the zone afterwards.
    if (!alive) return;
    if (outside) {
      if (!eliminationAnnounced) {
        eliminationAnnounced = true;
        context.toast(i18n::t("toast.outOfZone", {}, "☠️ HORS ZONE — ÉLIMINATION"), 2500, "objective.zone");
        core::events.emit(core::ev::ZoneEliminated{});
      }
      // Refused during the invulnerability window: tried again next frame, and a player who
      // gets back inside before it lands completes instead.
      context.player()->applyIncomingDamage(LETHAL_HIT);
    } else {
      completed = true;
    }
    return;
  }

  if (!warnedFinal && duration - t <= 5 && outside) {
    warnedFinal = true;
    context.toast(i18n::t("toast.returnToZone", {}, "⚠️ RENTREZ DANS LA ZONE !"), 2000, "ui.warning");
  }

  if (outside && alive) {
    context.drainPlayer(hpDrain * dt);
    uiTick -= dt;
    if (uiTick <= 0) {
      uiTick = REPORT_INTERVAL;
      core::events.emit(core::ev::PlayerDamaged{context.player()->hp(), context.player()->maxHp()});
    }
  }
}

void ZoneObjective::draw(platform::Canvas2D& ctx) {
  const double r = radius();
  const double fade = std::max(80.0, 0.25 * r);
  ctx.save();
  // Clear inside, dark fog outside.
  const platform::Gradient fog = ctx.createRadialGradient(center.x, center.y, r, center.x, center.y, r + fade);
  ctx.addColorStop(fog, 0, "rgba(6, 6, 12, 0)");
  ctx.addColorStop(fog, 1, "rgba(6, 6, 12, 0.87)");
  ctx.setFillStyle(fog);
  const double half = r + fade + 3000;
  ctx.fillRect(center.x - half, center.y - half, 2 * half, 2 * half);

  ctx.setLineWidth(5);
  if (playerOutside()) {
    const double alpha = 0.6 + 0.3 * std::sin(context.animationClockMs() / 120);
    ctx.setGlobalAlpha(alpha);
    ctx.setStrokeStyle("rgb(255, 80, 60)");
  } else {
    ctx.setStrokeStyle("rgba(126, 224, 255, 0.5)");
  }
  ctx.beginPath();
  ctx.arc(center.x, center.y, r, 0, core::TAU);
  ctx.stroke();
  ctx.restore();
}

ObjectiveStatus ZoneObjective::hudStatus() {
  ObjectiveStatus status;
  status.title = i18n::t("objective.zone.title", {}, "Rester dans la zone");
  status.detail = i18n::t("objective.zone.detail", {{"time", fmt(duration - t)}}, "{time} avant validation");
  status.progress = t / duration;
  return status;
}

std::unique_ptr<FloorObjective> makeZoneObjective(FloorContext& context, int floor) {
  return std::make_unique<ZoneObjective>(context, floor);
}

void ZoneObjective::describe(SceneWriter& out) const {
  out.record("zone", {{"x", center.x}, {"y", center.y}, {"r", radius()}});
  out.number("timeLeft", duration - t);
}

}  // namespace objectives
