#include "arena/Ground.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Math.hpp"
#include "platform/GlowSprites.hpp"

namespace arena {

namespace {
constexpr double GRID_LIGHT_RADIUS = 450;
constexpr double PATTERN_MARGIN = 180;
constexpr double PROP_CELL = 360;
constexpr double PROP_THRESHOLD = 0.18;
constexpr double PROP_CLEAR_RADIUS = 240;
constexpr double DEBRIS_CELL = 120;
constexpr double DEBRIS_THRESHOLD = 0.24;

struct View {
  double left, top, width, height;
};

View viewOf(const Camera& c) { return {c.x - c.width / 2, c.y - c.height / 2, c.width, c.height}; }

void line(platform::Canvas2D& ctx, double x0, double y0, double x1, double y1) {
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
}

// Whether anything within `reach` of the segment from a to b (and `pixels` more device pixels,
// for a shadow, which the transform does not scale) can land on the canvas: the segment, in
// device pixels, clipped to the canvas widened by that much.
bool segmentMayShow(const platform::Canvas2D& ctx, const core::Vec2& a, const core::Vec2& b, double reach,
                    double pixels = 0) {
  const platform::Matrix& m = ctx.currentTransform();
  const double scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  const double r = reach * scale + pixels;
  const double x0 = m.a * a.x + m.c * a.y + m.e, y0 = m.b * a.x + m.d * a.y + m.f;
  const double dx = m.a * (b.x - a.x) + m.c * (b.y - a.y), dy = m.b * (b.x - a.x) + m.d * (b.y - a.y);
  double t0 = 0, t1 = 1;
  // Liang and Barsky: the part of the segment on the inner side of each edge in turn
  auto within = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    return t0 <= t1;
  };
  return within(-dx, x0 + r) && within(dx, ctx.width() + r - x0) && within(-dy, y0 + r) &&
         within(dy, ctx.height() + r - y0);
}

// One scenery prop around the origin, in the motif's figure; the styles are set.
void propFigure(platform::Canvas2D& ctx, Motif motif) {
  if (motif == Motif::Circuit) {
    ctx.beginPath();
    ctx.moveTo(-32, 0);
    ctx.lineTo(0, 0);
    ctx.lineTo(0, 26);
    ctx.lineTo(32, 26);
    ctx.stroke();
    for (const core::Vec2& n : {core::Vec2{-32, 0}, core::Vec2{0, 0}, core::Vec2{32, 26}}) {
      ctx.fillRect(n.x - 5, n.y - 5, 10, 10);
      ctx.strokeRect(n.x - 5, n.y - 5, 10, 10);
    }
  } else if (motif == Motif::Plates) {
    ctx.fillRect(-42, -18, 50, 30);
    ctx.strokeRect(-42, -18, 50, 30);
    ctx.fillRect(14, -8, 28, 20);
    ctx.strokeRect(14, -8, 28, 20);
    ctx.beginPath();
    ctx.moveTo(-24, -18);
    ctx.lineTo(-8, -38);
    ctx.lineTo(12, -18);
    ctx.stroke();
  } else if (motif == Motif::Radial) {
    ctx.beginPath();
    ctx.arc(0, 0, 26, 0, core::TAU);
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(0, 0, 8, 0, core::TAU);
    ctx.fill();
    ctx.stroke();
    ctx.beginPath();
    for (int k = 0; k < 4; ++k) {
      const double a = k * core::PI / 2;
      line(ctx, std::cos(a) * 30, std::sin(a) * 30, std::cos(a) * 44, std::sin(a) * 44);
    }
    ctx.stroke();
  } else {  // fracture: two shards
    ctx.beginPath();
    ctx.moveTo(-38, 24);
    ctx.lineTo(-28, -26);
    ctx.lineTo(-12, -36);
    ctx.lineTo(-5, 24);
    ctx.closePath();
    ctx.moveTo(8, 24);
    ctx.lineTo(18, -12);
    ctx.lineTo(35, -22);
    ctx.lineTo(42, 24);
    ctx.closePath();
    ctx.fill();
    ctx.stroke();
  }
}
}  // namespace

