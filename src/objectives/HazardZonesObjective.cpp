#include "objectives/HazardZonesObjective.hpp"

#include <algorithm>
#include <cmath>

#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "objectives/TimedObjective.hpp"

namespace objectives {

HazardZonesObjective::HazardZonesObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor), duration(holdDurationFor(floor)) {
  intro = i18n::t("objective.hazard.intro", {}, "Survivez aux vagues de danger");
}

void HazardZonesObjective::spawnHazard() {
  const double u1 = core::random();
  spawnTimer = 1.6 + 0.8 * u1;
  const double u2 = core::random();
  const double angle = core::TAU * u2;
  const double u3 = core::random();
  const double distance = 80 + 280 * u3;
  const double u4 = core::random();
  const double radius = 60 + 30 * u4;
  const core::Vec2 at = objectivePointAroundPlayer(context, angle, distance, radius + 20);
  HazardZone zone;
  zone.x = at.x;
  zone.y = at.y;
  zone.radius = radius;
  zone.state = HazardState::TELEGRAPH;
  zone.timer = TELEGRAPH_TIME;
  hazards.push_back(zone);
}

void HazardZonesObjective::update(double dt) {
  if (completed) return;
  t += dt;
  if (t >= duration) {
    completed = true;
    return;
  }
  spawnTimer -= dt;
  if (spawnTimer <= 0) spawnHazard();

  const core::Vec2 player = playerPosition(context);
  for (HazardZone& zone : hazards) {
    zone.timer -= dt;
    if (zone.state == HazardState::TELEGRAPH) {
      // Turning active is the whole frame: it strikes from the next one on.
      if (zone.timer <= 0) {
        zone.state = HazardState::ACTIVE;
        zone.timer = ACTIVE_TIME;
      }
    } else if (zone.state == HazardState::ACTIVE) {
      if (!zone.hit && distanceSquared(player, {zone.x, zone.y}) < zone.radius * zone.radius) {
        // Spent even when the invulnerability window absorbs it.
        zone.hit = true;
        if (context.player()) context.player()->applyIncomingDamage(STRIKE_DAMAGE);
      }
      if (zone.timer <= 0) zone.state = HazardState::DONE;
    }
  }
  hazards.erase(
      std::remove_if(hazards.begin(), hazards.end(), [](const HazardZone& z) { return z.state == HazardState::DONE; }),
      hazards.end());
}

void HazardZonesObjective::draw(platform::Canvas2D& ctx) {
  const bool brightPhase = long(std::floor(context.animationClockMs() / 100)) % 2 == 0;
  ctx.save();
  for (const HazardZone& zone : hazards) {
    if (zone.state == HazardState::TELEGRAPH) {
      ctx.setGlobalAlpha(1);
      ctx.setLineDash({10, 8});
      ctx.setLineWidth(3);
      ctx.setStrokeStyle(brightPhase ? "rgba(255, 90, 60, 0.7)" : "rgba(255, 90, 60, 0.3)");
      ctx.beginPath();
      ctx.arc(zone.x, zone.y, zone.radius, 0, core::TAU);
      ctx.stroke();
      ctx.setLineDash({});
    } else if (zone.state == HazardState::ACTIVE) {
      ctx.setGlobalAlpha(std::max(0.0, zone.timer / ACTIVE_TIME));
      ctx.setFillStyle("rgba(255, 60, 40, 0.4)");
      ctx.beginPath();
      ctx.arc(zone.x, zone.y, zone.radius, 0, core::TAU);
      ctx.fill();
    }
  }
  ctx.restore();
}

ObjectiveStatus HazardZonesObjective::hudStatus() {
  return holdStatus("objective.hazard.title", "Survivre aux vagues", duration - t, t / duration);
}

std::unique_ptr<FloorObjective> makeHazardZonesObjective(FloorContext& context, int floor) {
  return std::make_unique<HazardZonesObjective>(context, floor);
}

}  // namespace objectives
