#pragma once
// Glows drawn from sprites: a shape with its shadow blur is painted once on an off-screen
// canvas, per shape, size, blur and colours, and stamped where it is drawn, turned and
// scaled. A shadow blur is the dearest call a canvas has; a stamp costs one scaled copy.
// The canvas's shadow does not follow the transform, so a sprite is painted at the frame's
// device scale and re-painted when that scale changes.
//
// With a glow layer (the render pipeline sets one for the frame), a stamp on the frame's world
// canvas splits in two: the figure alone, without its glow, is stamped where it is drawn, and
// the whole figure with its glow goes into one low-resolution layer, added up there and laid
// under the world's figures once, so that the world takes one small copy per figure instead of
// a large one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas2D.hpp"
#include "platform/CommandBuffer.hpp"

namespace platform {

// What tells one sprite from another. `shape` is the caller's own number for the figure;
// `size` its size in world pixels at which the painter draws it.
// A key may leave out the colours its figure does not use: they stay empty.
// The colours of a key by their numbers in one cache's table (GlowSprites::colours), for a
// figure stamped from several keys of the same colours: looked up once, not once per key and
// part. Numbers from before a fresh start of the cache are not used.
struct GlowColours {
  int a = -1, b = -1, c = -1;
  std::uint32_t generation = 0;
};

struct GlowKey {
  std::uint32_t shape = 0;
  double size = 0;
  double blur = 0;
  std::string_view colorA = {};
  std::string_view colorB = {};
  std::string_view colorC = {};
  // the same colours by number, when the caller has them
  const GlowColours* colours = nullptr;
};

class GlowSprites {
 public:
  // Past this many sprites the cache starts afresh. A glow on the frame takes two, its figure
  // and its glow.
  static constexpr std::size_t MAX_SPRITES = 2048;

  explicit GlowSprites(CanvasBackend& backend) : backend_(backend) {}

  // World-to-device scale of the frame about to be drawn.
  void setScale(double scale);
  double scale() const { return scale_; }

  // The glow layer of the world drawn on `frame`; `ratio` is the layer's pixels per pixel of
  // the frame. None (the default) stamps every glow where it is drawn.
  // The frame's canvas and the layer cull what lands outside them while both are set
  // (Canvas2D::setCulling).
  void setGlowLayer(Canvas2D* layer, Canvas2D* frame, double ratio);
  // Whether a glow stamped on `ctx` now goes into the glow layer: on the world's canvas,
  // outside any clip (the layer has none).
  bool layered(const Canvas2D& ctx) const { return layer_ && &ctx == frame_ && !ctx.clipped(); }
  // Paints the glows stamped since the last call into the cleared layer, added up, and
  // forgets them; answers whether there were any.
  bool paintGlowLayer();

  // Stamps the sprite of `key` centred on (x, y), turned by `rotation` and scaled by
  // `factor`, at the context's current alpha. `reach` is how far the figure reaches from its
  // centre, in world pixels at factor 1, before the glow; `paint(sprite)` draws it once around
  // the origin with its shadow, in world pixels.
  template <class Paint>
  void stamp(Canvas2D& ctx, const GlowKey& key, double reach, double x, double y, double rotation, double factor,
             Paint&& paint) {
    stamp(ctx, key, reach, reach, x, y, rotation, factor, paint);
  }
  // The same for a figure that reaches reachX along its own x axis and reachY across it.
  template <class Paint>
  void stamp(Canvas2D& ctx, const GlowKey& key, double reachX, double reachY, double x, double y, double rotation,
             double factor, Paint&& paint) {
    if (!layered(ctx)) {
      draw(ctx, sprite(Part::Whole, key, reachX, reachY, paint), x, y, rotation, factor);
      return;
    }
    // both parts from the colours looked up once
    GlowKey both = key;
    const GlowColours numbers = coloursOf(key);
    both.colours = &numbers;
    draw(ctx, sprite(Part::Figure, both, reachX, reachY, paint), x, y, rotation, factor);
    queue(ctx, sprite(Part::Glow, both, reachX, reachY, paint), x, y, rotation, factor);
  }
  // The glow alone, for a caller that draws the figure itself on a layered canvas (see
  // `layered`): into the glow layer, at the context's alpha.
  template <class Paint>
  void glowOnly(Canvas2D& ctx, const GlowKey& key, double reachX, double reachY, double x, double y, double rotation,
                double factor, Paint&& paint) {
    queue(ctx, sprite(Part::Glow, key, reachX, reachY, paint), x, y, rotation, factor);
  }