double Ground::groundHash(double x, double y, int floor, int salt) {
  const double v = std::sin(127.1 * x + 311.7 * y + 74.7 * floor + 19.19 * salt) * 43758.5453;
  return v - std::floor(v);
}

double Ground::debrisHash(double gx, double gy) {
  const double v = std::abs(std::sin(127.1 * gx + 311.7 * gy) * 43758.5453);
  return std::fmod(v, 1.0);
}

void Ground::traceArenaPath(platform::Canvas2D& ctx, const Polygon& points) {
  ctx.beginPath();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) ctx.moveTo(points[i].x, points[i].y);
    else ctx.lineTo(points[i].x, points[i].y);
  }
  ctx.closePath();
}

void Ground::drawStill(platform::Canvas2D& ctx, const GroundInput& in, double intensity) const {
  drawFloorPattern(ctx, in, intensity);
  drawSceneryProps(ctx, in, intensity);
  drawDebris(ctx, in);
  drawOuterShade(ctx, in);
}

void Ground::drawGridLayer(platform::Canvas2D& ctx, const GroundInput& in, double cell, double parallax, ColorFn color,
                           double baseAlpha, double maxAlpha, double intensity) const {
  const View v = viewOf(in.camera);
  const double ox = (1 - parallax) * in.camera.x;
  const double oy = (1 - parallax) * in.camera.y;
  const double alpha = baseAlpha + maxAlpha * intensity;
  const FloorTheme& t = in.theme;
  const double width = 1 + 1.4 * intensity;
  const double top = v.top - cell, bottom = v.top + v.height + cell;
  const double left = v.left - cell, right = v.left + v.width + cell;

  // Beyond the light's radius the gradient is its last colour, flat: there a plain stroke of
  // that colour draws the line at a tenth of a gradient's cost in software raster (its 8-bit
  // blending leaves these all but black lines at most a few 255ths darker), so only the part of
  // each line within reach of the light (widened by the line's width, for the pixels beside the
  // line's middle) is stroked with the gradient. The pieces meet on whole device pixels, where a
  // butt end covers nothing of the next pixel.
  const double reach = GRID_LIGHT_RADIUS + width;
  const platform::Matrix& m = ctx.currentTransform();
  const bool square = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
  struct Lit {
    double x0, y0, x1, y1;
  };
  std::vector<Lit> lit;
  ctx.beginPath();
  bool dim = false;
  // The line across the other axis at `at`, from `from` to `to` along it; `light` is the
  // player's position across and along, `scale` and `shift` the transform along.
  auto cut = [&](bool vertical, double at, double from, double to, double lightAcross, double lightAlong, double scale,
                 double shift) {
    auto onPixel = [&](double v, bool up) {
      if (!square) return v;
      const double d = scale * v + shift;
      return ((up ? std::ceil(d) : std::floor(d)) - shift) / scale;
    };
    const double off = at - lightAcross;
    const double half = std::abs(off) < reach ? std::sqrt(reach * reach - off * off) : -1;
    const double a = half < 0 ? to : std::clamp(onPixel(lightAlong - half, false), from, to);
    const double b = half < 0 ? to : std::clamp(onPixel(lightAlong + half, true), from, to);
    auto piece = [&](double p0, double p1) {
      if (p1 <= p0) return;
      if (vertical) line(ctx, at, p0, at, p1);
      else line(ctx, p0, at, p1, at);
      dim = true;
    };
    piece(from, a);
    if (b > a) lit.push_back(vertical ? Lit{at, a, at, b} : Lit{a, at, b, at});
    piece(b, to);
  };
  for (double x = std::floor((v.left - ox) / cell) * cell + ox; x <= v.left + v.width + cell; x += cell)
    cut(true, x, top, bottom, in.playerX, in.playerY, m.d, m.f);
  for (double y = std::floor((v.top - oy) / cell) * cell + oy; y <= v.top + v.height + cell; y += cell)
    cut(false, y, left, right, in.playerY, in.playerX, m.a, m.e);
  ctx.setLineWidth(width);
  if (dim) {
    ctx.setStrokeStyle((t.*color)(0.006));
    ctx.stroke();
  }
  if (lit.empty()) return;
  auto g = ctx.createRadialGradient(in.playerX, in.playerY, 0, in.playerX, in.playerY, GRID_LIGHT_RADIUS);
  ctx.addColorStop(g, 0, (t.*color)(alpha));
  ctx.addColorStop(g, 0.5, (t.*color)(0.35 * alpha));
  ctx.addColorStop(g, 1, (t.*color)(0.006));
  ctx.setStrokeStyle(g);
  for (const Lit& l : lit) {
    ctx.beginPath();
    line(ctx, l.x0, l.y0, l.x1, l.y1);
    ctx.stroke();
  }
}

