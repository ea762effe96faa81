// The enemy's look: a glowing neon polygon with a small face, its shape by kind, its role
// and state marks around it, moved by the music's bass attacks and treble.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/JsSemantics.hpp"
#include "core/Math.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyKinds.hpp"
#include "platform/GlowSprites.hpp"
#include "platform/Platform.hpp"

namespace enemies {

namespace {
constexpr const char* INK = "#0a0a0e";

void circlePath(platform::Canvas2D& ctx, double x, double y, double r) {
  ctx.beginPath();
  ctx.arc(x, y, r, 0, core::TAU);
}

void polygonPath(platform::Canvas2D& ctx, double x, double y, double r, int sides, double rotation) {
  ctx.beginPath();
  ctx.regularPolygon(x, y, r, sides, rotation);
}

void dot(platform::Canvas2D& ctx, double x, double y, double r) {
  circlePath(ctx, x, y, r);
  ctx.fill();
}

double bodyRotation(const Enemy& e, const BodyShape& shape) {
  return shape.facing == Facing::Spin      ? e.spin * shape.turn
         : shape.facing == Facing::Heading ? e.moveAngle
                                           : shape.turn;
}

// Sprite numbers of the glowing parts: the body by its outline, the role shapes by kind.
constexpr std::uint32_t BODY_SPRITE = 0x10000000;
// marks a body sprite that holds the outline, and one that holds the face too
constexpr std::uint32_t OUTLINED = 0x01000000;
constexpr std::uint32_t FACED = 0x02000000;
constexpr std::uint32_t UNDERLAY_SPRITE = 0x20000000;
constexpr double SIZE_STEP = 0.5;

constexpr std::uint32_t RING_SPRITE = 0x21000000;
constexpr std::uint32_t AIM_SPRITE = 0x22000000;

// A stroked circle with its glow, from a sprite per radius step.
void glowRing(platform::GlowSprites& glow, platform::Canvas2D& ctx, double cx, double cy, double radius,
              const char* stroke, double width, const char* shadow, double blur) {
  // Wide rings step by a 64th of their size, on steps fixed in advance (a step taken from the
  // radius itself would give every radius its own sprite, and a pulsing ring a new one each
  // frame); the sprite is stamped scaled to the radius, so its line's width changes by less.
  const double rq = radius <= 64 * SIZE_STEP ? platform::glowStep(radius, SIZE_STEP)
                                             : std::exp(std::round(std::log(radius) * 64) / 64);
  const platform::GlowKey key{RING_SPRITE | static_cast<std::uint32_t>(width), rq, blur, stroke, shadow, {}};
  glow.stamp(ctx, key, rq + width, cx, cy, 0, radius / rq, [&](platform::Canvas2D& c) {
    c.setStrokeStyle(stroke);
    c.setLineWidth(width);
    c.setShadowColor(shadow);
    c.setShadowBlur(blur);
    circlePath(c, 0, 0, rq);
    c.stroke();
  });
}

// How the role shapes turn with the enemy: their sprite is painted unturned, then stamped
// turned by this angle.
double underlayTurn(const Enemy& e) {
  switch (e.kind) {
    case EnemyKind::Spitter:
    case EnemyKind::Sniper: return e.moveAngle;
    case EnemyKind::Bomber: return e.spin * 0.25;
    default: return 0;
  }
}

std::string rgba(int r, int g, int b, double a) {
  return "rgba(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
         core::js::numberToString(a) + ")";
}
}  // namespace

void Enemy::drawRoleSilhouette(platform::Canvas2D& ctx, double cx, double cy, double r, const std::string& col) const {
  const UnderlayFn underlay = kindRow(kind).underlay;
  if (!underlay) return;
  if (platform::GlowSprites* glow = ctx.glowSprites()) {
    const double rq = platform::glowStep(r, SIZE_STEP);
    const platform::GlowKey key{UNDERLAY_SPRITE | static_cast<std::uint32_t>(kind), rq, 9, col, {}};
    glow->stamp(ctx, key, 1.7 * rq + 2, cx, cy, underlayTurn(*this), r / rq, [&](platform::Canvas2D& c) {
      // painted unturned: the angles that turn the shapes are the stamp's
      Enemy unturned(*this);
      unturned.moveAngle = 0;
      unturned.spin = 0;
      c.setStrokeStyle(col);
      c.setLineWidth(std::max(2.0, rq * 0.12));
      c.setFillStyle("rgba(8, 10, 16, 0.88)");
      c.setShadowColor(col);
      c.setShadowBlur(9);
      underlay(unturned, c, 0, 0, rq);
    });
    return;
  }
  ctx.save();
  ctx.setStrokeStyle(col);
  ctx.setLineWidth(std::max(2.0, r * 0.12));
  ctx.setFillStyle("rgba(8, 10, 16, 0.88)");
  ctx.setShadowColor(col);
  ctx.setShadowBlur(9);
  underlay(*this, ctx, cx, cy, r);
  ctx.restore();
}

double Enemy::drawReach() const {
  // the body swells by up to 1.4 on the music and 1.12 on a hit; the role shapes reach 1.7 r
  const double r = radius * 1.4 * 1.12;
  double reach = r * 1.7 + 2;
  if (kind == EnemyKind::Relay) reach = std::max(reach, r * 4.8 + 6);
  if (kind == EnemyKind::Guardian) reach = std::max(reach, r * 5.2 + 6);
  if (kind == EnemyKind::Summoner) reach = std::max(reach, r * 3.8);
  if (kind == EnemyKind::Sniper && sniper.aimTimer > 0) reach = std::max(reach, 770.0);
  if (bomber.arming) reach = std::max(reach, bomber.explodeRadius + 2);
  // the rings just outside the body, the shiver, and the widest glow (blur 26)
  return reach + 14 + 40;
}

void Enemy::draw(platform::Canvas2D& ctx, const DrawAudio& audio) {
  const double t = audio.time * 1000;  // the marks' timings are in milliseconds

  // 1. Music: a bass attack swells the body, the treble makes it shiver.
  const double bump = 1 + audio.impact * 0.4;
  const double jitter = audio.treble * 2.4;
  double cx = x, cy = y;
  if (jitter != 0) {
    cx = x + std::sin(t / 1000 * 41 + spin * 9) * jitter;
    cy = y + std::cos(t / 1000 * 37 + spin * 7) * jitter;
  }
  const double r = radius * bump * (hitFlash > 0 ? 1.12 : 1);

  // 2. Role shapes under the body.
  drawRoleSilhouette(ctx, cx, cy, r, color);

  // 3. Elite ring.
  if (isElite) {
    ctx.save();
    ctx.setGlobalAlpha(0.45);
    ctx.setStrokeStyle(color);
    ctx.setLineWidth(3);
    polygonPath(ctx, cx, cy, r + 7, 6, spin * 0.4);
    ctx.stroke();
    ctx.restore();
  }

  // 4. Relay buff.
  if (relayBuffed) {
    ctx.save();
    ctx.setGlobalAlpha(0.65);
    ctx.setStrokeStyle("rgba(190, 123, 255, 0.72)");
    ctx.setLineWidth(2);
    polygonPath(ctx, cx, cy, r + 5, 6, -spin * 0.5);
    ctx.stroke();
    ctx.restore();
  }

  // 5. Body colour; an arming bomber blinks and shows its true blast reach.
  std::string body = color;
  if (bomber.arming) {
    body = static_cast<long long>(std::floor(t / 80)) % 2 == 0 ? "#ffffff" : "#ff9f2a";
    ctx.save();
    ctx.setStrokeStyle("rgba(255, 159, 42, 0.4)");
    ctx.setLineWidth(2);
    circlePath(ctx, cx, cy, bomber.explodeRadius);
    ctx.stroke();
    ctx.restore();
  }

  // 6. Body.
  const std::string fill = hitFlash > 0 ? std::string("#ffffff") : body;
  const double blur = hitFlash > 0 ? 26 : isElite ? 22 : 13;
  const EnemyKindRow& row = kindRow(kind);
  bool faceDrawn = false;
  if (platform::GlowSprites* glow = ctx.glowSprites()) {
    // The body, its outline and, where nothing lies over it, its face, from one sprite of the
    // kind's outline at the size step; on the frame's canvas its glow alone goes into the glow
    // layer, from a sprite of the filled body.
    const BodyShape& shape = row.body;
    const bool square = row.traceBody == kinds::traceChaserBody && radius > 10;
    const double rq = platform::glowStep(r, SIZE_STEP);
    const std::uint32_t outline = square ? 0xff
                                         : static_cast<std::uint32_t>(shape.sides) |
                                               (static_cast<std::uint32_t>(std::lround(shape.scale * 100)) << 8);
    const double turn = square ? 0 : bodyRotation(*this, shape);
    const bool face = turn == 0 && !row.marksUnderShield && !row.marksOverShield && !guardianShielded;
    const double edge = std::max(2.0, rq * 0.14);
    const double reach = (square ? rq * 0.92 * 1.4143 : rq * shape.scale) + edge / 2;
    auto bodyPath = [&](platform::Canvas2D& c) {
      c.beginPath();
      if (square) c.rect(-rq * 0.92, -rq * 0.92, 2 * rq * 0.92, 2 * rq * 0.92);
      else c.regularPolygon(0, 0, rq * shape.scale, shape.sides, 0);
    };
    auto paintGlow = [&](platform::Canvas2D& c) {
      c.setFillStyle(fill);
      c.setShadowColor(body);
      c.setShadowBlur(blur);
      bodyPath(c);
      c.fill();
    };
    auto paintFigure = [&](platform::Canvas2D& c) {
      paintGlow(c);
      c.setShadowBlur(0);
      c.setStrokeStyle("rgba(10, 10, 14, 0.75)");
      c.setLineWidth(edge);
      c.stroke();
      if (face) {
        c.setFillStyle(INK);
        const double eye = rq * 0.14 + 1;
        circlePath(c, -rq * 0.3, -rq * 0.18, eye);
        c.moveTo(rq * 0.3 + eye, -rq * 0.18);
        c.arc(rq * 0.3, -rq * 0.18, eye, 0, core::TAU);
        c.fill();
      }
    };
    const platform::GlowKey figureKey{BODY_SPRITE | OUTLINED | (face ? FACED : 0) | outline, rq, blur, fill, body};
    if (glow->layered(ctx)) {
      glow->glowOnly(ctx, {BODY_SPRITE | outline, rq, blur, fill, body}, reach, reach, cx, cy, turn, r / rq, paintGlow);
      glow->figureOnly(ctx, figureKey, reach, reach, cx, cy, turn, r / rq, paintFigure);
    } else {
      glow->stamp(ctx, figureKey, reach, cx, cy, turn, r / rq, paintFigure);
    }
    faceDrawn = face;
  } else {
    ctx.save();
    ctx.setFillStyle(fill);
    ctx.setShadowColor(body);
    ctx.setShadowBlur(blur);
    row.traceBody(*this, row.body, ctx, cx, cy, r);
    ctx.fill();
    ctx.setShadowBlur(0);
    ctx.setStrokeStyle("rgba(10, 10, 14, 0.75)");
    ctx.setLineWidth(std::max(2.0, r * 0.14));
    ctx.stroke();
    ctx.restore();
  }

  // 7-13. Kind marks, and the shield ring between them.
  if (row.marksUnderShield) row.marksUnderShield(*this, ctx, cx, cy, r, t);

  if (guardianShielded) {
    if (platform::GlowSprites* glow = ctx.glowSprites()) {
      glowRing(*glow, ctx, cx, cy, r + 6, "rgba(140, 212, 255, 0.72)", 2, "#8cd4ff", 12);
    } else {
      ctx.save();
      ctx.setStrokeStyle("rgba(140, 212, 255, 0.72)");
      ctx.setLineWidth(2);
      ctx.setShadowColor("#8cd4ff");
      ctx.setShadowBlur(12);
      circlePath(ctx, cx, cy, r + 6);
      ctx.stroke();
      ctx.restore();
    }
  }

  if (row.marksOverShield) row.marksOverShield(*this, ctx, cx, cy, r, t);

  // 14. Face: both eyes in one fill.
  if (!faceDrawn) {
    ctx.save();
    ctx.setFillStyle(INK);
    const double eye = r * 0.14 + 1;
    circlePath(ctx, cx - r * 0.3, cy - r * 0.18, eye);
    ctx.moveTo(cx + r * 0.3 + eye, cy - r * 0.18);
    ctx.arc(cx + r * 0.3, cy - r * 0.18, eye, 0, core::TAU);
    ctx.fill();
    ctx.restore();
  }

  // 15. Camping rage: brows slanting to the middle, an open toothed mouth, a pulsing ring.
  if (campRage) {
    ctx.save();
    ctx.setStrokeStyle(INK);
    ctx.setLineWidth(std::max(2.0, r * 0.12));
    ctx.setLineCap("round");
    for (int s : {-1, 1}) {
      const double eyeX = cx + s * r * 0.3;
      ctx.beginPath();
      ctx.moveTo(eyeX + s * r * 0.18, cy - r * 0.52);
      ctx.lineTo(eyeX - s * r * 0.16, cy - r * 0.3);
      ctx.stroke();
    }
    const double mw = r * 0.62, my = cy + r * 0.34;
    ctx.setFillStyle(INK);
    ctx.beginPath();
    ctx.moveTo(cx - mw, my - r * 0.14);
    ctx.lineTo(cx + mw, my - r * 0.14);
    ctx.lineTo(cx + mw, my + r * 0.1);
    for (int i = 4; i >= 0; --i) ctx.lineTo(cx - mw + i / 4.0 * 2 * mw, my + (i % 2 == 0 ? r * 0.3 : r * 0.1));
    ctx.closePath();
    ctx.fill();
    ctx.setStrokeStyle("rgba(255, 40, 40, 0.5)");
    ctx.setLineWidth(3);
    circlePath(ctx, cx, cy, r + 5 + (3 + std::sin(t / 90) * 2));
    ctx.stroke();
    ctx.restore();
  }

  // 16. Health bar once hurt.
  if (hp < maxHp) {
    const double w = 2 * r, left = cx - w / 2, top = cy - r - 7;
    ctx.save();
    ctx.setFillStyle("rgba(0,0,0,0.5)");
    ctx.fillRect(left, top, w, 3);
    ctx.setFillStyle("#ff6b52");
    ctx.fillRect(left, top, w * std::max(0.0, maxHp > 0 ? hp / maxHp : 0), 3);
    ctx.restore();
  }
}

namespace kinds {

void tracePolygonBody(const Enemy& e, const BodyShape& shape, platform::Canvas2D& ctx, double cx, double cy, double r) {
  polygonPath(ctx, cx, cy, r * shape.scale, shape.sides, bodyRotation(e, shape));
}

void traceChaserBody(const Enemy& e, const BodyShape& shape, platform::Canvas2D& ctx, double cx, double cy, double r) {
  // The table's radius tells a sprinter from a walker or a brute.
  if (e.radius <= 10) {
    tracePolygonBody(e, shape, ctx, cx, cy, r);
    return;
  }
  const double h = r * 0.92;
  ctx.beginPath();
  ctx.rect(cx - h, cy - h, 2 * h, 2 * h);
}

void spitterUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r) {
  for (int side : {-1, 1}) {
    const double a = e.moveAngle + core::PI + side * 0.55;
    polygonPath(ctx, cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.34, 3, a);
    ctx.fill();
    ctx.stroke();
  }
}

void bomberUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r) {
  for (int i = 0; i < 4; ++i) {
    const double a = e.spin * 0.25 + i * core::PI / 2;
    polygonPath(ctx, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, r * 0.28, 3, a);
    ctx.fill();
    ctx.stroke();
  }
}

