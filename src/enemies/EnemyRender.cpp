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

double bodyRotation(const Enemy& e, const BodyShape& shape) {
  return shape.facing == Facing::Spin      ? e.spin * shape.turn
         : shape.facing == Facing::Heading ? e.moveAngle
                                           : shape.turn;
}

// Sprite numbers of the figures: the body by its outline, the role shapes by kind.
constexpr std::uint32_t BODY_SPRITE = 0x10000000;
// marks a body sprite that holds the outline, and one that holds the face too
constexpr std::uint32_t OUTLINED = 0x01000000;
constexpr std::uint32_t FACED = 0x02000000;
// marks a body sprite painted at its kind's fixed angle, one that holds the role shapes that
// turn with it, and one that holds the sniper's stripe
constexpr std::uint32_t TURNED_IN = 0x00400000;
constexpr std::uint32_t WITH_UNDERLAY = 0x00200000;
constexpr std::uint32_t WITH_STRIPE = 0x00100000;
// A turning body at rest size is painted at its angle taken on one of this many steps of its
// turn of symmetry, the step in the sprite's number from this bit, and copied unturned: an
// unturned copy on whole pixels is the browser's fastest, and the face can go in with it.
constexpr int BODY_TURNS = 32;
constexpr int BODY_TURN_SHIFT = 15;
// The nearest mark that may lie clear of the face, the summoner's dots, starts 0.63 r out; the
// eyes reach 0.49 r + 1.
constexpr double FACE_CLEAR_RADIUS = 8;
constexpr std::uint32_t UNDERLAY_SPRITE = 0x20000000;
constexpr double SIZE_STEP = 0.5;

constexpr std::uint32_t RING_SPRITE = 0x21000000;
constexpr std::uint32_t AIM_SPRITE = 0x22000000;
// the glow of the body and its role shapes together, by kind and the angle between them
constexpr std::uint32_t JOINT_GLOW_SPRITE = 0x23000000;
// A glow lies blurred in a layer at a quarter of the scale: its size steps by a whole pixel,
// and the angle between the body and its role shapes by a sixteenth of the body's turn of
// symmetry.
constexpr double GLOW_SIZE_STEP = 1;
constexpr int JOINT_TURNS = 16;

constexpr const char* UNDERLAY_FILL = "rgba(8, 10, 16, 0.88)";
constexpr const char* OUTLINE = "rgba(10, 10, 14, 0.75)";

// The size that a ring's sprite is painted at. Wide rings step by a 64th of their size, on
// steps fixed in advance (a step taken from the radius itself would give every radius its own
// sprite, and a pulsing ring a new one each frame); the sprite is stamped scaled to the radius,
// so its line's width changes by less.
double ringStep(double radius) {
  return radius <= 64 * SIZE_STEP ? platform::glowStep(radius, SIZE_STEP)
                                  : std::exp(std::round(std::log(radius) * 64) / 64);
}

