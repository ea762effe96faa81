#include "objectives/MirrorObjective.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/I18n.hpp"
#include "objectives/KindTools.hpp"
#include "objectives/TimedObjective.hpp"
#include "platform/GlowSprites.hpp"

namespace objectives {
namespace {

constexpr const char* DANGER = "#ff3d6e";
constexpr const char* ECHO = "#72dcff";

PathSample sampleOf(const FloorContext& context, double t) {
  if (!context.player()) return {0, 0, 1, 0, t};
  return {context.player()->x(), context.player()->y(), context.playerFacing().x, context.playerFacing().y, t};
}

}  // namespace

MirrorObjective::MirrorObjective(FloorContext& context, int floor)
    : FloorObjective(context, floor), duration(holdDurationFor(floor)) {
  intro = i18n::t("objective.mirror.intro", {}, "Ne croisez pas votre reflet");
  const PathSample start = sampleOf(context, 0);
  history.push_back(start);
  phantom = {start.x, start.y, start.dirX, start.dirY};
}

void MirrorObjective::record() {
  history.push_back(sampleOf(context, t));
  while (history.size() > 2 && history[1].t < t - DELAY - 0.5) history.erase(history.begin());
}

void MirrorObjective::follow() {
  const double target = t - DELAY;
  const PathSample* a = &history.front();
  const PathSample* b = &history.back();
  for (std::size_t i = 0; i + 1 < history.size(); ++i) {
    if (history[i].t <= target && target <= history[i + 1].t) {
      a = &history[i];
      b = &history[i + 1];
      break;
    }
  }
  const double span = b->t - a->t == 0 ? 1 : b->t - a->t;
  const double k = std::clamp((target - a->t) / span, 0.0, 1.0);
  phantom.x = a->x + (b->x - a->x) * k;
  phantom.y = a->y + (b->y - a->y) * k;
  const double dx = a->dirX + (b->dirX - a->dirX) * k;
  const double dy = a->dirY + (b->dirY - a->dirY) * k;
  const double length = std::hypot(dx, dy) == 0 ? 1 : std::hypot(dx, dy);
  phantom.dirX = dx / length;
  phantom.dirY = dy / length;
}

void MirrorObjective::update(double dt) {
  if (completed) return;
  t += dt;
  if (t >= duration) {
    completed = true;
    return;
  }
  recordTimer -= dt;
  if (recordTimer <= 0) {
    recordTimer = RECORD_INTERVAL;
    record();
  }
  follow();
  if (t <= DELAY) return;

  phantomTrailTimer -= dt;
  if (phantomTrailTimer <= 0) {
    phantomTrailTimer = TRAIL_INTERVAL;
    phantomTrail.push_back({phantom.x, phantom.y, phantom.dirX, phantom.dirY, 0});
  }
  for (PhantomTrailPoint& p : phantomTrail) p.age += dt;
  phantomTrail.erase(std::remove_if(phantomTrail.begin(), phantomTrail.end(),
                                    [](const PhantomTrailPoint& p) { return p.age >= TRAIL_LIFE; }),
                     phantomTrail.end());

  hitCooldown -= dt;
  if (context.player() && hitCooldown <= 0 &&
      distanceSquared(playerPosition(context), {phantom.x, phantom.y}) < HIT_RADIUS * HIT_RADIUS) {
    hitCooldown = HIT_COOLDOWN;
    context.player()->applyIncomingDamage(HIT_DAMAGE);
  }
}

void MirrorObjective::draw(platform::Canvas2D& ctx) {
  if (!phantomActive()) return;
  ctx.save();
  // The trail as a glowing tear.
  ctx.setGlobalCompositeOperation("lighter");
  ctx.setLineCap("round");
  ctx.setLineJoin("round");
  for (std::size_t i = 1; i < phantomTrail.size(); ++i) {
    const double life = 1 - phantomTrail[i].age / TRAIL_LIFE;
    ctx.setGlobalAlpha(0.42 * life);
    ctx.setLineWidth(2 + 5 * life);
    ctx.setStrokeStyle(i % 2 == 0 ? DANGER : ECHO);
    ctx.beginPath();
    ctx.moveTo(phantomTrail[i - 1].x, phantomTrail[i - 1].y);
    ctx.lineTo(phantomTrail[i].x, phantomTrail[i].y);
    ctx.stroke();
  }
  ctx.restore();

  // Echoes: the last three trail points whose index is a multiple of 4, oldest first.
  std::vector<std::size_t> echoes;
  for (std::size_t i = 0; i < phantomTrail.size(); i += 4) echoes.push_back(i);
  const std::size_t first = echoes.size() > 3 ? echoes.size() - 3 : 0;
  for (std::size_t j = first; j < echoes.size(); ++j) {
    const PhantomTrailPoint& p = phantomTrail[echoes[j]];
    const double n = double(j - first);
    drawPhantomFigure(ctx, {p.x, p.y, p.dirX, p.dirY}, 0.1 + 0.045 * n, 0.86 + 0.035 * n);
  }
  drawPhantomFigure(ctx, phantom, 0.82, 1);
}

void MirrorObjective::drawPhantomFigure(platform::Canvas2D& ctx, const Phantom& figure, double alpha,
                                        double scale) const {
  const double dx = figure.dirX;
  const double dy = figure.dirY;
  const double lookX = 3 * dx;
  const double lookY = 3 * dy;
  const double glitch = 1.4 * std::sin(29 * t + 0.02 * figure.x);
  ctx.save();
  ctx.translate(figure.x, figure.y);
  ctx.scale(scale, scale);

  ctx.setGlobalAlpha(alpha * (0.22 + 0.05 * std::sin(5 * t)));
  ctx.setStrokeStyle(DANGER);
  ctx.setLineWidth(1.4);
  ctx.setLineDash({3, 5});
  ctx.beginPath();
  ctx.arc(0, 0, HIT_RADIUS, 0, core::TAU);
  ctx.stroke();
  ctx.setLineDash({});

  // the glows go to the glow layer on the layered frame
  ctx.setGlobalAlpha(alpha * 0.48);
  platform::drawGlowing(ctx, 9, DANGER, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(DANGER);
    c.setLineWidth(2);
    for (int s = -1; s <= 1; ++s) {
      const double ox = 7 * s * -dy;
      const double oy = 7 * s * dx;
      const double control = 20 + 3 * s;
      const double end = 28 + 4 * std::abs(s);
      c.beginPath();
      c.moveTo(-10 * dx + ox, -10 * dy + oy);
      c.quadraticCurveTo(-control * dx + ox, -control * dy + oy, -end * dx + 0.45 * ox, -end * dy + 0.45 * oy);
      c.stroke();
    }
  });

