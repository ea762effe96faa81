#include "objectives/RiftObjective.hpp"

#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"

namespace objectives {

int RiftObjective::riftCount(int floor) { return std::min(3 + (floor - 1) / 3, 5); }

RiftObjective::RiftObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor), showIndicators(floor <= 8) {
  intro = i18n::t("objective.rift.intro", {}, "Fermez les failles");
  const int count = riftCount(floor);
  for (int i = 0; i < count; ++i) {
    const double u1 = core::random();
    const double angle = (double(i) / count) * core::TAU + 0.8 * u1;
    const double u2 = core::random();
    const double distance = 500 + 350 * u2;
    const core::Vec2 at = objectivePointAroundPlayer(context, angle, distance, RADIUS + 80);
    Rift rift;
    rift.x = at.x;
    rift.y = at.y;
    const double u3 = core::random();
    rift.spawnTimer = 3 + 2 * u3;
    const double u4 = core::random();
    rift.spin = core::TAU * u4;
    rifts.push_back(rift);
  }
}

void RiftObjective::spawnWalkers(Rift& rift) {
  if (!context.spawner()) return;
  rift.spawnTimer = SPAWN_INTERVAL;
  // The floor clock alone: the spawner's own schedule adds the floor's offset, this does not.
  const double minutes = context.runTime() / 60;
  const int walkers = floor >= 6 ? 2 : 1;
  for (int n = 0; n < walkers; ++n) {
    const double u = core::random();
    const double a = core::TAU * u;
    context.addEnemy(context.spawner()->makeWalker(rift.x + std::cos(a) * 30, rift.y + std::sin(a) * 30, minutes));
  }
}

void RiftObjective::update(double dt) {
  if (completed) return;
  const core::Vec2 player = playerPosition(context);
  for (Rift& rift : rifts) {
    if (rift.closed) continue;
    rift.spin += 2 * dt;
    rift.spawnTimer -= dt;
    // The cap is asked once per rift, so two walkers may take the count one above it.
    if (rift.spawnTimer <= 0 && context.spawner() && context.enemies().size() < context.spawner()->maxEnemies)
      spawnWalkers(rift);
    if (distanceSquared(player, {rift.x, rift.y}) < RADIUS * RADIUS) {
      rift.progress += dt;
      if (rift.progress >= CLOSE_TIME) {
        rift.closed = true;
        ++closedCount;
        core::events.emit(core::ev::RiftClosed{});
      }
    }
  }
  if (std::all_of(rifts.begin(), rifts.end(), [](const Rift& r) { return r.closed; })) completed = true;
}

void RiftObjective::draw(platform::Canvas2D& ctx) {
  ctx.save();
  for (const Rift& rift : rifts) {
    if (rift.closed) {
      ctx.setStrokeStyle("rgba(120, 120, 140, 0.25)");
      ctx.setLineWidth(3);
      ctx.beginPath();
      ctx.arc(rift.x, rift.y, 22, 0, core::TAU);
      ctx.stroke();
      continue;
    }
    static constexpr const char* VORTEX[3] = {"rgba(155, 89, 182, 0.55)", "rgba(155, 89, 182, 0.4)",
                                              "rgba(155, 89, 182, 0.25)"};
    for (int i = 0; i < 3; ++i) {
      ctx.setStrokeStyle(VORTEX[i]);
      ctx.setLineWidth(4 - i);
      ctx.beginPath();
      ctx.arc(rift.x, rift.y, 16 + 10 * i, rift.spin + i, rift.spin + i + 4.2);
      ctx.stroke();
    }
    ctx.setStrokeStyle("rgba(255, 255, 255, 0.18)");
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.arc(rift.x, rift.y, RADIUS, 0, core::TAU);
    ctx.stroke();
    if (rift.progress > 0) {
      ctx.setStrokeStyle("#7ee0ff");
      ctx.setLineWidth(5);
      ctx.beginPath();
      ctx.arc(rift.x, rift.y, RADIUS, -core::PI / 2, -core::PI / 2 + (rift.progress / CLOSE_TIME) * core::TAU);
      ctx.stroke();
    }
  }
  ctx.restore();
}

void RiftObjective::drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) {
  if (!showIndicators) return;
  for (const Rift& rift : rifts) {
    if (!rift.closed) arrowIfOffscreen(ctx, camera, context.hudTopInset(), {rift.x, rift.y}, "#9b59b6", "⟲");
  }
}

ObjectiveStatus RiftObjective::hudStatus() {
  ObjectiveStatus status;
  const int total = int(rifts.size());
  status.title = i18n::t("objective.rift.title", {}, "Fermer les failles");
  status.detail =
      i18n::t("objective.rift.detail", {{"closed", closedCount}, {"total", total}}, "{closed}/{total} failles fermées");
  status.progress = total > 0 ? double(closedCount) / total : 1.0;
  return status;
}

std::unique_ptr<FloorObjective> makeRiftObjective(FloorContext& context, int floor) {
  return std::make_unique<RiftObjective>(context, floor);
}

}  // namespace objectives
