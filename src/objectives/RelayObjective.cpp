#include "objectives/RelayObjective.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "platform/GlowSprites.hpp"

namespace objectives {

RelayObjective::RelayObjective(FloorContext& context, int floor) : FloorObjective(context, floor) {
  intro = i18n::t("objective.relay.intro", {}, "Synchronisez les relais de la tour");
  const int count = floor >= 10 ? 4 : 3;
  PointRequest request;
  request.margin = RADIUS + 48;
  request.minPlayerDistance = 480;
  request.minPointDistance = 360;
  request.maxPlayerDistance = 920;
  for (int i = 0; i < count; ++i) {
    const core::Vec2 at = randomObjectivePointInArena(context, request);
    request.existing.push_back(at);
    Relay relay;
    relay.x = at.x;
    relay.y = at.y;
    const double u = core::random();
    relay.spin = core::TAU * u;
    relays.push_back(relay);
  }
}

Relay* RelayObjective::currentRelay() {
  if (currentIndex < 0 || currentIndex >= int(relays.size())) return nullptr;
  return &relays[currentIndex];
}

void RelayObjective::update(double dt) {
  if (completed) return;
  Relay* relay = currentRelay();
  if (!relay) return;
  relay->spin += 2.6 * dt;
  if (distanceSquared(playerPosition(context), {relay->x, relay->y}) <= RADIUS * RADIUS) {
    relay->progress = std::min(ACTIVATE_TIME, relay->progress + dt);
    if (relay->progress >= ACTIVATE_TIME) syncRelay(*relay);
  } else {
    relay->progress = std::max(0.0, relay->progress - DECAY_RATE * dt);
  }
}

void RelayObjective::syncRelay(Relay& relay) {
  relay.synced = true;
  ++currentIndex;
  context.burst({relay.x, relay.y}, 20, "#54f1c8", 220);
  context.shake(0.28);
  const int total = int(relays.size());
  if (currentIndex >= total) {
    completed = true;
    return;
  }
  context.toast(i18n::t("toast.relaySynced", {{"current", currentIndex}, {"total", total}},
                        "◈ RELAIS {current}/{total} SYNCHRONISÉ"),
                1800, "objective.relay");
  context.throwHorde();
}

void RelayObjective::draw(platform::Canvas2D& ctx) {
  for (int i = 0; i < int(relays.size()); ++i) {
    const Relay& relay = relays[i];
    const bool current = i == currentIndex;
    const char* color = current ? "#54f1c8" : "#4f83ff";
    ctx.save();
    ctx.translate(relay.x, relay.y);
    ctx.rotate(relay.spin);
    ctx.setGlobalAlpha(relay.synced ? 0.28 : current ? 1.0 : 0.5);
    platform::drawGlowing(ctx, current ? 20 : 8, color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(color);
      c.setLineWidth(current ? 4 : 2);
      c.strokeRect(-18, -18, 36, 36);
    });
    ctx.rotate(core::PI / 4);
    platform::drawGlowing(ctx, current ? 20 : 8, color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(color);
      c.setLineWidth(current ? 4 : 2);
      c.strokeRect(-10, -10, 20, 20);
    });
    ctx.restore();
    if (!current) continue;
    ctx.save();
    ctx.setStrokeStyle("rgba(84, 241, 200, 0.25)");
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.arc(relay.x, relay.y, RADIUS, 0, core::TAU);
    ctx.stroke();
    ctx.setStrokeStyle("#ffd866");
    ctx.setLineWidth(5);
    ctx.beginPath();
    ctx.arc(relay.x, relay.y, 78, -core::PI / 2, -core::PI / 2 + (relay.progress / ACTIVATE_TIME) * core::TAU);
    ctx.stroke();
    ctx.restore();
  }
}

void RelayObjective::drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) {
  const Relay* relay = currentRelay();
  if (relay)
    arrowIfOffscreen(ctx, camera, context.hudTopInset(), {relay->x, relay->y}, "#54f1c8",
                     std::to_string(currentIndex + 1));
}

ObjectiveStatus RelayObjective::hudStatus() {
  ObjectiveStatus status;
  const int total = int(relays.size());
  const Relay* relay = currentRelay();
  const double partial = relay ? relay->progress / ACTIVATE_TIME : 0;
  // Never "4/3" once the last relay is done.
  const int current = std::min(currentIndex + 1, total);
  status.title = i18n::t("objective.relay.title", {}, "Synchroniser les relais");
  status.detail =
      i18n::t("objective.relay.detail", {{"current", current}, {"total", total}}, "Relais {current}/{total}");
  status.progress = total > 0 ? (currentIndex + partial) / total : 1.0;
  return status;
}

std::unique_ptr<FloorObjective> makeRelayObjective(FloorContext& context, int floor) {
  return std::make_unique<RelayObjective>(context, floor);
}

}  // namespace objectives