// A stroked circle with its glow, from a sprite per radius step.
void glowRing(platform::GlowSprites& glow, platform::Canvas2D& ctx, double cx, double cy, double radius,
              const char* stroke, double width, const char* shadow, double blur) {
  const double rq = ringStep(radius);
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

// The enemy as its role shapes would be drawn turned by `angle` (see underlayTurn).
Enemy underlayAt(const Enemy& e, double angle) {
  Enemy turned(e);
  turned.moveAngle = angle;
  turned.spin = e.kind == EnemyKind::Bomber ? angle / 0.25 : 0;
  return turned;
}

// The role shapes around the origin at the radius rq, turned by `angle`, with their glow; the
// drawing state they set stays inside.
void paintUnderlay(platform::Canvas2D& c, const Enemy& e, UnderlayFn underlay, double angle, double rq,
                   const std::string& color) {
  c.save();
  c.setStrokeStyle(color);
  c.setLineWidth(std::max(2.0, rq * 0.12));
  c.setFillStyle(UNDERLAY_FILL);
  c.setShadowColor(color);
  c.setShadowBlur(9);
  underlay(underlayAt(e, angle), c, 0, 0, rq);
  c.restore();
}

// Both eyes in one fill, around (cx, cy) for the drawn radius r.
void eyes(platform::Canvas2D& c, double cx, double cy, double r) {
  c.setFillStyle(INK);
  const double eye = r * 0.14 + 1;
  circlePath(c, cx - r * 0.3, cy - r * 0.18, eye);
  c.moveTo(cx + r * 0.3 + eye, cy - r * 0.18);
  c.arc(cx + r * 0.3, cy - r * 0.18, eye, 0, core::TAU);
  c.fill();
}

// The stripe across a sniper's body along its heading, around the origin, unturned.
void paintStripe(platform::Canvas2D& c, double r) {
  c.setStrokeStyle(INK);
  c.setLineWidth(std::max(2.0, r * 0.12));
  c.beginPath();
  c.moveTo(-r * 0.45, 0);
  c.lineTo(r * 0.55, 0);
  c.stroke();
}

// Whether a sniper's role shapes and stripe are painted into its body's sprite: they turn with
// it, and nothing is drawn between them and the body, nor between the body and the stripe.
bool sniperInOneSprite(const Enemy& e) {
  return e.kind == EnemyKind::Sniper && !e.isElite && !e.relayBuffed && !e.bomber.arming && !e.guardianShielded &&
         !(e.sniper.aimTimer > 0);
}

std::string rgba(int r, int g, int b, double a) {
  return "rgba(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
         core::js::numberToString(a) + ")";
}

// `count` dots of radius size x r at distance at x r around the centre, the first at the angle
// `turn`. Drawn as paths even where there are sprites: a turned copy of a sprite costs the
// browser's software raster more than a few small fills.
void dotRing(platform::Canvas2D& ctx, double cx, double cy, double r, double turn, int count, double at, double size,
             const char* color) {
  // the fill colour is all it sets, and every drawing sets its own
  ctx.setFillStyle(color);
  // one fill for all: the dots lie apart, so that it covers each pixel as their own fills would
  ctx.beginPath();
  for (int i = 0; i < count; ++i) {
    const double a = turn + i * core::TAU / count;
    const double x = cx + std::cos(a) * r * at, y = cy + std::sin(a) * r * at;
    ctx.moveTo(x + r * size, y);
    ctx.arc(x, y, r * size, 0, core::TAU);
  }
  ctx.fill();
}
}  // namespace