  // The figure alone, without its glow, where it is drawn: for a caller that puts a glow of its
  // own under it with `glowOnly`.
  template <class Paint>
  void figureOnly(Canvas2D& ctx, const GlowKey& key, double reachX, double reachY, double x, double y, double rotation,
                  double factor, Paint&& paint) {
    draw(ctx, sprite(Part::Figure, key, reachX, reachY, paint), x, y, rotation, factor);
  }

  // A figure whose glow is a shadow blur of `blur` in `color`: `draw(c)` sets its styles, makes
  // its path and fills or strokes it, without a shadow. On a layered canvas the figure is drawn
  // sharp, and drawn again with its shadow into the glow layer at the layer's scale, where a blur
  // costs a sixteenth; elsewhere it is drawn once with its shadow.
  template <class Draw>
  void glowPath(Canvas2D& ctx, double blur, std::string_view color, Draw&& draw) {
    if (!layered(ctx)) {
      ctx.setShadowColor(color);
      ctx.setShadowBlur(blur);
      draw(ctx);
      ctx.setShadowBlur(0);
      return;
    }
    draw(ctx);
    Canvas2D& g = beginPathGlow(ctx);
    g.setShadowColor(color);
    g.setShadowBlur(blur);
    draw(g);
    endPathGlow();
  }

  // The numbers of a key's colours, for keys of the same colours to carry (GlowKey::colours).
  GlowColours colours(std::string_view a, std::string_view b = {}, std::string_view c = {});

  std::size_t size() const { return sprites_.size(); }
  void clear();
  // Drops every sprite whose shape matches `keep`'s under `mask`, but those of `keep` itself: for
  // a figure as large as the view, of which one size at a time is worth its memory.
  void releaseOthers(const GlowKey& keep, std::uint32_t mask);

  // Whether a figure centred on (x, y) of the context's coordinates and reaching `reach` from
  // there may show on its canvas at all: its bounds through the transform against the canvas's.
  static bool mayShow(const Canvas2D& ctx, double x, double y, double reach);

 private:
  // The figure with its glow; the figure alone; the figure with its glow for the glow layer, at
  // the layer's scale.
  enum class Part : std::uint8_t { Whole, Figure, Glow };
  // What finds a sprite: its key with the colours by their numbers in colours_, and the scale
  // it is painted at.
  struct Id {
    std::uint32_t shape;
    Part part;
    double size, blur;
    double scale;  // sprite pixels per world pixel
    int colorA, colorB, colorC;
    bool operator==(const Id&) const = default;
  };
  struct Sprite {
    Id id;
    std::uint64_t family;  // the key without its size: sprites of one figure at other sizes
    double halfW, halfH;   // half the sprite's sides, world pixels
    std::unique_ptr<Canvas2D> canvas;
  };
  struct Queued {
    const Sprite* sprite;
    Matrix at;  // sprite units to the frame's device pixels
    double alpha;
  };

