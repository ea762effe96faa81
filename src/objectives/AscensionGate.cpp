#include "objectives/AscensionGate.hpp"

#include <algorithm>
#include <cmath>

#include "core/Math.hpp"
#include "i18n/I18n.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"

namespace objectives {
namespace {

constexpr const char* GATE_COLOR = "#72dcff";
constexpr const char* SECURE_COLOR = "#ffd866";
constexpr const char* CACHE_COLOR = "#be7bff";
// The countdown's drain: enough to end any run, also through the invulnerability window.
constexpr double COLLAPSE_DRAIN = 99999;

}  // namespace

AscensionGate::AscensionGate(FloorContext& context, int floor) : FloorObjective(context, floor) {
  PointRequest request;
  request.margin = ASCENSION_GATE_MARGIN;
  request.minPlayerDistance = ASCENSION_GATE_MIN_DISTANCE;
  request.minPointDistance = 0;
  request.maxPlayerDistance = ASCENSION_GATE_MAX_DISTANCE;
  const core::Vec2 at = randomObjectivePointInArena(context, request);
  gate.x = at.x;
  gate.y = at.y;

  context.toast(i18n::t("toast.ascensionOpen", {}, "↑ PORTE D'ASCENSION OUVERTE — montez !"), 3200, "ui.ascension");
  context.showAscensionGate(timeLimit);
  context.shake(0.45);
  // The last horde comes without the horde's announcement.
  context.throwHorde();
}

void AscensionGate::update(double dt) {
  if (completed || failed) return;
  timeRemaining = std::max(0.0, timeRemaining - dt);
  if (!warnedFinal && timeRemaining <= WARNING_TIME) {
    warnedFinal = true;
    context.toast(i18n::t("toast.ascensionHurry", {}, "⚠️ LA PORTE S'EFFONDRE — dépêchez-vous !"), 2200,
                  "ui.warning");
  }
  // The collapse comes first: the frame in which the time runs out cannot also secure.
  if (timeRemaining <= 0) {
    failed = true;
    context.toast(i18n::t("toast.ascensionFailed", {}, "☠️ PORTE PERDUE — ÉLIMINATION"), 2800, "ui.ascension");
    context.burst({gate.x, gate.y}, 36, "#ff5a4c", 300);
    context.shake(0.8);
    context.drainPlayer(COLLAPSE_DRAIN);
    return;
  }
  bool inside = false;
  if (context.player()) {
    const double dx = context.player()->x() - gate.x;
    const double dy = context.player()->y() - gate.y;
    inside = dx * dx + dy * dy <= gate.radius * gate.radius;
  }
  if (inside) {
    if (secured) {
      cacheProgress = std::min(cacheTime, cacheProgress + dt);
      if (cacheProgress >= cacheTime) completeWithCache();
    } else {
      activateProgress = std::min(activateTime, activateProgress + dt);
      if (activateProgress >= activateTime) secureExit();
    }
    return;
  }
  if (secured) completed = true;
  else activateProgress = std::max(0.0, activateProgress - DECAY_RATE * dt);
}

void AscensionGate::secureExit() {
  secured = true;
  context.toast(i18n::t("toast.ascensionSecured", {}, "▲ SORTIE SÉCURISÉE — Sortez ou restez pour un butin rare."),
                3000, "ui.ascension");
}

void AscensionGate::completeWithCache() {
  completed = true;
  context.grantRareCache();
  context.toast(i18n::t("toast.ascensionCache", {}, "✦ CACHE RARE CHARGÉ — une carte rare garantie."), 2800,
                "alert.record");
  context.burst({gate.x, gate.y}, 28, SECURE_COLOR, 260);
}

std::optional<std::string> AscensionGate::hudText() const {
  if (secured && cacheProgress > 0)
    return i18n::t("objective.ascension.cacheCharging", {{"time", std::ceil(cacheTime - cacheProgress)}},
                   "Cache rare : {time}s à tenir");
  if (secured) return i18n::t("objective.ascension.secured", {}, "Sortie sécurisée : quittez ou chargez le cache rare");
  if (activateProgress > 0)
    return i18n::t("objective.ascension.stabilizing", {{"time", std::ceil(activateTime - activateProgress)}},
                   "Stabilisation : {time}s");
  return i18n::t("objective.ascension.reach", {}, "Rejoignez la porte d'ascension");
}

ObjectiveStatus AscensionGate::hudStatus() {
  ObjectiveStatus status;
  status.title = i18n::t("objective.ascension.title", {}, "PORTE D'ASCENSION");
  status.detail = *hudText();
  status.progress = secured ? cacheProgress / cacheTime : activateProgress / activateTime;
  status.countdown = std::ceil(timeRemaining);
  status.danger = timeRemaining <= WARNING_TIME;
  return status;
}

void AscensionGate::draw(platform::Canvas2D& ctx) {
  const double time = context.animationClockMs() / 1000;
  const double pulse = 0.5 + 0.5 * std::sin(5 * time);
  const double r = gate.radius;
  drawGuidancePath(ctx, time);

  ctx.save();
  // the glows go to the glow layer on the layered frame
  platform::drawGlowing(ctx, 22 + 14 * pulse, GATE_COLOR, [&](platform::Canvas2D& c) {
    c.setStrokeStyle("rgba(114, 220, 255, 0.7)");
    c.setLineWidth(4);
    for (int i = 0; i < 3; ++i) {
      const double s = time * (1.6 + 0.3 * i) + 2 * i;
      c.beginPath();
      c.arc(gate.x, gate.y, r - 13 * i, s, s + 1.35 * core::PI);
      c.stroke();
    }
  });
  // a progress ring from the top, clockwise
  auto progressRing = [&](const char* color, double radius, double done) {
    platform::drawGlowing(ctx, 18, color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(color);
      c.setLineWidth(5);
      c.beginPath();
      c.arc(gate.x, gate.y, radius, -core::PI / 2, -core::PI / 2 + core::TAU * done);
      c.stroke();
    });
  };
  progressRing(SECURE_COLOR, r + 13, activateProgress / activateTime);
  if (secured) progressRing(CACHE_COLOR, r + 23, cacheProgress / cacheTime);

