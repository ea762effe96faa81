// The player's look: a glowing rounded square with a face, its class rig, its trail, and the
// blink while a hit's invulnerability runs.
//
// On the frame's world canvas, with its glow layer, every figure is drawn sharp and its glow is
// stamped into the glow layer from a sprite, at a step of the beat's pulse; elsewhere (no sprites,
// a clip, another canvas) a figure takes its glow as a shadow blur, the dearest call a canvas has.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "platform/GlowSprites.hpp"
#include "player/PlayerController.hpp"

namespace player {

namespace {
constexpr const char* BODY_FILL = "#f2efe9";
constexpr const char* FACE_COLOR = "#0a0a0e";
constexpr const char* RIG_FILL = "rgba(8, 12, 18, 0.92)";
constexpr const char* SHIELD_FILL = "rgba(20, 30, 54, 0.94)";
constexpr const char* SHIELD_GLOW = "#a26dff";

// A glow's sprite is painted at a step of the pulse and of a trail point's freshness: under a
// blur a step is not seen, and a beat sweeps through a handful of sprites instead of new ones.
constexpr int PULSE_STEPS = 16;
constexpr int FRESH_STEPS = 12;
// The Adrenaline rainbow's glows take its hue by steps of this many degrees.
constexpr double HUE_STEP = 10;
// A trail segment's glow: its length by steps, up to the longest a sprite is kept for.
constexpr double TRAIL_STEP = 2;
constexpr double TRAIL_LONGEST = 96;
// How far a rig reaches from the player's centre, its line widths included.
constexpr double RIG_REACH = 30;

struct V {
  double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(double k, V a) { return {k * a.x, k * a.y}; }

// Where a figure is drawn: its centre and the facing's two axes.
struct Axes {
  V p, d, n;
};
Axes axesOf(V p, V d) { return {p, d, {-d.y, d.x}}; }
// A sprite's own: centred on the origin, facing along x.
constexpr Axes UPRIGHT{{0, 0}, {1, 0}, {0, 1}};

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

double stepped(double v, int steps) { return std::round(v * steps) / steps; }

// The player's figures are drawn as paths: on the frame's canvas a figure is drawn sharp and
// its glow, from `glow` painted by `glowPaint`, goes to the glow layer; elsewhere `plain` draws
// it with its shadow.
template <class Sharp, class GlowPaint, class Plain>
void glowUnder(platform::Canvas2D& ctx, Sharp&& sharp, const platform::Figure& glow, GlowPaint&& glowPaint,
               Plain&& plain) {
  platform::glowFigure(
      ctx, platform::Figure{}, [](platform::Canvas2D&) {}, sharp, glow, glowPaint, plain);
}

std::string rainbow(double hue) { return "hsl(" + core::js::numberToString(hue) + ", 100%, 65%)"; }
double rainbowHue(double time) {
  double hue = std::fmod(time * 320, 360.0);
  if (hue < 0) hue += 360;
  return hue;
}
// The rainbow's colour for a glow's sprite: its hue by steps.
std::string steppedRainbow(double time) {
  return rainbow(std::fmod(std::round(rainbowHue(time) / HUE_STEP), 36) * HUE_STEP);
}

// The body: a rounded square of half-side s, filled.
void bodyFill(platform::Canvas2D& ctx, V c, double s) {
  ctx.setFillStyle(BODY_FILL);
  ctx.beginPath();
  ctx.roundRect(c.x - s, c.y - s, 2 * s, 2 * s, 0.35 * s);
  ctx.fill();
}

// The class rig's figures in the styles set (stroke, fill, line width 2.5).
void rigFigure(platform::Canvas2D& ctx, ClassRig rig, const Axes& a) {
  const V p = a.p, d = a.d, n = a.n;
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
    // two coils on the n axis, squares turned with d
    for (const int side : {-1, 1}) {
      const V c = p + side * 21 * n;
      const V q[] = {c - 4 * d - 4 * n, c + 4 * d - 4 * n, c + 4 * d + 4 * n, c - 4 * d + 4 * n};
      ctx.beginPath();
      ctx.moveTo(q[0].x, q[0].y);
      for (int i = 1; i < 4; ++i) ctx.lineTo(q[i].x, q[i].y);
      ctx.closePath();
      ctx.fill();
      ctx.stroke();
    }
  }
}

// The kite shield's path, its half-width w and half-length h around S = a.p.
void kitePath(platform::Canvas2D& ctx, const Axes& a, double w, double h) {
  const V s = a.p, d = a.d, n = a.n;
  const V pts[] = {s + h * d, s + w * n, s - 0.55 * h * d, s - w * n};
  ctx.beginPath();
  ctx.moveTo(pts[0].x, pts[0].y);
  for (int i = 1; i < 4; ++i) ctx.lineTo(pts[i].x, pts[i].y);
  ctx.closePath();
}
}  // namespace

void PlayerController::draw(platform::Canvas2D& ctx, double time, double pulse, std::string_view accent) const {
  // Blinks through every window but a running dash or charge and Adrenaline.
  if (health.isInvincible() && !isDashing() && !starActive && std::fmod(std::floor(time * 14), 2.0) == 0) return;

  const std::string k = starActive ? rainbow(rainbowHue(time)) : std::string(accent);

  ctx.save();
  drawTrail(ctx, k);
  const double p = starActive ? 0.5 : pulse;
  const double s = radius * (1 + 0.08 * p);
  drawClassRig(ctx, k, p, time);

  const double star = starActive ? 10 : 0;
  const double pq = stepped(p, PULSE_STEPS);
  const double sq = radius * (1 + 0.08 * pq), blur = 24 + 22 * pq + star;
  const std::string tint = starActive ? steppedRainbow(time) : k;
  glowUnder(
      ctx, platform::PathAfter{[&](platform::Canvas2D& c) {
        bodyFill(c, {x, y}, s);
      }},
      {{.family = platform::SpriteFamily::PlayerBodyGlow, .size = sq, .blur = blur, .colorA = tint}, sq, sq, x, y},
      [&](platform::Canvas2D& c) {
        c.setShadowColor(tint);
        c.setShadowBlur(blur);
        bodyFill(c, {0, 0}, sq);
      },
      [&](platform::Canvas2D& c) {
        c.setShadowColor(k);
        c.setShadowBlur(24 + 22 * p + star);
        bodyFill(c, {x, y}, s);
        c.setShadowBlur(0);
      });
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
  for (std::size_t i = 1; i < trail.size(); ++i) {
    const TrailPoint& pa = trail[i - 1];
    const TrailPoint& pb = trail[i];
    const V a{pa.x, pa.y}, b{pb.x, pb.y};
    const int kindOf = pb.shield ? 2 : pb.dashing ? 1 : 0;
    const double m = pb.shield ? 2.5 : pb.dashing ? 1.9 : 1;
    const double w = pb.shield ? 1.45 : pb.dashing ? 1.15 : 1;
    auto width = [&](double f) { return radius * (0.22 + 0.5 * f) * w; };
    auto blur = [&](double f) { return (3 + 9 * f) * m; };
    const double f = 1 - pb.age / pb.maxAge;
    ctx.setGlobalAlpha(std::min(1.0, (0.02 + 0.16 * f) * m));
    ctx.setLineWidth(width(f));
    auto plain = [&](platform::Canvas2D& c) {
      c.setShadowColor(color);
      c.setShadowBlur(blur(f));
      line(c, a, b);
    };
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (starActive || length > TRAIL_LONGEST) {
      // the rainbow's hue changes every frame, and a long step is rare: no sprite is kept for them
      auto glowing = [&](platform::Canvas2D& c) {
        platform::drawGlowing(c, blur(f), color, [&](platform::Canvas2D& g) {
          g.setLineCap("round");
          g.setStrokeStyle(color);
          g.setLineWidth(width(f));
          line(g, a, b);
        });
      };
      glowUnder(
          ctx, platform::PathAfter{glowing}, platform::Figure{}, [](platform::Canvas2D&) {}, plain);
      continue;
    }
    // the segment's glow from a sprite of its length and freshness, turned along it
    const int fs = static_cast<int>(std::lround(f * FRESH_STEPS));
    const double fq = static_cast<double>(fs) / FRESH_STEPS;
    const double lq = platform::glowStep(length, TRAIL_STEP), wq = width(fq), bq = blur(fq);
    const platform::SpriteKey key{.family = platform::SpriteFamily::PlayerTrailGlow,
                                  .kind = static_cast<std::uint16_t>(kindOf),
                                  .step = static_cast<std::uint32_t>(fs),
                                  .width = static_cast<std::uint16_t>(std::lround(radius)),
                                  .size = lq,
                                  .blur = bq,
                                  .colorA = color};
    glowUnder(
        ctx, platform::PathFirst{[&](platform::Canvas2D& c) { line(c, a, b); }},
        {key, lq / 2 + wq / 2, wq / 2, (a.x + b.x) / 2, (a.y + b.y) / 2, std::atan2(b.y - a.y, b.x - a.x)},
        [&](platform::Canvas2D& g) {
          g.setLineCap("round");
          g.setStrokeStyle(color);
          g.setShadowColor(color);
          g.setLineWidth(wq);
          g.setShadowBlur(bq);
          line(g, {-lq / 2, 0}, {lq / 2, 0});
        },
        plain);
  }
  ctx.setGlobalAlpha(1);
  ctx.setShadowBlur(0);
  ctx.restore();
}

void PlayerController::drawClassRig(platform::Canvas2D& ctx, std::string_view color, double pulse, double time) const {
  const ClassRig rig = kind ? kind->rig : ClassRig::None;
  if (rig == ClassRig::None || rig == ClassRig::Shield) return;
  // the coils turn whatever the facing
  const double turn = rig == ClassRig::Coils ? time * 2.5 : std::atan2(facing.y, facing.x);
  const V d = rig == ClassRig::Coils ? V{std::cos(turn), std::sin(turn)} : V{facing.x, facing.y};
  ctx.save();
  ctx.setStrokeStyle(color);
  ctx.setFillStyle(RIG_FILL);
  ctx.setLineWidth(2.5);
  const double pq = stepped(pulse, PULSE_STEPS);
  const double blur = 12 + 8 * pq;
  const std::string tint = starActive ? steppedRainbow(time) : std::string(color);
  const platform::SpriteKey key{.family = platform::SpriteFamily::PlayerRigGlow,
                                .kind = static_cast<std::uint16_t>(rig),
                                .size = pq,
                                .blur = blur,
                                .colorA = tint};
  glowUnder(
      ctx, platform::PathAfter{[&](platform::Canvas2D& c) {
        rigFigure(c, rig, axesOf({x, y}, d));
      }},
      {key, RIG_REACH, RIG_REACH, x, y, turn},
      [&](platform::Canvas2D& g) {
        g.setStrokeStyle(tint);
        g.setFillStyle(RIG_FILL);
        g.setLineWidth(2.5);
        g.setShadowColor(tint);
        g.setShadowBlur(blur);
        rigFigure(g, rig, UPRIGHT);
      },
      [&](platform::Canvas2D& c) {
        c.setShadowColor(color);
        c.setShadowBlur(12 + 8 * pulse);
        rigFigure(c, rig, axesOf({x, y}, d));
      });
  ctx.restore();
}

void PlayerController::drawShield(platform::Canvas2D& ctx, std::string_view color, double pulse) const {
  const V d{facing.x, facing.y};
  const Axes at = axesOf(V{x, y} + 17 * d, d);
  const bool charging = isShieldCharging();
  const std::string_view edge = charging ? std::string_view("#ffffff") : color;
  auto kite = [&](platform::Canvas2D& c, const Axes& a, double p, double blur) {
    kitePath(c, a, 11 + 2 * p, 17 + 2 * p);
    c.setFillStyle(SHIELD_FILL);
    if (blur > 0) {
      c.setShadowColor(SHIELD_GLOW);
      c.setShadowBlur(blur);
    }
    c.fill();
    c.setLineWidth(charging ? 3.2 : 2.4);
  };
  ctx.save();
  const double pq = stepped(pulse, PULSE_STEPS);
  const double blur = charging ? 28 : 16;
  // the rainbow's edge is painted in the glow's colour: its hue changes every frame
  const std::string_view tint = starActive && !charging ? std::string_view(SHIELD_GLOW) : edge;
  const platform::SpriteKey key{.family = platform::SpriteFamily::PlayerShieldGlow,
                                .kind = static_cast<std::uint16_t>(charging ? 1 : 0),
                                .size = pq,
                                .blur = blur,
                                .colorA = tint};
  glowUnder(
      ctx, platform::PathAfter{[&](platform::Canvas2D& c) { kite(c, at, pulse, 0); }},
      {key, 19 + 2 * pq, 13 + 2 * pq, at.p.x, at.p.y, std::atan2(d.y, d.x)},
      [&](platform::Canvas2D& g) {
        kite(g, UPRIGHT, pq, blur);
        g.setStrokeStyle(tint);
        g.stroke();
      },
      [&](platform::Canvas2D& c) { kite(c, at, pulse, blur); });
  ctx.setStrokeStyle(edge);
  ctx.stroke();
  ctx.restore();
}

}  // namespace player