void Enemy::drawRoleSilhouette(platform::Canvas2D& ctx, double cx, double cy, double r, const std::string& col) const {
  const UnderlayFn underlay = kindRow(kind).underlay;
  if (!underlay) return;
  if (platform::GlowSprites* glow = ctx.glowSprites()) {
    const double rq = platform::glowStep(r, SIZE_STEP);
    const platform::GlowKey key{UNDERLAY_SPRITE | static_cast<std::uint32_t>(kind), rq, 9, col, {}, {}};
    // painted unturned: the angles that turn the shapes are the stamp's
    glow->stamp(ctx, key, 1.7 * rq + 2, cx, cy, underlayTurn(*this), r / rq,
                [&](platform::Canvas2D& c) { paintUnderlay(c, *this, underlay, 0, rq, col); });
    return;
  }
  ctx.save();
  ctx.setStrokeStyle(col);
  ctx.setLineWidth(std::max(2.0, r * 0.12));
  ctx.setFillStyle(UNDERLAY_FILL);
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
  const EnemyKindRow& row = kindRow(kind);
  platform::GlowSprites* glow = ctx.glowSprites();
  const BodyShape& shape = row.body;
  const bool square = row.traceBody == kinds::traceChaserBody && radius > 10;
  const double turn = square ? 0 : bodyRotation(*this, shape);
  // with sprites: the sniper's role shapes turn with its body, in one sprite with it
  const bool jointFigure = glow && sniperInOneSprite(*this);

  // 2. Role shapes under the body. With sprites their glow goes with the body's (step 6).
  if (!glow) {
    drawRoleSilhouette(ctx, cx, cy, r, color);
  } else if (row.underlay && !jointFigure) {
    const double rq = platform::glowStep(r, SIZE_STEP);
    const platform::GlowKey key{UNDERLAY_SPRITE | static_cast<std::uint32_t>(kind), rq, 9, color, {}, {}};
    auto paint = [&](platform::Canvas2D& c) { paintUnderlay(c, *this, row.underlay, 0, rq, color); };
    if (glow->layered(ctx))
      glow->figureOnly(ctx, key, 1.7 * rq + 2, 1.7 * rq + 2, cx, cy, underlayTurn(*this), r / rq, paint);
    else glow->stamp(ctx, key, 1.7 * rq + 2, cx, cy, underlayTurn(*this), r / rq, paint);
  }

  // 3. Elite ring.
  if (isElite) {
    ctx.save();
    ctx.setGlobalAlpha(0.45);
    // a stroke even with sprites: the turned copy of a sprite this wide, almost all of it
    // empty, costs the browser more than the stroke
    ctx.setStrokeStyle(color);
    ctx.setLineWidth(3);
    polygonPath(ctx, cx, cy, r + 7, 6, spin * 0.4);
    ctx.stroke();
    ctx.restore();
  }

  // 4. Relay buff.
  if (relayBuffed) {
    constexpr const char* BUFF = "rgba(190, 123, 255, 0.72)";
    ctx.save();
    ctx.setGlobalAlpha(0.65);
    // a stroke, as the elite ring
    ctx.setStrokeStyle(BUFF);
    ctx.setLineWidth(2);
    polygonPath(ctx, cx, cy, r + 5, 6, -spin * 0.5);
    ctx.stroke();
    ctx.restore();
  }

  // 5. Body colour; an arming bomber blinks and shows its true blast reach.
  // views of the enemy's colour or of constants: no text is copied per frame
  std::string_view body = color;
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
  const std::string_view fill = hitFlash > 0 ? std::string_view("#ffffff") : body;
  const double blur = hitFlash > 0 ? 26 : isElite ? 22 : 13;
  bool faceDrawn = false;
  if (glow) {
    // The body, its outline and, where nothing lies over it, its face, from one sprite of the
    // kind's outline at the size step (a fixed angle painted in); on the frame's canvas the
    // glow of the body and its role shapes goes into the glow layer as one, from one sprite.
    // A turning body on a step of its turn (see BODY_TURNS) only while its size holds from
    // frame to frame, which keeps the sprites few: the music's swell changes every body's size
    // at once, and would make a sprite for each step at each size.
    const bool holds = bump == 1 || audio.steady;
    const bool stepped = !square && shape.facing != Facing::Fixed && holds && !jointFigure;
    int turnStep = 0;
    double steppedTurn = 0;
    if (stepped) {
      const double period = core::TAU / shape.sides;
      double rel = std::fmod(turn, period);
      if (rel < 0) rel += period;
      turnStep = static_cast<int>(std::lround(rel / period * BODY_TURNS)) % BODY_TURNS;
      steppedTurn = turnStep * period / BODY_TURNS;
    }
    const bool turnedIn = !square && (shape.facing == Facing::Fixed || stepped);
    const double stampTurn = turnedIn ? 0 : turn;
    const double paintTurn = stepped ? steppedTurn : turnedIn ? turn : 0;
    const std::uint32_t stepBits = static_cast<std::uint32_t>(turnStep) << BODY_TURN_SHIFT;
    const double rq = platform::glowStep(r, SIZE_STEP);
    const std::uint32_t outline = square ? 0xff
                                         : static_cast<std::uint32_t>(shape.sides) |
                                               (static_cast<std::uint32_t>(std::lround(shape.scale * 100)) << 8);
    const bool marks = row.marksUnderShield || row.marksOverShield;
    const bool face = stampTurn == 0 && (!marks || (row.marksClearOfFace && r > FACE_CLEAR_RADIUS));
    const bool stripe = jointFigure;
    auto bodyPath = [&](platform::Canvas2D& c, double size, double angle) {
      c.beginPath();
      if (square) c.rect(-size * 0.92, -size * 0.92, 2 * size * 0.92, 2 * size * 0.92);
      else c.regularPolygon(0, 0, size * shape.scale, shape.sides, angle);
    };
    auto paintFigure = [&](platform::Canvas2D& c) {
      if (jointFigure) paintUnderlay(c, *this, row.underlay, 0, rq, color);
      c.setFillStyle(fill);
      c.setShadowColor(body);
      c.setShadowBlur(blur);
      bodyPath(c, rq, paintTurn);
      c.fill();
      c.setShadowBlur(0);
      c.setStrokeStyle(OUTLINE);
      c.setLineWidth(std::max(2.0, rq * 0.14));
      c.stroke();
      if (stripe) paintStripe(c, rq);
      if (face) eyes(c, 0, 0, rq);
    };
    // While its size holds an unturned body is copied at its sprite's own size, a quarter pixel
    // at most from its drawn radius: a copy on whole pixels at its size needs no filtering.
    const double figureFactor = holds && stampTurn == 0 ? 1 : r / rq;
    const double edge = std::max(2.0, rq * 0.14);
    double reach = (square ? rq * 0.92 * 1.4143 : rq * shape.scale) + edge / 2;
    if (jointFigure) reach = std::max(reach, 1.7 * rq + 2);
    const std::uint32_t flags = OUTLINED | (face ? FACED : 0) | (turnedIn ? TURNED_IN | stepBits : 0) |
                                (jointFigure ? WITH_UNDERLAY | WITH_STRIPE : 0);
    platform::GlowKey figureKey{BODY_SPRITE | flags | outline,
                                rq,
                                blur,
                                fill,
                                body,
                                jointFigure ? std::string_view(color) : std::string_view()};
    if (glow->layered(ctx)) {
      // the colours by number once for the figure's keys
      const platform::GlowColours all = glow->colours(fill, body, color);
      platform::GlowColours two = all;
      two.c = -1;
      figureKey.colours = jointFigure ? &all : &two;
      if (row.underlay) {
        // one glow for the body and its role shapes: painted at the shapes' angle 0, with the
        // body at its angle from them, on a step of its turn of symmetry
        const double under = underlayTurn(*this);
        const double period = core::TAU / shape.sides;
        double rel = std::fmod(turn - under, period);
        if (rel < 0) rel += period;
        const int step = static_cast<int>(std::lround(rel / period * JOINT_TURNS)) % JOINT_TURNS;
        const double rg = platform::glowStep(r, GLOW_SIZE_STEP);
        const platform::GlowKey key{
            JOINT_GLOW_SPRITE | (static_cast<std::uint32_t>(kind) << 16) | (static_cast<std::uint32_t>(step) << 8),
            rg,
            blur,
            fill,
            body,
            color,
            &all};
        glow->glowOnly(ctx, key, 1.7 * rg + 2, 1.7 * rg + 2, cx, cy, under, r / rg, [&](platform::Canvas2D& c) {
          paintUnderlay(c, *this, row.underlay, 0, rg, color);
          c.setFillStyle(fill);
          c.setShadowColor(body);
          c.setShadowBlur(blur);
          bodyPath(c, rg, step * period / JOINT_TURNS);
          c.fill();
        });
      } else {
        const double rg = platform::glowStep(r, GLOW_SIZE_STEP);
        glow->glowOnly(ctx,
                       {BODY_SPRITE | outline | (turnedIn ? TURNED_IN | stepBits : 0), rg, blur, fill, body, {}, &two},
                       reach * rg / rq, reach * rg / rq, cx, cy, stampTurn, r / rg, [&](platform::Canvas2D& c) {
                         c.setFillStyle(fill);
                         c.setShadowColor(body);
                         c.setShadowBlur(blur);
                         bodyPath(c, rg, paintTurn);
                         c.fill();
                       });
      }
      glow->figureOnly(ctx, figureKey, reach, reach, cx, cy, stampTurn, figureFactor, paintFigure);
    } else {
      glow->stamp(ctx, figureKey, reach, cx, cy, stampTurn, figureFactor, paintFigure);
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
    ctx.setStrokeStyle(OUTLINE);
    ctx.setLineWidth(std::max(2.0, r * 0.14));
    ctx.stroke();
    ctx.restore();
  }

  // 7-13. Kind marks, and the shield ring between them.
  if (row.marksUnderShield) row.marksUnderShield(*this, ctx, cx, cy, r, t);

  if (guardianShielded) {
    if (glow) {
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
  // A fill even with sprites: a scaled copy of a sprite costs the browser more than two small
  // arcs. The fill colour is all it sets, and every drawing sets its own.
  if (!faceDrawn) eyes(ctx, cx, cy, r);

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
    // the fill colour is all it sets, and every drawing sets its own
    ctx.setFillStyle("rgba(0,0,0,0.5)");
    ctx.fillRect(left, top, w, 3);
    ctx.setFillStyle("#ff6b52");
    ctx.fillRect(left, top, w * std::max(0.0, maxHp > 0 ? hp / maxHp : 0), 3);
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
  constexpr const char* AURA = "rgba(190, 123, 255, 0.42)";
  const double ring = r * 4.8 + std::sin(t / 220) * 4;
  // The wide ring stays a stroke: a copy of a sprite that large costs the browser far more
  // than the dashes do; and the squares, which turn, stay fills, cheaper than a turned copy.
  ctx.save();
  ctx.setLineDash({8, 7});
  ctx.setStrokeStyle(AURA);
  ctx.setLineWidth(2);
  circlePath(ctx, cx, cy, ring);
  ctx.stroke();
  ctx.setLineDash({});
  ctx.setFillStyle(INK);
  // the three squares lie apart: one fill for them
  ctx.beginPath();
  for (int i = 0; i < 3; ++i) {
    const double a = e.spin + i / 3.0 * core::TAU;
    ctx.regularPolygon(cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, r * 0.22, 4, a);
  }
  ctx.fill();
  ctx.restore();
}

void guardianMarks(const Enemy&, platform::Canvas2D& ctx, double cx, double cy, double r, double t) {
  // the wide ring is a stroke, its glow drawn again in the glow layer where there is one: a copy
  // of a sprite that large costs the browser far more
  ctx.save();
  platform::drawGlowing(ctx, 16, "#62a8ff", [&](platform::Canvas2D& c) {
    c.setStrokeStyle("rgba(98, 168, 255, 0.55)");
    c.setLineWidth(3);
    circlePath(c, cx, cy, r * 5.2 + std::sin(t / 180) * 4);
    c.stroke();
  });
  ctx.restore();
}

void summonerMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double) {
  const double flash = e.summoner.flash;
  if (flash > 0) {
    ctx.save();
    const std::string stroke = rgba(255, 123, 102, flash / 0.55);
    platform::drawGlowing(ctx, 20, "#ff7b66", [&](platform::Canvas2D& c) {
      c.setStrokeStyle(stroke);
      c.setLineWidth(4);
      circlePath(c, cx, cy, r * (1.5 + (0.55 - flash) * 4));
      c.stroke();
    });
    ctx.restore();
  }
  dotRing(ctx, cx, cy, r, e.spin * 1.8, 3, 0.78, 0.15, INK);
}

void seederMarks(const Enemy& e, platform::Canvas2D& ctx, double cx, double cy, double r, double) {
  dotRing(ctx, cx, cy, r, e.spin * 1.4, 4, 0.62, 0.16, "rgba(10, 10, 14, 0.75)");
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
  platform::GlowSprites* glow = ctx.glowSprites();
  if (s.aimTimer > 0) {
    const double alpha = 0.25 + (1 - s.aimTimer / 0.85) * 0.45;
    if (glow) {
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
  // in the body's sprite when nothing lies between them; else a stroke, cheaper than a turned copy
  if (glow && sniperInOneSprite(e)) return;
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