  ctx.setGlobalAlpha(alpha);
  platform::drawGlowing(ctx, 18, DANGER, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(DANGER);
    c.setFillStyle("rgba(31, 4, 19, 0.88)");
    c.setLineWidth(2.4);
    c.beginPath();
    c.roundRect(-14 + 0.15 * glitch, -14, 28, 28, 6);
    c.fill();
    c.stroke();
  });

  ctx.setGlobalAlpha(alpha * 0.34);
  platform::drawGlowing(ctx, 8, ECHO, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(ECHO);
    c.setLineWidth(1.5);
    c.beginPath();
    c.roundRect(-12 - glitch, -14, 28, 28, 6);
    c.stroke();
  });

  ctx.setGlobalAlpha(alpha);
  platform::drawGlowing(ctx, 5, DANGER, [&](platform::Canvas2D& c) {
    c.setFillStyle("#ffd9e3");
    c.setStrokeStyle("#ffd9e3");
    c.setLineWidth(1.5);
    for (double ex : {-5.0, 5.0}) {
      c.beginPath();
      c.arc(ex + lookX, -3 + lookY, 2.3, 0, core::TAU);
      c.fill();
    }
    c.beginPath();
    c.moveTo(-4 + lookX, 6 + lookY);
    c.quadraticCurveTo(lookX, 3 + lookY, 4 + lookX, 6 + lookY);
    c.stroke();
  });

  for (int i = -1; i <= 1; ++i) {
    ctx.setGlobalAlpha(alpha * (0.18 + 0.06 * (i + 1)));
    ctx.setFillStyle(i == 0 ? ECHO : DANGER);
    ctx.fillRect(-19 + 5 * std::sin(t * (17 + 2 * i) + i), 8 * i - 1, 9 + 3 * (i + 1), 2);
  }
  ctx.restore();
}

ObjectiveStatus MirrorObjective::hudStatus() {
  return holdStatus("objective.mirror.title", "Éviter le reflet", duration - t, t / duration);
}

std::unique_ptr<FloorObjective> makeMirrorObjective(FloorContext& context, int floor) {
  return std::make_unique<MirrorObjective>(context, floor);
}

}  // namespace objectives