void Ground::drawFloorPattern(platform::Canvas2D& ctx, const GroundInput& in, double intensity) const {
  const View v = viewOf(in.camera);
  const double l = v.left - PATTERN_MARGIN;
  const double r = v.left + v.width + PATTERN_MARGIN;
  const double tp = v.top - PATTERN_MARGIN;
  const double b = v.top + v.height + PATTERN_MARGIN;
  const FloorTheme& t = in.theme;
  const int sides = arenaSides(in.floor);
  const double arenaR = arenaRadius(sides);

  ctx.save();
  traceArenaPath(ctx, arenaPoints(in.floor, arenaR));
  ctx.clip();
  ctx.setStrokeStyle(t.structureDim);
  ctx.setFillStyle(t.surfaceFill);
  ctx.setLineWidth(1.2 + 0.8 * intensity);

  if (t.motif == Motif::Radial) {
    const double farthest = std::max({std::hypot(l, tp), std::hypot(r, tp), std::hypot(l, b), std::hypot(r, b)});
    for (double radius = 260; radius <= arenaR && radius <= farthest; radius += 260) {
      ctx.beginPath();
      ctx.arc(0, 0, radius, 0, core::TAU);
      ctx.stroke();
    }
    const int spokes = 2 * sides;
    ctx.beginPath();
    for (int i = 0; i < spokes; ++i) {
      const double a = (static_cast<double>(i) / spokes) * core::TAU;
      line(ctx, std::cos(a) * 90, std::sin(a) * 90, std::cos(a) * arenaR, std::sin(a) * arenaR);
    }
    ctx.stroke();
    ctx.restore();
    return;
  }

  const double cell = t.motif == Motif::Plates ? 280 : (t.motif == Motif::Fracture ? 320 : 240);
  const int gx0 = static_cast<int>(std::floor(l / cell)) - 1;
  const int gx1 = static_cast<int>(std::ceil(r / cell)) + 1;
  const int gy0 = static_cast<int>(std::floor(tp / cell)) - 1;
  const int gy1 = static_cast<int>(std::ceil(b / cell)) + 1;
  const int f = in.floor;
  for (int gx = gx0; gx <= gx1; ++gx) {
    for (int gy = gy0; gy <= gy1; ++gy) {
      const double h = groundHash(gx, gy, f, 1);
      const double x = gx * cell;
      const double y = gy * cell;
      if (t.motif == Motif::Plates) {
        const double inset = 12 + 24 * h;
        ctx.strokeRect(x + inset, y + inset, cell - 2 * inset, cell - 2 * inset);
        if (h < 0.32) {
          ctx.fillRect(x + inset, y + inset, 34, 3);
          ctx.fillRect(x + cell - inset - 3, y + cell - inset - 34, 3, 34);
        }
      } else if (t.motif == Motif::Fracture) {
        if (h >= 0.38) continue;
        double px = x + cell * (0.25 + 0.5 * h);
        double py = y + cell * (0.2 + 0.6 * groundHash(gx, gy, f, 4));
        ctx.beginPath();
        ctx.moveTo(px, py);
        for (int step = 0; step < 4; ++step) {
          px += (groundHash(gx + step, gy, f, 5) - 0.5) * 90;
          py += 42 + 34 * groundHash(gx, gy + step, f, 6);
          ctx.lineTo(px, py);
        }
        ctx.stroke();
      } else {  // circuit
        if (h >= 0.48) continue;
        const double ox = 30 + groundHash(gx, gy, f, 2) * (cell - 60);
        const double oy = 30 + groundHash(gx, gy, f, 3) * (cell - 60);
        const double turnX = h < 0.24 ? x + cell - 24 : x + 24;
        ctx.beginPath();
        ctx.moveTo(x + ox, y + 10);
        ctx.lineTo(x + ox, y + oy);
        ctx.lineTo(turnX, y + oy);
        ctx.stroke();
        ctx.fillRect(turnX - 3, y + oy - 3, 6, 6);
      }
    }
  }
  ctx.restore();
}