  template <class Paint>
  Sprite& sprite(Part part, const GlowKey& key, double reachX, double reachY, Paint& paint) {
    Id id = idOf(key, part);
    if (Sprite* s = find(id)) return *s;
    Sprite& s = make(key, id, reachX, reachY);
    Canvas2D& c = *s.canvas;
    begin(s);
    if (part == Part::Figure) c.setGlowsEnabled(false);
    paint(c);
    c.restore();
    c.setGlowsEnabled(true);
    return s;
  }
  // Saves the sprite's canvas and sets the transform that its painter draws in.
  static void begin(Sprite& s);
  Id idOf(const GlowKey& key, Part part);
  // The key's colours by number: those it carries, or looked up.
  GlowColours coloursOf(const GlowKey& key);
  static std::uint64_t hashOf(const Id& id);
  Sprite* find(const Id& id) const;
  // A fresh start of the cache renumbers the colours: `id` is taken again then.
  Sprite& make(const GlowKey& key, Id& id, double reachX, double reachY);
  void draw(Canvas2D& ctx, const Sprite& s, double x, double y, double rotation, double factor) const;
  void queue(const Canvas2D& ctx, const Sprite& s, double x, double y, double rotation, double factor);
  // The glow layer, cleared on the frame's first use, in the transform and alpha of `ctx` at the
  // layer's scale, adding up; endPathGlow puts it back.
  Canvas2D& beginPathGlow(const Canvas2D& ctx);
  void endPathGlow();
  // Whether a glow centred on (cx, cy) of the layer's pixels, reaching (ex, ey) from there, lies
  // wholly under one of the same figure, as large or larger and as strong, laid there already
  // this frame; if not, it is noted as laid.
  bool covered(const Sprite& s, const Matrix& at, double alpha, double cx, double cy, double ex, double ey);

  CanvasBackend& backend_;
  double scale_ = 1;
  std::vector<std::unique_ptr<Sprite>> sprites_;
  // The colours of the keys by number, for as long as the sprites made with them.
  StringTable colours_;
  // Counts the fresh starts of colours_: numbers of another count mean nothing.
  std::uint32_t colourGeneration_ = 1;
  // The sprites by their ids, open addressing: twice as many slots as sprites at most.
  static constexpr std::size_t INDEX_SLOTS = 2 * MAX_SPRITES;
  struct Slot {
    std::uint64_t hash = 0;
    Sprite* sprite = nullptr;
  };
  std::vector<Slot> index_ = std::vector<Slot>(INDEX_SLOTS);
  Canvas2D* layer_ = nullptr;
  Canvas2D* frame_ = nullptr;
  double ratio_ = 1;
  std::vector<Queued> queued_;
  // The order the queued glows are laid in.
  struct Order {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<Order> order_;
  // The glows laid on this painting of the layer, by figure and the layer's pixel their centre
  // is in: open addressing, kept from frame to frame; a slot of another painting is free.
  struct Laid {
    std::uint64_t family = 0;
    std::int64_t px = 0, py = 0;
    std::uint32_t painting = 0;
    double b = 0, c = 0;  // the turn: the transform's off-diagonal terms over its scale
    double ex = 0, ey = 0, alpha = 0;
  };
  // The slot of the glow laid on this painting at (px, py) of `family`, or a free one for it.
  Laid* place(std::uint64_t family, std::int64_t px, std::int64_t py);
  std::vector<Laid> laid_;
  std::size_t laidCount_ = 0;
  std::uint32_t painting_ = 0;
  bool drawnOn_ = false;  // whether figures were drawn on the glow layer since it was laid
  // Sprites dropped by a fresh start while their glows wait for the layer.
  std::vector<std::unique_ptr<Sprite>> retired_;
};

// Draws a figure with its glow through the context's glow sprites when there are some (see
// GlowSprites::glowPath), otherwise with its shadow blur.
template <class Draw>
void drawGlowing(Canvas2D& ctx, double blur, std::string_view color, Draw&& draw) {
  if (GlowSprites* sprites = ctx.glowSprites()) {
    sprites->glowPath(ctx, blur, color, draw);
    return;
  }
  ctx.setShadowColor(color);
  ctx.setShadowBlur(blur);
  draw(ctx);
  ctx.setShadowBlur(0);
}

// Rounds a size to a step, so that sizes that differ by less than a step share a sprite.
inline double glowStep(double size, double step) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): a size is never negative, where + 0.5 would round wrong
  const double q = static_cast<double>(static_cast<long long>(size / step + 0.5)) * step;
  return q > 0 ? q : step;
}

}  // namespace platform