  ctx.setGlobalAlpha(0.16 + 0.1 * pulse);
  ctx.setFillStyle(GATE_COLOR);
  ctx.beginPath();
  ctx.arc(gate.x, gate.y, r - 12, 0, core::TAU);
  ctx.fill();
  ctx.restore();
}

void AscensionGate::drawGuidancePath(platform::Canvas2D& ctx, double time) const {
  if (!context.player()) return;
  const double px = context.player()->x();
  const double py = context.player()->y();
  const double pr = context.player()->radius();
  const double dx = gate.x - px;
  const double dy = gate.y - py;
  const double d = std::hypot(dx, dy);
  if (d < pr + gate.radius + 36) return;
  const double ux = dx / d;
  const double uy = dy / d;
  const double start = pr + 22;
  const double end = d - gate.radius - 24;
  const char* color = secured ? CACHE_COLOR : GATE_COLOR;

  ctx.save();
  ctx.setGlobalAlpha(0.62);
  // The dashes march towards the gate; the glows go to the glow layer on the layered frame.
  platform::drawGlowing(ctx, 13, color, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(color);
    c.setLineWidth(4);
    c.setLineDash({18, 15});
    c.setLineDashOffset(-82 * time);
    c.beginPath();
    c.moveTo(px + ux * start, py + uy * start);
    c.lineTo(px + ux * end, py + uy * end);
    c.stroke();
    c.setLineDash({});
  });
  const double angle = std::atan2(uy, ux);
  for (double offset = 105; offset < end; offset += 125) {
    ctx.save();
    ctx.translate(px + ux * offset, py + uy * offset);
    ctx.rotate(angle);
    platform::drawGlowing(ctx, 13, color, [&](platform::Canvas2D& c) {
      c.setStrokeStyle(color);
      c.setLineWidth(4);
      c.beginPath();
      c.moveTo(-9, -8);
      c.lineTo(4, 0);
      c.lineTo(-9, 8);
      c.stroke();
    });
    ctx.restore();
  }
  ctx.restore();
}

void AscensionGate::drawHUD(platform::Canvas2D& ctx, const arena::Camera& camera) {
  const core::Vec2 screen = worldToScreen({gate.x, gate.y}, camera);
  const double topInset = context.hudTopInset();
  if (!isOnScreen(screen, camera, topInset)) drawOffscreenIndicator(ctx, screen, camera, topInset, GATE_COLOR, "↑");
}

void AscensionGate::describe(SceneWriter& out) const {
  out.text("kind", "ascension");
  out.record("gate", {{"x", gate.x}, {"y", gate.y}, {"r", gate.radius}});
  out.flag("secured", secured);
  out.flag("failed", failed);
  out.number("timeRemaining", timeRemaining);
}

}  // namespace objectives
