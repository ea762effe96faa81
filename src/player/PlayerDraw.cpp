// The player's look: a glowing rounded square with a face, its class rig, its trail, and the
// blink while a hit's invulnerability runs.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "player/PlayerController.hpp"

namespace player {

namespace {
constexpr const char* BODY_FILL = "#f2efe9";
constexpr const char* FACE_COLOR = "#0a0a0e";
constexpr const char* RIG_FILL = "rgba(8, 12, 18, 0.92)";
constexpr const char* SHIELD_FILL = "rgba(20, 30, 54, 0.94)";
constexpr const char* SHIELD_GLOW = "#a26dff";

struct V {
  double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(double k, V a) { return {k * a.x, k * a.y}; }

void circle(platform::Canvas2D& ctx, V c, double r) {
  ctx.beginPath();
  ctx.arc(c.x, c.y, r, 0, core::TAU);
}
void line(platform::Canvas2D& ctx, V a, V b) {
  ctx.beginPath();
  ctx.moveTo(a.x, a.y);
  ctx.lineTo(b.x, b.y);
  ctx.stroke();
}
}  // namespace

void PlayerController::draw(platform::Canvas2D& ctx, double time, double pulse, std::string_view accent) const {
  // Blinks through every window but a running dash or charge and Adrenaline.
  if (health.isInvincible() && !isDashing() && !starActive && std::fmod(std::floor(time * 14), 2.0) == 0) return;

  std::string k(accent);
  if (starActive) {
    double hue = std::fmod(time * 320, 360.0);
    if (hue < 0) hue += 360;
    k = "hsl(" + core::js::numberToString(hue) + ", 100%, 65%)";
  }

  ctx.save();
  drawTrail(ctx, k);
  const double p = starActive ? 0.5 : pulse;
  const double s = radius * (1 + 0.08 * p);
  drawClassRig(ctx, k, p, time);

  ctx.setShadowColor(k);
  ctx.setShadowBlur(24 + 22 * p + (starActive ? 10 : 0));
  ctx.setFillStyle(BODY_FILL);
  ctx.beginPath();
  ctx.roundRect(x - s, y - s, 2 * s, 2 * s, 0.35 * s);
  ctx.fill();

  ctx.setShadowBlur(0);
  ctx.setStrokeStyle(k);
  ctx.setLineWidth(starActive ? 3.5 : 2.5);
  ctx.beginPath();
  ctx.roundRect(x - s, y - s, 2 * s, 2 * s, 0.35 * s);
  ctx.stroke();

  // The face looks where the player goes, but does not turn.
  const V c{x + 3 * facing.x, y + 3 * facing.y};
  ctx.setFillStyle(FACE_COLOR);
  circle(ctx, c + V{-5, -2}, 2.6);
  ctx.fill();
  circle(ctx, c + V{5, -2}, 2.6);
  ctx.fill();
  ctx.setStrokeStyle(FACE_COLOR);
  ctx.setLineWidth(2);
  line(ctx, c + V{-4, 6}, c + V{4, 6});

  if (kind && kind->rig == ClassRig::Shield) drawShield(ctx, k, p);
  ctx.restore();
}

void PlayerController::drawTrail(platform::Canvas2D& ctx, std::string_view color) const {
  if (trail.size() < 2) return;
  ctx.save();
  ctx.setLineCap("round");
  ctx.setStrokeStyle(color);
  ctx.setShadowColor(color);
  for (std::size_t i = 1; i < trail.size(); ++i) {
    const TrailPoint& a = trail[i - 1];
    const TrailPoint& b = trail[i];
    const double f = 1 - b.age / b.maxAge;
    const double m = b.shield ? 2.5 : b.dashing ? 1.9 : 1;
    const double w = b.shield ? 1.45 : b.dashing ? 1.15 : 1;
    ctx.setGlobalAlpha(std::min(1.0, (0.02 + 0.16 * f) * m));
    ctx.setLineWidth(radius * (0.22 + 0.5 * f) * w);
    ctx.setShadowBlur((3 + 9 * f) * m);
    line(ctx, {a.x, a.y}, {b.x, b.y});
  }
  ctx.setGlobalAlpha(1);
  ctx.setShadowBlur(0);
  ctx.restore();
}

void PlayerController::drawClassRig(platform::Canvas2D& ctx, std::string_view color, double pulse, double time) const {
  const ClassRig rig = kind ? kind->rig : ClassRig::None;
  if (rig == ClassRig::None || rig == ClassRig::Shield) return;
  const V p{x, y};
  const V d{facing.x, facing.y};
  const V n{-facing.y, facing.x};
  ctx.save();
  ctx.setStrokeStyle(color);
  ctx.setFillStyle(RIG_FILL);
  ctx.setLineWidth(2.5);
  ctx.setShadowColor(color);
  ctx.setShadowBlur(12 + 8 * pulse);
  if (rig == ClassRig::Fists) {
    for (const V c : {p + 18 * n + 3 * d, p - 18 * n + 3 * d}) {
      circle(ctx, c, 6);
      ctx.fill();
      ctx.stroke();
    }
  } else if (rig == ClassRig::Axe) {
    const V b = p - 14 * n - 5 * d;
    ctx.setLineWidth(5);
    line(ctx, b - 10 * d, b + 13 * d);
    const V t0 = b + 10 * d - 7 * n, t1 = b + 18 * d, t2 = b + 10 * d + 7 * n;
    ctx.setLineWidth(2);
    ctx.beginPath();
    ctx.moveTo(t0.x, t0.y);
    ctx.lineTo(t1.x, t1.y);
    ctx.lineTo(t2.x, t2.y);
    ctx.closePath();
    ctx.fill();
    ctx.stroke();
  } else if (rig == ClassRig::Barrel) {
    ctx.setLineWidth(7);
    ctx.setLineCap("square");
    line(ctx, p + 8 * d, p + 24 * d);
  } else {
    // Two coils opposite each other, turning whatever the facing.
    for (const int side : {-1, 1}) {
      const double a = time * 2.5 + side * core::PI / 2;
      const V c = p + 21 * V{std::cos(a), std::sin(a)};
      ctx.save();
      ctx.translate(c.x, c.y);
      ctx.rotate(a);
      ctx.beginPath();
      ctx.rect(-4, -4, 8, 8);
      ctx.fill();
      ctx.stroke();
      ctx.restore();
    }
  }
  ctx.restore();
}

void PlayerController::drawShield(platform::Canvas2D& ctx, std::string_view color, double pulse) const {
  const V d{facing.x, facing.y};
  const V n{-facing.y, facing.x};
  const V s = V{x, y} + 17 * d;
  const double w = 11 + 2 * pulse, h = 17 + 2 * pulse;
  const V pts[] = {s + h * d, s + w * n, s - 0.55 * h * d, s - w * n};
  const bool charging = isShieldCharging();
  ctx.save();
  ctx.beginPath();
  ctx.moveTo(pts[0].x, pts[0].y);
  for (int i = 1; i < 4; ++i) ctx.lineTo(pts[i].x, pts[i].y);
  ctx.closePath();
  ctx.setFillStyle(SHIELD_FILL);
  ctx.setShadowColor(SHIELD_GLOW);
  ctx.setShadowBlur(charging ? 28 : 16);
  ctx.fill();
  ctx.setStrokeStyle(charging ? std::string_view("#ffffff") : color);
  ctx.setLineWidth(charging ? 3.2 : 2.4);
  ctx.stroke();
  ctx.restore();
}

}  // namespace player