void sniperUnderlay(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r) {
  ctx.setLineWidth(r * 0.38);
  ctx.setLineCap("square");
  ctx.beginPath();
  ctx.moveTo(cx, cy);
  ctx.lineTo(cx - std::cos(e.moveAngle) * r * 1.35, cy - std::sin(e.moveAngle) * r * 1.35);
  ctx.stroke();
}

void seederUnderlay(const Enemy&, platform::Canvas2D& ctx, double cx, double cy, double r) {
  ctx.setLineDash({3, 5});
  circlePath(ctx, cx, cy, r * 1.35);
  ctx.stroke();
}

void relayMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double t) {
  ctx.save();
  ctx.setLineDash({8, 7});
  ctx.setStrokeStyle("rgba(190, 123, 255, 0.42)");
  ctx.setLineWidth(2);
  circlePath(ctx, cx, cy, r * 4.8 + std::sin(t / 220) * 4);
  ctx.stroke();
  ctx.setLineDash({});
  ctx.setFillStyle(INK);
  for (int i = 0; i < 3; ++i) {
    const double a = e.spin + i / 3.0 * core::TAU;
    polygonPath(ctx, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, r * 0.22, 4, a);
    ctx.fill();
  }
  ctx.restore();
}

void guardianMarks(const Enemy&, platform::Canvas2D& ctx, double cx, double cy, double r, double t) {
  if (platform::GlowSprites* glow = ctx.glowSprites()) {
    glowRing(*glow, ctx, cx, cy, r * 5.2 + std::sin(t / 180) * 4, "rgba(98, 168, 255, 0.55)", 3, "#62a8ff", 16);
    return;
  }
  ctx.save();
  ctx.setStrokeStyle("rgba(98, 168, 255, 0.55)");
  ctx.setLineWidth(3);
  ctx.setShadowColor("#62a8ff");
  ctx.setShadowBlur(16);
  circlePath(ctx, cx, cy, r * 5.2 + std::sin(t / 180) * 4);
  ctx.stroke();
  ctx.restore();
}

void summonerMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double) {
  const double flash = e.summoner.flash;
  ctx.save();
  if (flash > 0) {
    ctx.save();
    ctx.setStrokeStyle(rgba(255, 123, 102, flash / 0.55));
    ctx.setLineWidth(4);
    ctx.setShadowColor("#ff7b66");
    ctx.setShadowBlur(20);
    circlePath(ctx, cx, cy, r * (1.5 + (0.55 - flash) * 4));
    ctx.stroke();
    ctx.restore();
  }
  ctx.setFillStyle(INK);
  for (int i = 0; i < 3; ++i) {
    const double a = e.spin * 1.8 + i / 3.0 * core::TAU;
    dot(ctx, cx + std::cos(a) * r * 0.78, cy + std::sin(a) * r * 0.78, r * 0.15);
  }
  ctx.restore();
}

void seederMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double) {
  ctx.save();
  ctx.setFillStyle("rgba(10, 10, 14, 0.75)");
  for (int i = 0; i < 4; ++i) {
    const double a = e.spin * 1.4 + i / 4.0 * core::TAU;
    dot(ctx, cx + std::cos(a) * r * 0.62, cy + std::sin(a) * r * 0.62, r * 0.16);
  }
  ctx.restore();
}

void demolisherMarks(const Enemy&, platform::Canvas2D& ctx, double cx, double cy, double r, double t) {
  const double p = 0.5 + std::sin(t / 120) * 0.5;
  ctx.save();
  ctx.setLineDash({8, 7});
  ctx.setStrokeStyle("#ffb02e");
  ctx.setLineWidth(3);
  ctx.setGlobalAlpha(0.35 + p * 0.3);
  circlePath(ctx, cx, cy, r + 8 + p * 5);
  ctx.stroke();
  ctx.restore();
}

void sniperMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double) {
  const SniperState& s = e.sniper;
  if (s.aimTimer > 0) {
    const double alpha = 0.25 + (1 - s.aimTimer / 0.85) * 0.45;
    if (platform::GlowSprites* glow = ctx.glowSprites()) {
      // One sprite of the whole line at full strength, stamped along the aim at its alpha: the
      // line's colour alpha and the stamp's multiply alike into the line and its glow.
      ctx.save();
      ctx.setGlobalAlpha(alpha);
      glow->stamp(ctx, {AIM_SPRITE, 760, 14, "#ff6bd6", {}, {}}, 381.5, 1.5, cx + std::cos(s.angle) * 380,
                  cy + std::sin(s.angle) * 380, s.angle, 1, [](platform::Canvas2D& c) {
                    c.setStrokeStyle("rgb(255, 107, 214)");
                    c.setLineWidth(3);
                    c.setShadowColor("#ff6bd6");
                    c.setShadowBlur(14);
                    c.beginPath();
                    c.moveTo(-380, 0);
                    c.lineTo(380, 0);
                    c.stroke();
                  });
      ctx.restore();
    } else {
      ctx.save();
      ctx.setStrokeStyle(rgba(255, 107, 214, alpha));
      ctx.setLineWidth(3);
      ctx.setShadowColor("#ff6bd6");
      ctx.setShadowBlur(14);
      ctx.beginPath();
      ctx.moveTo(cx, cy);
      ctx.lineTo(cx + std::cos(s.angle) * 760, cy + std::sin(s.angle) * 760);
      ctx.stroke();
      ctx.restore();
    }
  }
  ctx.save();
  ctx.setStrokeStyle(INK);
  ctx.setLineWidth(std::max(2.0, r * 0.12));
  ctx.beginPath();
  ctx.moveTo(cx - std::cos(e.moveAngle) * r * 0.45, cy - std::sin(e.moveAngle) * r * 0.45);
  ctx.lineTo(cx + std::cos(e.moveAngle) * r * 0.55, cy + std::sin(e.moveAngle) * r * 0.55);
  ctx.stroke();
  ctx.restore();
}

}  // namespace kinds

}  // namespace enemies
