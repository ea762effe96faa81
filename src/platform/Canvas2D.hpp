#pragma once
// The 2D drawing context the game draws with. Every call is recorded into the backend's
// command buffer; the backend replays it on the real canvases at the end of the frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CommandBuffer.hpp"
#include "platform/DamageGrid.hpp"

namespace probe {
struct CanvasAccess;
}

namespace platform {

class CanvasBackend;
class GlowSprites;

enum class FillRule { NonZero = 0, EvenOdd = 1 };

// A 2D transform as the canvas keeps it: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This transform followed by (applied before) `m`, as the canvas's transform() composes.
  Matrix then(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
  }
};

// A gradient made on this frame; it is gone once the frame has been flushed.
struct Gradient {
  int id = -1;
};

class Canvas2D {
 public:
  Canvas2D(CanvasBackend& backend, int id, int width, int height);
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;
  ~Canvas2D();

  int id() const { return id_; }
  // Backing-store size in device pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // Resizing clears the canvas and resets its state, as in the browser.
  void setSize(int width, int height);

  void save();
  void restore();
  void setTransform(double a, double b, double c, double d, double e, double f) {
    state_.m = {a, b, c, d, e, f};
    op(CanvasOp::SetTransform, {a, b, c, d, e, f});
  }
  void resetTransform() { setTransform(1, 0, 0, 1, 0, 0); }
  void transform(double a, double b, double c, double d, double e, double f) {
    state_.m = state_.m.then({a, b, c, d, e, f});
    op(CanvasOp::Transform, {a, b, c, d, e, f});
  }
  void translate(double x, double y) {
    state_.m.e += state_.m.a * x + state_.m.c * y;
    state_.m.f += state_.m.b * x + state_.m.d * y;
    op(CanvasOp::Translate, {x, y});
  }
  void rotate(double angle);
  void scale(double x, double y) {
    state_.m = state_.m.then({x, 0, 0, y, 0, 0});
    op(CanvasOp::Scale, {x, y});
  }

  // A style already set is not sent again: the page's replay of a frame costs by the call.
  void setFillStyle(std::string_view css) { opStyle(CanvasOp::FillStyle, css, state_.keys.fill); }
  void setFillStyle(Gradient g) {
    state_.keys.fill = -1;
    op(CanvasOp::FillGradient, {double(g.id)});
  }
  void setStrokeStyle(std::string_view css) { opStyle(CanvasOp::StrokeStyle, css, state_.keys.stroke); }
  void setStrokeStyle(Gradient g) {
    state_.keys.stroke = -1;
    op(CanvasOp::StrokeGradient, {double(g.id)});
  }
  void setLineWidth(double w) {
    if (w == state_.lineWidth) return;
    // the canvas ignores a width that is not above 0
    if (w > 0 && std::isfinite(w)) state_.lineWidth = w;
    op(CanvasOp::LineWidth, {w});
  }
  void setLineCap(std::string_view cap) { opStyle(CanvasOp::LineCap, cap, state_.keys.lineCap); }
  void setLineJoin(std::string_view join) { opStyle(CanvasOp::LineJoin, join, state_.keys.lineJoin); }
  void setLineDash(std::initializer_list<double> segments);
  void setLineDashOffset(double offset) { op(CanvasOp::LineDashOffset, {offset}); }
  void setMiterLimit(double limit) {
    if (limit > 0 && std::isfinite(limit)) state_.miterLimit = limit;
    op(CanvasOp::MiterLimit, {limit});
  }
  void setGlobalAlpha(double a) {
    // the canvas ignores an alpha outside 0 to 1 and keeps the one it has
    if (a >= 0 && a <= 1) {
      if (a == state_.alpha) return;
      state_.alpha = a;
    }
    op(CanvasOp::GlobalAlpha, {a});
  }
  // "source-over", "lighter", "copy", ...
  void setGlobalCompositeOperation(std::string_view mode);
  void setShadowBlur(double blur) {
    const double b = glows_ ? blur * shadowScale_ : 0.0;
    if (b == state_.shadowBlur) return;
    if (b >= 0 && std::isfinite(b)) state_.shadowBlur = b;
    op(CanvasOp::ShadowBlur, {b});
  }
  void setShadowColor(std::string_view css) { opStyle(CanvasOp::ShadowColor, css, state_.keys.shadowColor); }
  // CSS font shorthand: weight, size and family, e.g. "700 14px sans-serif".
  void setFont(std::string_view font);
  void setTextAlign(std::string_view align) { opStyle(CanvasOp::TextAlign, align, state_.keys.textAlign); }
  void setTextBaseline(std::string_view baseline) {
    opStyle(CanvasOp::TextBaseline, baseline, state_.keys.textBaseline);
  }
  void setImageSmoothingEnabled(bool on) { op(CanvasOp::ImageSmoothing, {on ? 1.0 : 0.0}); }
  // "low", "medium" or "high".
  void setImageSmoothingQuality(std::string_view q) { opStr(CanvasOp::ImageSmoothingQuality, q); }