void Ground::drawSceneryProps(platform::Canvas2D& ctx, const GroundInput& in, double intensity) const {
  const View v = viewOf(in.camera);
  const FloorTheme& t = in.theme;
  const int f = in.floor;
  const int x0 = static_cast<int>(std::floor(v.left / PROP_CELL)) - 1;
  const int y0 = static_cast<int>(std::floor(v.top / PROP_CELL)) - 1;
  const int cols = static_cast<int>(std::ceil(v.width / PROP_CELL)) + 3;
  const int rows = static_cast<int>(std::ceil(v.height / PROP_CELL)) + 3;

  ctx.save();
  traceArenaPath(ctx, arenaPoints(f));
  ctx.clip();
  for (int gx = x0; gx < x0 + cols; ++gx) {
    for (int gy = y0; gy < y0 + rows; ++gy) {
      if (groundHash(gx, gy, f, 10) > PROP_THRESHOLD) continue;
      const double x = PROP_CELL * gx + 70 + 220 * groundHash(gx, gy, f, 11);
      const double y = PROP_CELL * gy + 70 + 220 * groundHash(gx, gy, f, 12);
      if (x * x + y * y < PROP_CLEAR_RADIUS * PROP_CLEAR_RADIUS) continue;

      const double turn = core::TAU * groundHash(gx, gy, f, 13);
      auto paint = [&](platform::Canvas2D& c, double blur) {
        c.setStrokeStyle(t.structureLine);
        c.setFillStyle(t.surfaceFill);
        c.setLineWidth(2);
        c.setShadowColor(t.accent2);
        c.setShadowBlur(blur);
        propFigure(c, t.motif);
      };
      const double blur = 5 + 8 * Ground::boostStep(intensity);
      const platform::SpriteKey key{.family = platform::SpriteFamily::ArenaProp,
                                    .kind = static_cast<std::uint16_t>(t.motif),
                                    .size = 0,
                                    .blur = blur,
                                    .colorA = t.structureLine,
                                    .colorB = t.surfaceFill,
                                    .colorC = t.accent2};
      platform::glowFigure(
          ctx, {key, 50, 50, x, y, turn}, [&](platform::Canvas2D& c) { paint(c, blur); },
          [&](platform::Canvas2D& c) {
            c.save();
            c.translate(x, y);
            c.rotate(turn);
            paint(c, 5 + 8 * intensity);
            c.restore();
          });
    }
  }
  ctx.restore();
}

void Ground::drawDebris(platform::Canvas2D& ctx, const GroundInput& in) const {
  const View v = viewOf(in.camera);
  const FloorTheme& t = in.theme;
  const int x0 = static_cast<int>(std::floor(v.left / DEBRIS_CELL)) - 1;
  const int y0 = static_cast<int>(std::floor(v.top / DEBRIS_CELL)) - 1;
  const int cols = static_cast<int>(std::ceil(v.width / DEBRIS_CELL)) + 2;
  const int rows = static_cast<int>(std::ceil(v.height / DEBRIS_CELL)) + 2;
  int tint = -1;  // fill colour already set: 0 debris, 1 debris2
  for (int gx = x0; gx < x0 + cols; ++gx) {
    for (int gy = y0; gy < y0 + rows; ++gy) {
      const double h = debrisHash(gx, gy);
      if (h >= DEBRIS_THRESHOLD) continue;
      const int want = h < 0.12 ? 0 : 1;
      if (want != tint) {
        ctx.setFillStyle(want == 0 ? t.debris : t.debris2);
        tint = want;
      }
      const double side = 6 + 20 * h;
      ctx.fillRect(DEBRIS_CELL * gx + std::fmod(9973 * h, DEBRIS_CELL),
                   DEBRIS_CELL * gy + std::fmod(4801 * h, DEBRIS_CELL), side, side);
    }
  }
}

