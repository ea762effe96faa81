#include "platform/Canvas2D.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/Math.hpp"

namespace platform {

Canvas2D::Canvas2D(CanvasBackend& backend, int id, int width, int height)
    : backend_(backend), buf_(backend.buffer()), id_(id), width_(width), height_(height) {}

Canvas2D::~Canvas2D() { backend_.drop(id_); }

void Canvas2D::retarget() {
  buf_.target = id_;
  buf_.op(CanvasOp::Target);
  buf_.num(id_);
}

void Canvas2D::regularPolygon(double cx, double cy, double radius, int sides, double rotation) {
  if (sides <= 0) {
    closePath();
    return;
  }
  // Each vertex is the one before turned by the step: two pairs of cosines and sines for the
  // whole outline instead of one pair a vertex (the WebAssembly build's are dear).
  const double step = core::TAU / sides;
  const double stepCos = std::cos(step), stepSin = std::sin(step);
  double c = std::cos(rotation) * radius, s = std::sin(rotation) * radius;
  moveTo(cx + c, cy + s);
  for (int i = 1; i < sides; ++i) {
    const double nc = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = nc;
    lineTo(cx + c, cy + s);
  }
  closePath();
}

void Canvas2D::beginPath() {
  select();
  // the last path goes if only calls left out painted with it, and nothing else came after it
  if (path_.culled && !path_.painted) {
    Box box;
    if (pathBox(box)) buf_.truncate(path_.start, path_.startCalls);
  }
  path_ = Path{};
  pathBounds_ = Box{};
  if (culling_) {
    path_.start = buf_.size();
    path_.startCalls = buf_.calls();
    path_.frame = buf_.frame();
  }
  buf_.op(CanvasOp::BeginPath);
}

bool Canvas2D::pathBox(Box& box) const {
  if (path_.start == NO_PATH || path_.frame != buf_.frame() || path_.start >= buf_.size()) return false;
  const double* d = buf_.data().data();
  const std::size_t end = buf_.size();
  // in the context's coordinates: the transform is the same for every call of a path with
  // nothing between its calls
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  auto add = [&](double x, double y, double r) {
    x0 = std::min(x0, x - r);
    y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r);
    y1 = std::max(y1, y + r);
  };
  for (std::size_t i = path_.start; i < end;) {
    switch (static_cast<CanvasOp>(static_cast<int>(d[i]))) {
      case CanvasOp::BeginPath:
      case CanvasOp::ClosePath: i += 1; break;
      case CanvasOp::MoveTo:
      case CanvasOp::LineTo:
        add(d[i + 1], d[i + 2], 0);
        i += 3;
        break;
      case CanvasOp::Arc:
        add(d[i + 1], d[i + 2], std::abs(d[i + 3]));
        i += 7;
        break;
      case CanvasOp::Ellipse:
        add(d[i + 1], d[i + 2], std::max(std::abs(d[i + 3]), std::abs(d[i + 4])));
        i += 9;
        break;
      // a curve lies within its control points
      case CanvasOp::QuadraticCurveTo:
        add(d[i + 1], d[i + 2], 0);
        add(d[i + 3], d[i + 4], 0);
        i += 5;
        break;
      case CanvasOp::BezierCurveTo:
        add(d[i + 1], d[i + 2], 0);
        add(d[i + 3], d[i + 4], 0);
        add(d[i + 5], d[i + 6], 0);
        i += 7;
        break;
      case CanvasOp::Rect:
      case CanvasOp::RoundRect:
        add(d[i + 1], d[i + 2], 0);
        add(d[i + 1] + d[i + 3], d[i + 2] + d[i + 4], 0);
        i += static_cast<CanvasOp>(static_cast<int>(d[i])) == CanvasOp::Rect ? 5 : 6;
        break;
      default: return false;
    }
  }
  if (!(x0 <= x1 && y0 <= y1)) return false;  // no point, or one not a number
  box = boxOf(x0, y0, x1 - x0, y1 - y0);
  return true;
}

Canvas2D::Box Canvas2D::boxOf(double x, double y, double w, double h) const {
  // the rectangle's centre through the transform, and how far its corners spread from it
  const Matrix& m = state_.m;
  const double mx = x + w / 2, my = y + h / 2;
  const double cx = m.a * mx + m.c * my + m.e, cy = m.b * mx + m.d * my + m.f;
  const double ex = (std::abs(m.a * w) + std::abs(m.c * h)) / 2, ey = (std::abs(m.b * w) + std::abs(m.d * h)) / 2;
  return {cx - ex, cy - ey, cx + ex, cy + ey};
}

