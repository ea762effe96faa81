#include "objectives/InvertedObjective.hpp"

#include <cmath>

#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "objectives/TimedObjective.hpp"

namespace objectives {

InvertedObjective::InvertedObjective(frame::GameManager& game, int floor)
    : FloorObjective(game, floor), duration(holdDurationFor(floor)) {
  intro = i18n::t("objective.inverted.intro", {}, "Commandes inversées");
  if (game.player) game.player->controlsInverted = true;
}

void InvertedObjective::restoreControls() {
  if (game.player) game.player->controlsInverted = false;
}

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
  if (!game.player) return;
  const double pulse = 4 + 3 * std::sin(animationClockMs() / 150);
  ctx.save();
  ctx.setLineDash({8, 6});
  ctx.setStrokeStyle("rgba(255, 61, 110, 0.6)");
  ctx.setLineWidth(3);
  ctx.beginPath();
  ctx.arc(game.player->x, game.player->y, game.player->radius + 14 + pulse, 0, 2 * core::PI);
  ctx.stroke();
  ctx.setLineDash({});
  ctx.restore();
}

ui::ObjectiveStatus InvertedObjective::hudStatus() {
  return holdStatus("objective.inverted.title", "Survivre aux commandes inversées", duration - t, t / duration);
}

std::unique_ptr<FloorObjective> makeInvertedObjective(frame::GameManager& game, int floor) {
  return std::make_unique<InvertedObjective>(game, floor);
}

}  // namespace objectives