void Ground::drawOuterShade(platform::Canvas2D& ctx, const GroundInput& in) const {
  const Camera& cam = in.camera;
  const Polygon points = arenaPoints(in.floor, arenaRadius(arenaSides(in.floor)));
  const std::size_t n = points.size();
  // Everything outside the polygon, by the even-odd rule.
  ctx.beginPath();
  ctx.rect(cam.x - 2 * cam.width, cam.y - 2 * cam.height, 4 * cam.width, 4 * cam.height);
  if (n > 0) {
    ctx.moveTo(points[0].x, points[0].y);
    for (std::size_t i = n; i-- > 0;) ctx.lineTo(points[i].x, points[i].y);
    ctx.closePath();
  }
  ctx.setFillStyle("rgba(0, 0, 0, 0.18)");
  ctx.fill(platform::FillRule::EvenOdd);
}

void Ground::drawArenaEdge(platform::Canvas2D& ctx, const GroundInput& in, double intensity) const {
  const FloorTheme& t = in.theme;
  const double arenaR = arenaRadius(arenaSides(in.floor));
  const Polygon points = arenaPoints(in.floor, arenaR);
  const std::size_t n = points.size();

  // Whether any side comes within `reach` of the view: the lines along the whole polygon are
  // left out while none does, as the camera stays away from the walls most of a floor.
  auto anySideMayShow = [&](double reach, double pixels = 0) {
    for (std::size_t i = 0; i < n; ++i)
      if (segmentMayShow(ctx, points[i], points[(i + 1) % n], reach, pixels)) return true;
    return false;
  };

  ctx.save();
  // Main border.
  // the sides are stamped apart only where there are sprites; the plain border is one stroke
  if (platform::hasSpriteCache(ctx) && n > 1) {
    // One sprite of a side with its glow, made once per floor and boost step, stamped on every
    // side inside that side's wedge from the centre: the wedges meet on the corners' bisectors,
    // where the strokes' mitred joins meet.
    const double blur = 18 + 18 * Ground::boostStep(intensity);
    const double side = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
    const double reach = side / 2 + 12;
    ctx.setGlobalAlpha(0.45 + 0.25 * intensity);
    const platform::SpriteKey key{
        .family = platform::SpriteFamily::ArenaEdge, .size = side, .blur = blur, .colorA = t.accent};
    for (std::size_t i = 0; i < n; ++i) {
      const core::Vec2& a = points[i];
      const core::Vec2& b = points[(i + 1) % n];
      // a side out of sight, its glow with it, is left out
      const double glowReach = 3.5 + 1.5 * blur + 2;
      if (!segmentMayShow(ctx, a, b, glowReach)) continue;
      ctx.save();
      ctx.beginPath();
      ctx.moveTo(0, 0);
      ctx.lineTo(a.x * 3, a.y * 3);
      ctx.lineTo(b.x * 3, b.y * 3);
      ctx.closePath();
      ctx.clip();
      platform::glowFigure(
          ctx, {key, reach, 3.5, (a.x + b.x) / 2, (a.y + b.y) / 2, std::atan2(b.y - a.y, b.x - a.x)},
          [&](platform::Canvas2D& c) {
            c.setShadowColor(t.accent);
            c.setStrokeStyle(t.accent);
            c.setShadowBlur(blur);
            c.setLineWidth(7);
            c.beginPath();
            c.moveTo(-reach, 0);
            c.lineTo(reach, 0);
            c.stroke();
          },
          [](platform::Canvas2D&) {});  // not reached: there are sprites
      ctx.restore();
    }
  } else if (anySideMayShow(3.5 + 2, 1.5 * (18 + 18 * intensity) * ctx.shadowScale() + 2)) {
    ctx.setShadowColor(t.accent);
    ctx.setStrokeStyle(t.accent);
    ctx.setShadowBlur(18 + 18 * intensity);
    ctx.setGlobalAlpha(0.45 + 0.25 * intensity);
    ctx.setLineWidth(7);
    traceArenaPath(ctx, points);
    ctx.stroke();
  }

  // Inner line and rail, 34 and 64 inside the border: within 70 of a side (their widths and
  // mitred corners included).
  ctx.setShadowBlur(0);
  const bool linesShow = anySideMayShow(70);
  if (linesShow) {
    ctx.setGlobalAlpha(0.5);
    ctx.setLineWidth(2);
    ctx.setStrokeStyle("rgba(255, 255, 255, 0.35)");
    Polygon inner = points;
    const double k = (arenaR - 34) / arenaR;
    for (core::Vec2& p : inner) {
      p.x *= k;
      p.y *= k;
    }
    traceArenaPath(ctx, inner);
    ctx.stroke();

    // Rail.
    ctx.setGlobalAlpha(0.6 + 0.2 * intensity);
    ctx.setStrokeStyle(t.structureLine);
    ctx.setLineWidth(3);
    ctx.setLineDash({42, 18});
    traceArenaPath(ctx, arenaPoints(in.floor, arenaR - 64));
    ctx.stroke();
    ctx.setLineDash({});
  }
  // the marks below are drawn at the rail's alpha
  ctx.setGlobalAlpha(0.6 + 0.2 * intensity);

  const bool gate = t.structure == Structure::Gate;
  const double markerEnd = t.structure == Structure::Reactor ? 92 : 58;
  for (std::size_t i = 0; i < n; ++i) {
    const core::Vec2& p = points[i];
    const core::Vec2& next = points[(i + 1) % n];
    const double len = std::hypot(p.x, p.y);
    const double ix = len > 0 ? -p.x / len : 0;
    const double iy = len > 0 ? -p.y / len : 0;
    const core::Vec2 m{(p.x + next.x) / 2, (p.y + next.y) / 2};
    // the marks of a corner and a side out of sight are left out: the beacon with its glow
    // (blur up to 30) and the strut reach less than 80 from the corner, the marker 100 from
    // the side's middle
    const bool cornerShows = platform::GlowSprites::mayShow(ctx, p.x, p.y, 80);
    const bool markerShows = platform::GlowSprites::mayShow(ctx, m.x, m.y, 100);

    // Corner beacon.
    if (cornerShows) {
      const double turn = std::atan2(p.y, p.x) + core::PI / 4;
      auto paint = [&](platform::Canvas2D& c, double blur) {
        c.setFillStyle("rgba(6, 10, 16, 0.94)");
        c.setStrokeStyle(t.accent2);
        c.setLineWidth(3);
        c.setShadowColor(t.accent2);
        c.setShadowBlur(blur);
        c.fillRect(-11, -11, 22, 22);
        c.strokeRect(-11, -11, 22, 22);
      };
      const double blur = 16 + 14 * Ground::boostStep(intensity);
      platform::glowFigure(
          ctx,
          {{.family = platform::SpriteFamily::ArenaBeacon, .size = 22, .blur = blur, .colorA = t.accent2},
           13,
           13,
           p.x,
           p.y,
           turn},
          [&](platform::Canvas2D& c) { paint(c, blur); },
          [&](platform::Canvas2D& c) {
            c.save();
            c.translate(p.x, p.y);
            c.rotate(turn);
            paint(c, 16 + 14 * intensity);
            c.restore();
          });
    }

    // Corner strut.
    ctx.setShadowBlur(0);
    if (cornerShows) {
      ctx.setStrokeStyle(t.structureLine);
      ctx.setLineWidth(3);
      ctx.beginPath();
      line(ctx, p.x + ix * 18, p.y + iy * 18, p.x + ix * 78, p.y + iy * 78);
      ctx.stroke();
    }

    // Side marker.
    if (!markerShows) continue;
    const double mlen = std::hypot(m.x, m.y);
    const double mx = mlen > 0 ? -m.x / mlen : 0;
    const double my = mlen > 0 ? -m.y / mlen : 0;
    ctx.setStrokeStyle(t.accent);
    ctx.setLineWidth(gate ? 7 : 4);
    ctx.beginPath();
    line(ctx, m.x + mx * 8, m.y + my * 8, m.x + mx * markerEnd, m.y + my * markerEnd);
    ctx.stroke();
  }
  ctx.restore();
}

}  // namespace arena