  void beginPath();
  void closePath() { op(CanvasOp::ClosePath); }
  void moveTo(double x, double y) {
    if (tracking()) pathCovers(x, y, 0, 0);
    op(CanvasOp::MoveTo, {x, y});
  }
  void lineTo(double x, double y) {
    if (tracking()) pathCovers(x, y, 0, 0);
    op(CanvasOp::LineTo, {x, y});
  }
  void arc(double x, double y, double r, double a0, double a1, bool ccw = false) {
    if (tracking()) pathCovers(x - std::abs(r), y - std::abs(r), 2 * std::abs(r), 2 * std::abs(r));
    op(CanvasOp::Arc, {x, y, r, a0, a1, ccw ? 1.0 : 0.0});
  }
  void ellipse(double x, double y, double rx, double ry, double rot, double a0, double a1, bool ccw = false) {
    if (tracking()) {
      const double r = std::max(std::abs(rx), std::abs(ry));
      pathCovers(x - r, y - r, 2 * r, 2 * r);
    }
    op(CanvasOp::Ellipse, {x, y, rx, ry, rot, a0, a1, ccw ? 1.0 : 0.0});
  }
  // a curve lies within its control points
  void quadraticCurveTo(double cx, double cy, double x, double y) {
    if (tracking()) {
      pathCovers(cx, cy, 0, 0);
      pathCovers(x, y, 0, 0);
    }
    op(CanvasOp::QuadraticCurveTo, {cx, cy, x, y});
  }
  void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (tracking()) {
      pathCovers(c1x, c1y, 0, 0);
      pathCovers(c2x, c2y, 0, 0);
      pathCovers(x, y, 0, 0);
    }
    op(CanvasOp::BezierCurveTo, {c1x, c1y, c2x, c2y, x, y});
  }
  void rect(double x, double y, double w, double h) {
    if (tracking()) pathCovers(x, y, w, h);
    op(CanvasOp::Rect, {x, y, w, h});
  }
  void roundRect(double x, double y, double w, double h, double radius) {
    if (tracking()) pathCovers(x, y, w, h);
    op(CanvasOp::RoundRect, {x, y, w, h, radius});
  }
  // Adds a closed regular polygon around (cx, cy) to the current path: vertex i at angle
  // rotation + i * TAU / sides, from a moveTo on the first vertex. Begins no new path.
  void regularPolygon(double cx, double cy, double radius, int sides, double rotation = 0);
  void fill(FillRule rule = FillRule::NonZero) {
    if (culling_ && pathUnseen(1)) return;
    path_.painted = true;
    if (tracking()) painted(pathBounds_, 1);
    op(CanvasOp::Fill, {double(rule)});
  }
  void stroke() {
    if (culling_ && pathUnseen(strokeReach())) return;
    path_.painted = true;
    if (tracking()) painted(pathBounds_, strokeReach());
    op(CanvasOp::Stroke);
  }
  void clip(FillRule rule = FillRule::NonZero) {
    state_.clipped = true;
    path_.painted = true;
    op(CanvasOp::Clip, {double(rule)});
  }
  void fillRect(double x, double y, double w, double h) {
    if (culling_ && unseen(boxOf(x, y, w, h), 1)) return;
    if (tracking()) painted(boxOf(x, y, w, h), 1);
    op(CanvasOp::FillRect, {x, y, w, h});
  }
  void strokeRect(double x, double y, double w, double h) {
    if (culling_ && unseen(boxOf(x, y, w, h), strokeReach())) return;
    if (tracking()) painted(boxOf(x, y, w, h), strokeReach());
    op(CanvasOp::StrokeRect, {x, y, w, h});
  }
  void clearRect(double x, double y, double w, double h) { op(CanvasOp::ClearRect, {x, y, w, h}); }
  // maxWidth <= 0 means no limit.
  void fillText(std::string_view text, double x, double y, double maxWidth = 0);
  void strokeText(std::string_view text, double x, double y, double maxWidth = 0);
  // Width of the text in the current font; answers at once.
  double measureText(std::string_view text);

  Gradient createLinearGradient(double x0, double y0, double x1, double y1);
  Gradient createRadialGradient(double x0, double y0, double r0, double x1, double y1, double r1);
  void addColorStop(Gradient g, double offset, std::string_view css);

  // Copies (part of) another canvas; sw or sh <= 0 takes the whole source.
  void drawImage(const Canvas2D& src, double dx, double dy, double dw, double dh);
  void drawImage(const Canvas2D& src, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
                 double dh);

  // Hands the frame's calls to the page.
  void flush();

  // With glows off every shadow blur is drawn as none: the bare look that the benchmarks
  // compare the full look with.
  void setGlowsEnabled(bool on) { glows_ = on; }
  bool glowsEnabled() const { return glows_; }
  // The sprite cache that drawing steps stamp their glows from, while the render pipeline
  // draws a frame; none otherwise (and with glows off), and the steps draw a shadow blur.
  void setGlowSprites(GlowSprites* sprites) { sprites_ = sprites; }
  GlowSprites* glowSprites() const { return glows_ ? sprites_ : nullptr; }
  // the cache set, glows on or off
  GlowSprites* spriteCache() const { return sprites_; }
  // A canvas's shadow does not follow its transform: a picture painted at a smaller scale than
  // the frame's scales its shadow blurs by this.
  void setShadowScale(double scale) { shadowScale_ = scale; }
  double shadowScale() const { return shadowScale_; }
  // With culling on, a fill, stroke or copy that would land wholly outside the canvas, or paint
  // nothing at all, is not sent, nor is a path that only such calls painted. The render pipeline
  // turns it on for the world canvas of its frame, where a crowd spreads far past the view.
  void setCulling(bool on) {
    if (on != culling_) path_ = Path{};
    culling_ = on;
  }
  bool culling() const { return culling_; }
  // With damage tracking on, every call that may paint notes the tiles of the canvas it may
  // touch (its box through the transform, with its line, shadow and smoothed edge) in the
  // canvas's own grid, until clearDamaged() clears them; resizing clears it and them. `tile` and
  // `grow` as in DamageGrid::reset. Off (the default) it notes nothing.
  void trackDamage(int tile, double grow);
  DamageGrid* damage() const { return damage_.get(); }
  // Whether a painting call is to be noted: tracking is on and not all of the canvas is painted.
  bool tracking() const { return damage_ && !damage_->full(); }
  // Clears what the grid holds as painted, and empties it (everything, without tracking).
  void clearDamaged();
  // Whether a box of the context's coordinates may show on the canvas: false when it lies wholly
  // outside (with culling off, always true).
  bool mayShow(double x, double y, double w, double h) const { return !culling_ || !unseen(boxOf(x, y, w, h), 1); }

  // The state as the page holds it at this point of the recording, through save and restore.
  const Matrix& currentTransform() const { return state_.m; }
  double globalAlpha() const { return state_.alpha; }
  // Whether a clip is on.
  bool clipped() const { return state_.clipped; }

 private:
  friend struct probe::CanvasAccess;
  // The game casts no offset shadow; its tests check that the damage grid follows one.
  void setShadowOffset(double x, double y) {
    if (std::isfinite(x) && std::isfinite(y)) {
      state_.shadowOffset = x != 0 || y != 0;
      state_.shadowX = x;
      state_.shadowY = y;
    }
    op(CanvasOp::ShadowOffset, {x, y});
  }
  // Every call goes to this canvas: the buffer names the canvas when it changes.
  void select() {
    if (buf_.target != id_) retarget();
  }
  void retarget();
  void op(CanvasOp o) {
    select();
    buf_.op(o);
  }
  // A box in device pixels.
  struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  };
  Box boxOf(double x, double y, double w, double h) const;
  // Whether what is drawn within `box`, grown by `margin` device pixels, leaves the canvas as it
  // is: wholly outside it, or drawn at no alpha, in a mode that touches only what it covers, with
  // no shadow. Never with culling off, or with a box that is not a number.
  bool unseen(const Box& box, double margin) const {
    if (!culling_ || !state_.localComposite) return false;
    if (state_.alpha == 0) return true;
    if (state_.shadowBlur > 0 || state_.shadowOffset) return false;
    return box.x1 + margin <= 0 || box.y1 + margin <= 0 || box.x0 - margin >= width_ || box.y0 - margin >= height_;
  }
  // How far a stroke reaches past its path, in device pixels: half the line, as far as a miter
  // can take it, through the transform's largest stretch.
  double strokeReach() const {
    const Matrix& m = state_.m;
    const double stretch = std::max(std::abs(m.a) + std::abs(m.c), std::abs(m.b) + std::abs(m.d));
    return state_.lineWidth / 2 * std::max(state_.miterLimit, 1.5) * stretch + 1;
  }
  // Whether the current path, grown by `margin`, would leave the canvas as it is (see
  // `unseen`): known only while its calls since its beginPath lie in this frame's buffer with
  // nothing else between them.
  bool pathUnseen(double margin) {
    Box box;
    if (!pathBox(box) || !unseen(box, margin)) return false;
    path_.culled = true;
    return true;
  }
  // The box of the current path, read back from its calls; false when they are not all there.
  bool pathBox(Box& box) const;
  // Grows the damage box of the current path by a box of the context's coordinates.
  void pathCovers(double x, double y, double w, double h) {
    const Box b = boxOf(x, y, w, h);
    pathBounds_.x0 = std::min(pathBounds_.x0, b.x0);
    pathBounds_.y0 = std::min(pathBounds_.y0, b.y0);
    pathBounds_.x1 = std::max(pathBounds_.x1, b.x1);
    pathBounds_.y1 = std::max(pathBounds_.y1, b.y1);
  }
  // Notes a box of device pixels, grown by `margin`, as painted, with the shadow's reach; a mode
  // that touches pixels beyond what is drawn makes the whole canvas painted.
  void painted(const Box& box, double margin);
  // The box a text may cover, drawn at (x, y), from its font's size.
  Box textBox(std::string_view text, double x, double y, double maxWidth) const;
  void op(CanvasOp o, std::initializer_list<double> args) {
    select();
    buf_.op(o, args.begin(), args.size());
  }
  void opStr(CanvasOp o, std::string_view s) {
    select();
    buf_.op(o);
    buf_.num(buf_.str(s));
  }
  // A string-valued state, sent only when it differs from the one set.
  void opStyle(CanvasOp o, std::string_view s, int& key) {
    const int id = buf_.str(s);
    if (state_.keys.generation != buf_.generation()) state_.keys = StyleKeys{buf_.generation()};
    if (key == id) return;
    key = id;
    select();
    buf_.op(o);
    buf_.num(id);
  }

  CanvasBackend& backend_;
  CommandBuffer& buf_;
  int id_;
  int width_;
  int height_;
  // The font is tracked here so that measuring text needs no round trip to the page; the
  // transform, alpha and clip so that the glow sprites can follow what is drawn.
  // The font is a number in this canvas's list of the fonts it was given, so that a state
  // saved on every figure copies no text.
  // The string-valued states as they were set, by their ids in the buffer's string table of
  // that generation; -1 when not known (a gradient, or the canvas's default).
  struct StyleKeys {
    std::uint32_t generation = 0;
    int fill = -1, stroke = -1, lineCap = -1, lineJoin = -1, composite = -1, shadowColor = -1, textAlign = -1,
        textBaseline = -1;
  };
  struct State {
    Matrix m;
    double alpha = 1;
    double lineWidth = 1;
    double shadowBlur = 0;
    double miterLimit = 10;
    bool shadowOffset = false;
    double shadowX = 0, shadowY = 0;
    // the composite mode touches only the pixels that are drawn on
    bool localComposite = true;
    bool clipped = false;
    int font = 0;  // in fonts_
    StyleKeys keys;
  };
  // The font's number in fonts_, added when new.
  int fontNumber(std::string_view font);
  State state_;
  std::vector<State> stack_;
  // The fonts by number, the canvas's default first; past MAX_FONTS the ones that no state
  // holds are dropped.
  static constexpr std::size_t MAX_FONTS = 32;
  std::vector<std::string> fonts_{"10px sans-serif"};
  bool glows_ = true;
  double shadowScale_ = 1;
  bool culling_ = false;
  // The current path: where its calls begin in the buffer's frame (with culling on), and whether
  // a call painted with it was sent, or left out.
  static constexpr std::size_t NO_PATH = static_cast<std::size_t>(-1);
  struct Path {
    std::size_t start = NO_PATH, startCalls = 0;
    std::uint64_t frame = 0;
    bool painted = false, culled = false;
  };
  Path path_;
  GlowSprites* sprites_ = nullptr;
  std::unique_ptr<DamageGrid> damage_;
  // The device pixels the current path's calls reach, while damage is tracked.
  Box pathBounds_;
};

