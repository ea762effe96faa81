#include "objectives/InvertedObjective.hpp"

#include <cmath>

#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "objectives/TimedObjective.hpp"

namespace objectives {

InvertedObjective::InvertedObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor), duration(holdDurationFor(floor)) {
  intro = i18n::t("objective.inverted.intro", {}, "Commandes inversées");
  context.setControlsInverted(true);
}

void InvertedObjective::restoreControls() { context.setControlsInverted(false); }

void InvertedObjective::update(double dt) {
  if (completed) return;
  t += dt;
  if (t >= duration) {
    completed = true;
    restoreControls();
  }
}

void InvertedObjective::dispose() { restoreControls(); }

void InvertedObjective::draw(platform::Canvas2D& ctx) {
  if (!context.player()) return;
  const double pulse = 4 + 3 * std::sin(context.animationClockMs() / 150);
  ctx.save();
  ctx.setLineDash({8, 6});
  ctx.setStrokeStyle("rgba(255, 61, 110, 0.6)");
  ctx.setLineWidth(3);
  ctx.beginPath();
  ctx.arc(context.player()->x(), context.player()->y(), context.player()->radius() + 14 + pulse, 0, core::TAU);
  ctx.stroke();
  ctx.setLineDash({});
  ctx.restore();
}

ObjectiveStatus InvertedObjective::hudStatus() {
  return holdStatus("objective.inverted.title", "Survivre aux commandes inversées", duration - t, t / duration);
}

std::unique_ptr<FloorObjective> makeInvertedObjective(FloorContext& context, int floor) {
  return std::make_unique<InvertedObjective>(context, floor);
}

}  // namespace objectives