void Canvas2D::setGlobalCompositeOperation(std::string_view mode) {
  // The modes that clear or keep the canvas by what is not drawn; every other mode the canvas
  // knows touches only the pixels drawn on. A mode it does not know it ignores.
  static constexpr std::string_view BEYOND[] = {"copy", "source-in", "source-out", "destination-in",
                                                "destination-atop"};
  static constexpr std::string_view WITHIN[] = {
      "source-over", "source-atop", "destination-over", "destination-out", "lighter",   "xor",
      "multiply",    "screen",      "overlay",          "darken",          "lighten",   "color-dodge",
      "color-burn",  "hard-light",  "soft-light",       "difference",      "exclusion", "hue",
      "saturation",  "color",       "luminosity"};
  if (std::find(std::begin(BEYOND), std::end(BEYOND), mode) != std::end(BEYOND)) state_.localComposite = false;
  else if (std::find(std::begin(WITHIN), std::end(WITHIN), mode) != std::end(WITHIN)) state_.localComposite = true;
  opStyle(CanvasOp::CompositeOp, mode, state_.keys.composite);
}

void Canvas2D::save() {
  stack_.push_back(state_);
  op(CanvasOp::Save);
}

void Canvas2D::restore() {
  if (!stack_.empty()) {
    state_ = stack_.back();
    stack_.pop_back();
  }
  op(CanvasOp::Restore);
}

void Canvas2D::rotate(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  state_.m = state_.m.then({c, s, -s, c, 0, 0});
  op(CanvasOp::Rotate, {angle});
}

void Canvas2D::setSize(int width, int height) {
  width_ = width;
  height_ = height;
  state_ = State{};
  stack_.clear();
  path_ = Path{};
  pathBounds_ = Box{};
  if (damage_) damage_->reset(width, height, damage_->tile(), damage_->grow());
  op(CanvasOp::Resize, {double(id_), double(width), double(height)});
}

void Canvas2D::trackDamage(int tile, double grow) {
  if (!damage_) damage_ = std::make_unique<DamageGrid>();
  damage_->reset(width_, height_, tile, grow);
  // a path begun before may reach anywhere
  pathBounds_ = Box{-INFINITY, -INFINITY, INFINITY, INFINITY};
  // what was drawn before is not known
  damage_->addAll();
}

void Canvas2D::clearDamaged() {
  const Matrix m = state_.m;
  const bool moved = !(m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0);
  if (damage_ && damage_->empty()) return;
  if (moved) {
    save();
    resetTransform();
  }
  if (!damage_) {
    clearRect(0, 0, width_, height_);
  } else {
    for (const DamageGrid::Rect& r : damage_->rects()) clearRect(r.x, r.y, r.w, r.h);
    damage_->clear();
    // a path begun while all of it counted as painted was not followed
    pathBounds_ = Box{-INFINITY, -INFINITY, INFINITY, INFINITY};
  }
  if (moved) restore();
}

void Canvas2D::painted(const Box& b, double margin) {
  if (!state_.localComposite) {
    damage_->addAll();
    return;
  }
  double x0 = b.x0 - margin, y0 = b.y0 - margin, x1 = b.x1 + margin, y1 = b.y1 + margin;
  if (state_.shadowBlur > 0 || state_.shadowOffset) {
    // the shadow where its offset takes it, as far as its blur spreads
    const double reach = 2 * state_.shadowBlur + 1;
    x0 = std::min(x0, x0 + state_.shadowX - reach);
    y0 = std::min(y0, y0 + state_.shadowY - reach);
    x1 = std::max(x1, x1 + state_.shadowX + reach);
    y1 = std::max(y1, y1 + state_.shadowY + reach);
  }
  damage_->add(x0, y0, x1, y1);
}

Canvas2D::Box Canvas2D::textBox(std::string_view text, double x, double y, double maxWidth) const {
  // The size is the number before "px"; no glyph is wider than 1.2 of it, and a character
  // takes a byte at least. Either side of (x, y), as the alignment and baseline may put it.
  const std::string& font = fonts_[static_cast<std::size_t>(state_.font)];
  const std::size_t px = font.find("px");
  std::size_t start = px;
  while (start != std::string::npos && start > 0 &&
         (std::isdigit(static_cast<unsigned char>(font[start - 1])) || font[start - 1] == '.'))
    --start;
  double size = 0;
  if (px != std::string::npos && start < px) size = std::atof(font.substr(start, px - start).c_str());
  if (!(size > 0)) return Box{-INFINITY, -INFINITY, INFINITY, INFINITY};
  double w = 1.2 * size * static_cast<double>(text.size());
  if (maxWidth > 0) w = std::min(w, maxWidth);
  return boxOf(x - w, y - 1.5 * size, 2 * w, 3 * size);
}

void Canvas2D::setLineDash(std::initializer_list<double> segments) {
  select();
  buf_.op(CanvasOp::LineDash);
  buf_.num(static_cast<double>(segments.size()));
  for (double s : segments) buf_.num(s);
}