// The modes a canvas draws a pass in; those left empty stay as they are.
struct CanvasModeSet {
  std::optional<bool> glows = {};
  std::optional<GlowSprites*> sprites = {};
  std::optional<bool> culling = {};
  std::optional<double> shadowScale = {};
};

// Sets a canvas's modes for one scope (the frame, a layer) and puts back what they were when it
// ends, so that no pass leaves its modes on for the next.
class CanvasModes {
 public:
  CanvasModes(Canvas2D& canvas, const CanvasModeSet& modes);
  ~CanvasModes();
  CanvasModes(const CanvasModes&) = delete;
  CanvasModes& operator=(const CanvasModes&) = delete;

 private:
  Canvas2D& canvas_;
  CanvasModeSet saved_;
};

// What a canvas needs of the page: the real canvases, text metrics and the replay.
class CanvasBackend {
 public:
  virtual ~CanvasBackend() = default;
  // The full-window canvas the game draws on.
  virtual Canvas2D& mainCanvas() = 0;
  // A canvas that is not on the page.
  virtual std::unique_ptr<Canvas2D> createOffscreen(int width, int height) = 0;
  CommandBuffer& buffer() { return buffer_; }
  const CommandBuffer& buffer() const { return buffer_; }
  // Replays the buffer on the real canvases and empties it; then the page drops the canvases
  // that went away meanwhile.
  void flush();
  virtual double measureText(int canvasId, std::string_view font, std::string_view text) = 0;
  // Called when a canvas object goes away. The frame recorded so far may still paint it or copy
  // it, and the page replays it only at the flush: the page drops the canvas after that, so that
  // the replay never names a canvas the page has let go, nor meets its id already given to a
  // canvas made since. With nothing recorded it is dropped at once.
  void drop(int canvasId);

 protected:
  virtual void replay() = 0;
  // The page drops the canvas; no call recorded from now on names it.
  virtual void release(int canvasId) = 0;

 private:
  CommandBuffer buffer_;
  // Canvases gone while the frame held calls: dropped after its replay.
  std::vector<int> dropped_;
};

}  // namespace platform
