#include "objectives/WordObjective.hpp"

#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "platform/GlowSprites.hpp"

namespace objectives {

WordObjective::WordObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor), showIndicators(floor <= 8) {
  intro = i18n::t("objective.word.intro", {}, "Retrouvez les lettres du mot caché");
  const double u = core::random();
  const std::size_t index = std::min(WORD_POOL.size() - 1, std::size_t(std::floor(8 * u)));
  word = std::string(WORD_POOL[index]);
  PointRequest request;
  request.margin = COLLECT_RADIUS + 70;
  request.minPlayerDistance = 620;
  request.minPointDistance = 320;
  for (char c : word) {
    const core::Vec2 at = randomObjectivePointInArena(context, request);
    request.existing.push_back(at);
    letters.push_back({std::string(1, c), at.x, at.y, false});
  }
}

void WordObjective::update(double) {
  if (completed) return;
  const core::Vec2 player = playerPosition(context);
  for (WordLetter& letter : letters) {
    if (letter.collected) continue;
    if (distanceSquared(player, {letter.x, letter.y}) >= COLLECT_RADIUS * COLLECT_RADIUS) continue;
    letter.collected = true;
    ++collectedCount;
    core::events.emit(core::ev::WordLetter{});
    if (collectedCount >= int(letters.size())) completed = true;
    return;  // one letter per frame
  }
}

void WordObjective::draw(platform::Canvas2D& ctx) {
  const double pulse = 0.5 + 0.5 * std::sin(context.animationClockMs() / 220);
  ctx.save();
  ctx.setTextAlign("center");
  ctx.setTextBaseline("middle");
  ctx.setFont("900 28px 'Segoe UI', system-ui, sans-serif");
  for (const WordLetter& letter : letters) {
    if (letter.collected) continue;
    ctx.setGlobalAlpha(0.76 + 0.22 * pulse);
    // the tile's glow goes to the glow layer on the layered frame
    platform::drawGlowing(ctx, 14 + 10 * pulse, "#7ee0ff", [&](platform::Canvas2D& c) {
      c.setFillStyle("#7ee0ff");
      c.beginPath();
      c.roundRect(letter.x - 22, letter.y - 22, 44, 44, 6);
      c.fill();
    });
    ctx.setStrokeStyle("rgba(255, 255, 255, 0.52)");
    ctx.setLineWidth(2);
    ctx.stroke();
    ctx.setFillStyle("#0a0a0e");
    ctx.fillText(letter.ch, letter.x, letter.y + 1);
  }
  ctx.restore();
}

void WordObjective::drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) {
  if (!showIndicators) return;
  for (const WordLetter& letter : letters) {
    if (!letter.collected) arrowIfOffscreen(ctx, camera, context.hudTopInset(), {letter.x, letter.y}, "#7ee0ff", "?");
  }
}

ObjectiveStatus WordObjective::hudStatus() {
  ObjectiveStatus status;
  status.type = StatusType::Word;
  status.title = i18n::t("objective.word.title", {}, "Mot caché");
  for (const WordLetter& letter : letters) {
    status.detail += letter.collected ? letter.ch : "_";
    status.letters.push_back({letter.ch, letter.collected});
  }
  status.progress = letters.empty() ? 1.0 : double(collectedCount) / double(letters.size());
  return status;
}

std::unique_ptr<FloorObjective> makeWordObjective(FloorContext& context, int floor) {
  return std::make_unique<WordObjective>(context, floor);
}

}  // namespace objectives