int Canvas2D::fontNumber(std::string_view font) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == font) return static_cast<int>(i);
  if (fonts_.size() >= MAX_FONTS) {
    // Keep the default and the fonts that the current and the saved states hold, renumbered.
    std::vector<int> renumbered(fonts_.size(), -1);
    std::vector<std::string> kept;
    auto keep = [&](int& n) {
      if (renumbered[static_cast<std::size_t>(n)] < 0) {
        renumbered[static_cast<std::size_t>(n)] = static_cast<int>(kept.size());
        kept.push_back(std::move(fonts_[static_cast<std::size_t>(n)]));
      }
      n = renumbered[static_cast<std::size_t>(n)];
    };
    int defaultFont = 0;
    keep(defaultFont);
    keep(state_.font);
    for (State& saved : stack_) keep(saved.font);
    fonts_ = std::move(kept);
  }
  fonts_.emplace_back(font);
  return static_cast<int>(fonts_.size() - 1);
}

void Canvas2D::setFont(std::string_view font) {
  if (fonts_[static_cast<std::size_t>(state_.font)] == font) return;
  state_.font = fontNumber(font);
  opStr(CanvasOp::Font, font);
}

void Canvas2D::fillText(std::string_view text, double x, double y, double maxWidth) {
  if (tracking()) painted(textBox(text, x, y, maxWidth), 1);
  select();
  buf_.op(CanvasOp::FillText);
  buf_.num(buf_.str(text));
  buf_.num(x);
  buf_.num(y);
  buf_.num(maxWidth);
}

void Canvas2D::strokeText(std::string_view text, double x, double y, double maxWidth) {
  if (tracking()) painted(textBox(text, x, y, maxWidth), strokeReach());
  select();
  buf_.op(CanvasOp::StrokeText);
  buf_.num(buf_.str(text));
  buf_.num(x);
  buf_.num(y);
  buf_.num(maxWidth);
}

double Canvas2D::measureText(std::string_view text) {
  return backend_.measureText(id_, fonts_[static_cast<std::size_t>(state_.font)], text);
}

Gradient Canvas2D::createLinearGradient(double x0, double y0, double x1, double y1) {
  Gradient g{buf_.nextGradient++};
  op(CanvasOp::LinearGradient, {double(g.id), x0, y0, x1, y1});
  return g;
}

Gradient Canvas2D::createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1) {
  Gradient g{buf_.nextGradient++};
  op(CanvasOp::RadialGradient, {double(g.id), x0, y0, r0, x1, y1, r1});
  return g;
}

void Canvas2D::addColorStop(Gradient g, double offset, std::string_view css) {
  select();
  buf_.op(CanvasOp::ColorStop);
  buf_.num(g.id);
  buf_.num(offset);
  buf_.num(buf_.str(css));
}

void Canvas2D::drawImage(const Canvas2D& src, double dx, double dy, double dw, double dh) {
  drawImage(src, 0, 0, src.width(), src.height(), dx, dy, dw, dh);
}

void Canvas2D::drawImage(const Canvas2D& src, double sx, double sy, double sw, double sh, double dx, double dy,
                         double dw, double dh) {
  if (sw <= 0 || sh <= 0) {
    sx = 0;
    sy = 0;
    sw = src.width();
    sh = src.height();
  }
  if (culling_ && unseen(boxOf(dx, dy, dw, dh), 1)) return;
  if (tracking()) painted(boxOf(dx, dy, dw, dh), 1);
  op(CanvasOp::DrawCanvas, {double(src.id()), sx, sy, sw, sh, dx, dy, dw, dh});
}

void Canvas2D::flush() { backend_.flush(); }

void CanvasBackend::flush() {
  replay();
  // the ids stay taken until here: a canvas made during the frame got one of its own
  const std::vector<int> dropped = std::move(dropped_);
  dropped_.clear();
  for (const int id : dropped) release(id);
}

void CanvasBackend::drop(int canvasId) {
  if (buffer_.empty()) release(canvasId);
  else dropped_.push_back(canvasId);
}

CanvasModes::CanvasModes(Canvas2D& canvas, const CanvasModeSet& modes) : canvas_(canvas) {
  if (modes.glows) {
    saved_.glows = canvas.glowsEnabled();
    canvas.setGlowsEnabled(*modes.glows);
  }
  if (modes.sprites) {
    saved_.sprites = canvas.spriteCache();
    canvas.setGlowSprites(*modes.sprites);
  }
  if (modes.culling) {
    saved_.culling = canvas.culling();
    canvas.setCulling(*modes.culling);
  }
  if (modes.shadowScale) {
    saved_.shadowScale = canvas.shadowScale();
    canvas.setShadowScale(*modes.shadowScale);
  }
}

CanvasModes::~CanvasModes() {
  if (saved_.shadowScale) canvas_.setShadowScale(*saved_.shadowScale);
  if (saved_.culling) canvas_.setCulling(*saved_.culling);
  if (saved_.sprites) canvas_.setGlowSprites(*saved_.sprites);
  if (saved_.glows) canvas_.setGlowsEnabled(*saved_.glows);
}

}  // namespace platform
