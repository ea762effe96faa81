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

// A turning body at rest size is painted at its angle taken on one of this many steps of its
// turn of symmetry, and copied unturned: an unturned copy on whole pixels is the browser's
// fastest, and the face can go in with it.
constexpr int BODY_TURNS = 32;
// The nearest mark that may lie clear of the face, the summoner's dots, starts 0.63 r out; the
// eyes reach 0.49 r + 1.
constexpr double FACE_CLEAR_RADIUS = 8;
constexpr double SIZE_STEP = 0.5;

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

// A stroked circle with its glow, from a sprite per radius step where there are sprites; `kept`
// keeps the numbers of its colours.
void glowRing(platform::Canvas2D& ctx, double cx, double cy, double radius, const char* stroke, double width,
              const char* shadow, double blur, platform::GlowColours& kept) {
  auto paint = [&](platform::Canvas2D& c, double x, double y, double r) {
    c.setStrokeStyle(stroke);
    c.setLineWidth(width);
    c.setShadowColor(shadow);
    c.setShadowBlur(blur);
    circlePath(c, x, y, r);
    c.stroke();
  };
  const double rq = ringStep(radius);
  const platform::SpriteKey key{.family = platform::SpriteFamily::EnemyRing,
                                .width = static_cast<std::uint16_t>(width),
                                .size = rq,
                                .blur = blur,
                                .colorA = stroke,
                                .colorB = shadow,
                                .colours = platform::keptColours(ctx, kept, stroke, shadow)};
  platform::glowFigure(
      ctx, {key, rq + width, rq + width, cx, cy, 0, radius / rq}, [&](platform::Canvas2D& c) { paint(c, 0, 0, rq); },
      [&](platform::Canvas2D& c) {
        c.save();
        paint(c, cx, cy, radius);
        c.restore();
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

// What one frame's drawing of an enemy works from: where and how large it is drawn this frame,
// moved by the music, and its colours.
struct Pose {
  double t;  // the marks' timings are in milliseconds
  double cx, cy, r;
  bool holds;  // its drawn size holds from frame to frame
  const EnemyKindRow& row;
  bool square;
  double turn;
  // with sprites: the sniper's role shapes turn with its body, in one sprite with it
  bool joint;
  std::string_view body;  // views of the enemy's colour or of constants: no text is copied per frame
  std::string_view fill;
  double blur;
  // the numbers of the colours in the glow cache (none without one): the enemy's colour alone,
  // the fill and body, and those two with the enemy's colour
  const platform::GlowColours* own;
  const platform::GlowColours* look;
  const platform::GlowColours* lookJoint;
};

Pose poseOf(Enemy& e, platform::Canvas2D& ctx, const DrawAudio& audio) {
  const double t = audio.time * 1000;
  // a bass attack swells the body, the treble makes it shiver
  const double bump = 1 + audio.impact * 0.4;
  const double jitter = audio.treble * 2.4;
  double cx = e.x, cy = e.y;
  if (jitter != 0) {
    cx = e.x + std::sin(t / 1000 * 41 + e.spin * 9) * jitter;
    cy = e.y + std::cos(t / 1000 * 37 + e.spin * 7) * jitter;
  }
  const EnemyKindRow& row = kindRow(e.kind);
  const bool square = row.traceBody == kinds::traceChaserBody && e.radius > 10;
  // an arming bomber blinks; the shade numbers the body's colours among LookColours's
  std::string_view body = e.color;
  std::size_t shade = 0;
  if (e.bomber.arming) {
    const bool white = static_cast<long long>(std::floor(t / 80)) % 2 == 0;
    body = white ? "#ffffff" : "#ff9f2a";
    shade = white ? 2 : 4;
  }
  const bool flash = e.hitFlash > 0;
  const std::string_view fill = flash ? std::string_view("#ffffff") : body;
  if (flash) shade += 1;
  LookColours& kept = e.lookColours;
  if (kept.color != e.color) {
    kept = LookColours{};
    kept.color = e.color;
  }
  return {t,
          cx,
          cy,
          e.radius * bump * (e.hitFlash > 0 ? 1.12 : 1),
          bump == 1 || audio.steady,
          row,
          square,
          square ? 0 : bodyRotation(e, row.body),
          platform::hasSpriteCache(ctx) && sniperInOneSprite(e),
          body,
          fill,
          flash       ? 26.0
          : e.isElite ? 22.0
                      : 13.0,
          platform::keptColours(ctx, kept.own, e.color),
          platform::keptColours(ctx, kept.body[shade], fill, body),
          platform::keptColours(ctx, kept.joint[shade], fill, body, e.color)};
}

// The role shapes as paths with their shadow, where there are no sprites.
void roleShapesPlain(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  ctx.save();
  ctx.setStrokeStyle(e.color);
  ctx.setLineWidth(std::max(2.0, p.r * 0.12));
  ctx.setFillStyle(UNDERLAY_FILL);
  ctx.setShadowColor(e.color);
  ctx.setShadowBlur(9);
  p.row.underlay(e, ctx, p.cx, p.cy, p.r);
  ctx.restore();
}

// Role shapes under the body, painted unturned: the angles that turn them are the stamp's. On
// the frame's canvas their glow goes with the body's (bodySprites).
void drawRoleShapes(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  if (!p.row.underlay || p.joint) return;
  const double rq = platform::glowStep(p.r, SIZE_STEP);
  const double reach = 1.7 * rq + 2;
  const platform::SpriteKey key{.family = platform::SpriteFamily::EnemyUnderlay,
                                .kind = static_cast<std::uint16_t>(e.kind),
                                .size = rq,
                                .blur = 9,
                                .colorA = e.color,
                                .colours = p.own};
  platform::glowFigure(
      ctx, {key, reach, reach, p.cx, p.cy, underlayTurn(e), p.r / rq},
      [&](platform::Canvas2D& c) { paintUnderlay(c, e, p.row.underlay, 0, rq, e.color); }, platform::FigureSprite{},
      platform::Figure{}, [](platform::Canvas2D&) {}, [&](platform::Canvas2D& c) { roleShapesPlain(e, c, p); });
}

// The elite ring and the relay buff: strokes even with sprites, as the turned copy of a sprite
// this wide, almost all of it empty, costs the browser more than the stroke.
void drawRings(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  if (e.isElite) {
    ctx.save();
    ctx.setGlobalAlpha(0.45);
    ctx.setStrokeStyle(e.color);
    ctx.setLineWidth(3);
    polygonPath(ctx, p.cx, p.cy, p.r + 7, 6, e.spin * 0.4);
    ctx.stroke();
    ctx.restore();
  }
  if (e.relayBuffed) {
    constexpr const char* BUFF = "rgba(190, 123, 255, 0.72)";
    ctx.save();
    ctx.setGlobalAlpha(0.65);
    ctx.setStrokeStyle(BUFF);
    ctx.setLineWidth(2);
    polygonPath(ctx, p.cx, p.cy, p.r + 5, 6, -e.spin * 0.5);
    ctx.stroke();
    ctx.restore();
  }
}

// An arming bomber shows its true blast reach.
void drawArming(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  if (!e.bomber.arming) return;
  ctx.save();
  ctx.setStrokeStyle("rgba(255, 159, 42, 0.4)");
  ctx.setLineWidth(2);
  circlePath(ctx, p.cx, p.cy, e.bomber.explodeRadius);
  ctx.stroke();
  ctx.restore();
}

// The sprites of a body: its figure (outline and, where nothing lies over it, its face, at the
// size step, a fixed or stepped angle painted in), and its glow for the glow layer, with the role
// shapes' where it has them.
struct BodySprites {
  platform::Figure figure, glow;
  double rq, rg;  // the sizes the figure and the glow are painted at
  double paintTurn, glowTurn;
  bool face;
};

// The step of `turn` among `steps` of a turn of symmetry of `sides`.
int turnStepOf(double turn, int sides, int steps) {
  const double period = core::TAU / sides;
  double rel = std::fmod(turn, period);
  if (rel < 0) rel += period;
  return static_cast<int>(std::lround(rel / period * steps)) % steps;
}

// A turning body on a step of its turn (see BODY_TURNS) only while its size holds from frame to
// frame, which keeps the sprites few: the music's swell changes every body's size at once, and
// would make a sprite for each step at each size.
BodySprites bodySprites(const Enemy& e, const Pose& p) {
  const BodyShape& shape = p.row.body;
  const bool stepped = !p.square && shape.facing != Facing::Fixed && p.holds && !p.joint;
  const int turnStep = stepped ? turnStepOf(p.turn, shape.sides, BODY_TURNS) : 0;
  const bool turnedIn = !p.square && (shape.facing == Facing::Fixed || stepped);
  const double stampTurn = turnedIn ? 0 : p.turn;
  const double period = core::TAU / shape.sides;
  const double paintTurn = stepped ? turnStep * period / BODY_TURNS : turnedIn ? p.turn : 0;
  const double rq = platform::glowStep(p.r, SIZE_STEP), rg = platform::glowStep(p.r, GLOW_SIZE_STEP);
  const bool marks = p.row.marksUnderShield || p.row.marksOverShield;
  const bool face = stampTurn == 0 && (!marks || (p.row.marksClearOfFace && p.r > FACE_CLEAR_RADIUS));
  const double edge = std::max(2.0, rq * 0.14);
  double reach = (p.square ? rq * 0.92 * 1.4143 : rq * shape.scale) + edge / 2;
  if (p.joint) reach = std::max(reach, 1.7 * rq + 2);
  platform::SpriteKey outline = bodyOutlineKey(shape, p.square, turnStep, turnedIn);
  outline.size = rg;
  outline.blur = p.blur;
  outline.colorA = p.fill;
  outline.colorB = p.body;
  outline.colours = p.look;
  platform::SpriteKey figure = outline;
  figure.family = platform::SpriteFamily::EnemyBody;
  figure.face = face;
  figure.joint = p.joint;
  figure.size = rq;
  if (p.joint) {
    figure.colorC = e.color;
    figure.colours = p.lookJoint;
  }
  // While its size holds an unturned body is copied at its sprite's own size, a quarter pixel
  // at most from its drawn radius: a copy on whole pixels at its size needs no filtering.
  const double figureFactor = p.holds && stampTurn == 0 ? 1 : p.r / rq;
  BodySprites out{{figure, reach, reach, p.cx, p.cy, stampTurn, figureFactor},
                  {outline, reach * rg / rq, reach * rg / rq, p.cx, p.cy, stampTurn, p.r / rg},
                  rq,
                  rg,
                  paintTurn,
                  paintTurn,
                  face};
  if (p.row.underlay) {
    // one glow for the body and its role shapes: painted at the shapes' angle 0, with the body
    // at its angle from them, on a step of its turn of symmetry
    const double under = underlayTurn(e);
    const int step = turnStepOf(p.turn - under, shape.sides, JOINT_TURNS);
    const platform::SpriteKey joint{.family = platform::SpriteFamily::EnemyJointGlow,
                                    .kind = static_cast<std::uint16_t>(e.kind),
                                    .turn = static_cast<std::uint16_t>(step),
                                    .size = rg,
                                    .blur = p.blur,
                                    .colorA = p.fill,
                                    .colorB = p.body,
                                    .colorC = e.color,
                                    .colours = p.lookJoint};
    out.glow = {joint, 1.7 * rg + 2, 1.7 * rg + 2, p.cx, p.cy, under, p.r / rg};
    out.glowTurn = step * period / JOINT_TURNS;
  }
  return out;
}

// The body as a path with its shadow, where there are no sprites.
void bodyPlain(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  ctx.save();
  ctx.setFillStyle(p.fill);
  ctx.setShadowColor(p.body);
  ctx.setShadowBlur(p.blur);
  p.row.traceBody(e, p.row.body, ctx, p.cx, p.cy, p.r);
  ctx.fill();
  ctx.setShadowBlur(0);
  ctx.setStrokeStyle(OUTLINE);
  ctx.setLineWidth(std::max(2.0, p.r * 0.14));
  ctx.stroke();
  ctx.restore();
}

// The body, from its sprites where there are some; answers whether its face went in with it.
bool drawBody(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  const BodySprites s = bodySprites(e, p);
  auto bodyPath = [&](platform::Canvas2D& c, double size, double angle) {
    c.beginPath();
    if (p.square) c.rect(-size * 0.92, -size * 0.92, 2 * size * 0.92, 2 * size * 0.92);
    else c.regularPolygon(0, 0, size * p.row.body.scale, p.row.body.sides, angle);
  };
  auto glowing = [&](platform::Canvas2D& c, double size, double angle) {
    c.setFillStyle(p.fill);
    c.setShadowColor(p.body);
    c.setShadowBlur(p.blur);
    bodyPath(c, size, angle);
    c.fill();
  };
  auto paintFigure = [&](platform::Canvas2D& c) {
    if (p.joint) paintUnderlay(c, e, p.row.underlay, 0, s.rq, e.color);
    glowing(c, s.rq, s.paintTurn);
    c.setShadowBlur(0);
    c.setStrokeStyle(OUTLINE);
    c.setLineWidth(std::max(2.0, s.rq * 0.14));
    c.stroke();
    if (p.joint) paintStripe(c, s.rq);
    if (s.face) eyes(c, 0, 0, s.rq);
  };
  auto paintGlow = [&](platform::Canvas2D& c) {
    if (p.row.underlay) paintUnderlay(c, e, p.row.underlay, 0, s.rg, e.color);
    glowing(c, s.rg, s.glowTurn);
  };
  bool faceDrawn = s.face;
  platform::glowFigure(ctx, s.figure, paintFigure, platform::FigureSprite{}, s.glow, paintGlow,
                       [&](platform::Canvas2D& c) {
                         faceDrawn = false;
                         bodyPlain(e, c, p);
                       });
  return faceDrawn;
}

// The kind's marks, and a guardian's shield ring between them.
void drawMarks(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  if (p.row.marksUnderShield) p.row.marksUnderShield(e, ctx, p.cx, p.cy, p.r, p.t);
  if (e.guardianShielded) {
    static platform::GlowColours shieldColours;
    glowRing(ctx, p.cx, p.cy, p.r + 6, "rgba(140, 212, 255, 0.72)", 2, "#8cd4ff", 12, shieldColours);
  }
  if (p.row.marksOverShield) p.row.marksOverShield(e, ctx, p.cx, p.cy, p.r, p.t);
}

// Camping rage: brows slanting to the middle, an open toothed mouth, a pulsing ring.
void drawRage(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  if (!e.campRage) return;
  const double cx = p.cx, cy = p.cy, r = p.r;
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
  circlePath(ctx, cx, cy, r + 5 + (3 + std::sin(p.t / 90) * 2));
  ctx.stroke();
  ctx.restore();
}

// The health bar, once hurt; the fill colour is all it sets, and every drawing sets its own.
void drawHealthBar(const Enemy& e, platform::Canvas2D& ctx, const Pose& p) {
  if (e.hp >= e.maxHp) return;
  const double w = 2 * p.r, left = p.cx - w / 2, top = p.cy - p.r - 7;
  ctx.setFillStyle("rgba(0,0,0,0.5)");
  ctx.fillRect(left, top, w, 3);
  ctx.setFillStyle("#ff6b52");
  ctx.fillRect(left, top, w * std::max(0.0, e.maxHp > 0 ? e.hp / e.maxHp : 0), 3);
}
}  // namespace

platform::SpriteKey bodyOutlineKey(const BodyShape& shape, bool square, int turnStep, bool turnedIn) {
  return {.family = platform::SpriteFamily::EnemyBodyGlow,
          .sides = static_cast<std::uint16_t>(square ? 0 : shape.sides),
          .scale = static_cast<std::uint16_t>(square ? 0 : std::lround(shape.scale * 100)),
          .turn = static_cast<std::uint16_t>(turnedIn ? turnStep : 0),
          .turned = turnedIn};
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
  const Pose pose = poseOf(*this, ctx, audio);
  drawRoleShapes(*this, ctx, pose);
  drawRings(*this, ctx, pose);
  drawArming(*this, ctx, pose);
  const bool faceDrawn = drawBody(*this, ctx, pose);
  drawMarks(*this, ctx, pose);
  // both eyes in one fill, even with sprites: a scaled copy of a sprite costs the browser more
  // than two small arcs
  if (!faceDrawn) eyes(ctx, pose.cx, pose.cy, pose.r);
  drawRage(*this, ctx, pose);
  drawHealthBar(*this, ctx, pose);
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
  if (s.aimTimer > 0) {
    const double alpha = 0.25 + (1 - s.aimTimer / 0.85) * 0.45;
    // With sprites one sprite of the whole line at full strength, stamped along the aim at its
    // alpha: the line's colour alpha and the stamp's multiply alike into the line and its glow.
    auto paint = [](platform::Canvas2D& c, std::string_view stroke, double x0, double y0, double x1, double y1) {
      c.setStrokeStyle(stroke);
      c.setLineWidth(3);
      c.setShadowColor("#ff6bd6");
      c.setShadowBlur(14);
      c.beginPath();
      c.moveTo(x0, y0);
      c.lineTo(x1, y1);
      c.stroke();
    };
    static platform::GlowColours aimColours;
    platform::Figure at{{.family = platform::SpriteFamily::SniperAim,
                         .size = 760,
                         .blur = 14,
                         .colorA = "#ff6bd6",
                         .colours = platform::keptColours(ctx, aimColours, "#ff6bd6")},
                        381.5,
                        1.5,
                        cx + std::cos(s.angle) * 380,
                        cy + std::sin(s.angle) * 380,
                        s.angle};
    at.alpha = alpha;
    ctx.save();
    platform::glowFigure(
        ctx, at, [&](platform::Canvas2D& c) { paint(c, "rgb(255, 107, 214)", -380, 0, 380, 0); },
        [&](platform::Canvas2D& c) {
          paint(c, rgba(255, 107, 214, alpha), cx, cy, cx + std::cos(s.angle) * 760, cy + std::sin(s.angle) * 760);
        });
    ctx.restore();
  }
  // in the body's sprite when nothing lies between them; else a stroke, cheaper than a turned copy
  if (platform::hasSpriteCache(ctx) && sniperInOneSprite(e)) return;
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
