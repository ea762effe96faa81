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
#include <type_traits>
#include <vector>

#include "platform/Canvas2D.hpp"
#include "platform/CommandBuffer.hpp"
#include "platform/SpriteKey.hpp"

namespace platform {

// Where a stamped figure goes: its sprite's key, how far the figure reaches from its centre in
// world pixels at factor 1 (reachX along its own x axis, reachY across it) before its glow, and
// the centre, turn and scale it is copied at.
struct Figure {
  SpriteKey key;
  double reachX = 0, reachY = 0;
  double x = 0, y = 0, rotation = 0, factor = 1;
  // the context's alpha the sprite is copied at, set before the copy and left so; none keeps
  // the context's own
  double alpha = -1;
};

// What glowFigure draws of a figure on the layered frame, beside its glow: the figure's own
// sprite without its glow, or a path drawn before or after the glow is queued.
struct FigureSprite {};
template <class Draw>
struct PathFirst {
  Draw draw;
};
template <class Draw>
struct PathAfter {
  Draw draw;
};
template <class Draw>
PathFirst(Draw) -> PathFirst<Draw>;
template <class Draw>
PathAfter(Draw) -> PathAfter<Draw>;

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
  // The renderer has the frame's canvas and the layer cull what lands outside them meanwhile
  // (CanvasModes).
  void setGlowLayer(Canvas2D* layer, Canvas2D* frame, double ratio);
  // Paints the glows stamped since the last call into the cleared layer, added up, and
  // forgets them; answers whether there were any.
  bool paintGlowLayer();

  // The numbers of a key's colours, for keys of the same colours to carry (SpriteKey::colours).
  GlowColours colours(std::string_view a, std::string_view b = {}, std::string_view c = {});
  // `kept` as the numbers of those colours, looked up only when it holds none of this cache as
  // it is now (none yet, another cache's, or from before a fresh start): for a figure that keeps
  // its colours' numbers from frame to frame.
  const GlowColours& keep(GlowColours& kept, std::string_view a, std::string_view b = {}, std::string_view c = {});

  std::size_t size() const { return sprites_.size(); }
  void clear();
  // Drops every sprite of `keep`'s family but those of `keep` itself: for a figure as large as
  // the view, of which one size at a time is worth its memory.
  void releaseOthers(const SpriteKey& keep);

  // Whether a figure centred on (x, y) of the context's coordinates and reaching `reach` from
  // there may show on its canvas at all: its bounds through the transform against the canvas's.
  static bool mayShow(const Canvas2D& ctx, double x, double y, double reach);

 private:
  template <class Paint, class Plain>
  friend void glowFigure(Canvas2D& ctx, const Figure& f, Paint&& paint, Plain&& plain);
  template <class Paint, class Sharp, class GlowPaint, class Plain>
  friend void glowFigure(Canvas2D& ctx, const Figure& f, Paint&& paint, Sharp&& sharp, const Figure& glow,
                         GlowPaint&& glowPaint, Plain&& plain);
  template <class Draw>
  friend void drawGlowing(Canvas2D& ctx, double blur, std::string_view color, Draw&& draw);
  friend struct GlowSpritesProbe;

  // Whether a glow stamped on `ctx` now goes into the glow layer: on the world's canvas,
  // outside any clip (the layer has none).
  bool layered(const Canvas2D& ctx) const { return layer_ && &ctx == frame_ && !ctx.clipped(); }
  // Stamps the sprite of `f.key` centred on (f.x, f.y), turned and scaled, at the context's
  // current alpha; `paint(sprite)` draws the figure once around the origin with its shadow, in
  // world pixels. On the layered frame the figure goes where it is drawn and its glow to the
  // glow layer.
  template <class Paint>
  void stamp(Canvas2D& ctx, const Figure& f, Paint& paint) {
    if (!layered(ctx)) {
      draw(ctx, sprite(Part::Whole, f.key, f.reachX, f.reachY, paint), f);
      return;
    }
    // both parts from the colours looked up once
    SpriteKey both = f.key;
    const GlowColours numbers = coloursOf(f.key);
    both.colours = &numbers;
    draw(ctx, sprite(Part::Figure, both, f.reachX, f.reachY, paint), f);
    queue(ctx, sprite(Part::Glow, both, f.reachX, f.reachY, paint), f);
  }
  // The glow alone into the glow layer, at the context's alpha.
  template <class Paint>
  void glowOnly(Canvas2D& ctx, const Figure& f, Paint& paint) {
    queue(ctx, sprite(Part::Glow, f.key, f.reachX, f.reachY, paint), f);
  }
  // The figure alone, without its glow, where it is drawn.
  template <class Paint>
  void figureOnly(Canvas2D& ctx, const Figure& f, Paint& paint) {
    draw(ctx, sprite(Part::Figure, f.key, f.reachX, f.reachY, paint), f);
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

  // The figure with its glow; the figure alone; the figure with its glow for the glow layer, at
  // the layer's scale.
  enum class Part : std::uint8_t { Whole, Figure, Glow };
  // What finds a sprite: its key with the colours by their numbers in colours_, and the scale
  // it is painted at.
  struct Id {
    SpriteFamily family;
    std::uint16_t kind, sides, outlineScale, turn;
    std::uint32_t step;
    std::uint16_t width;
    bool turned, face, joint;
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
  Sprite& sprite(Part part, const SpriteKey& key, double reachX, double reachY, Paint& paint) {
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
  Id idOf(const SpriteKey& key, Part part);
  // The key's colours by number: those it carries, or looked up.
  GlowColours coloursOf(const SpriteKey& key);
  static std::uint64_t hashOf(const Id& id);
  Sprite* find(const Id& id) const;
  // A fresh start of the cache renumbers the colours: `id` is taken again then.
  Sprite& make(const SpriteKey& key, Id& id, double reachX, double reachY);
  void draw(Canvas2D& ctx, const Sprite& s, const Figure& f) const;
  void queue(const Canvas2D& ctx, const Sprite& s, const Figure& f);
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
  // Counts the fresh starts of colours_, over every cache: numbers of another count mean nothing.
  static std::uint32_t freshGeneration();
  std::uint32_t colourGeneration_ = freshGeneration();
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

// Draws a stamped figure with its glow, as the canvas can best: from its sprite where the
// canvas has a cache (the figure where it is drawn and its glow in the glow layer, on the
// layered frame), otherwise by `plain(ctx)`, the figure painted where it is with its shadow.
template <class Paint, class Plain>
void glowFigure(Canvas2D& ctx, const Figure& f, Paint&& paint, Plain&& plain) {
  GlowSprites* sprites = ctx.glowSprites();
  if (!sprites) {
    plain(ctx);
    return;
  }
  if (f.alpha >= 0) ctx.setGlobalAlpha(f.alpha);
  sprites->stamp(ctx, f, paint);
}

// The same for a figure whose glow on the layered frame is a sprite of its own, `glow` painted
// by `glowPaint` (one of family None: its glow goes with another figure's), beside `sharp`:
// FigureSprite{} for the figure's own sprite without its glow, or a path drawn on the frame
// before (PathFirst) or after (PathAfter) the glow is queued. Elsewhere with a cache the whole
// sprite of `f` is stamped (plain paint for one of family None).
template <class Paint, class Sharp, class GlowPaint, class Plain>
void glowFigure(Canvas2D& ctx, const Figure& f, Paint&& paint, Sharp&& sharp, const Figure& glow, GlowPaint&& glowPaint,
                Plain&& plain) {
  GlowSprites* sprites = ctx.glowSprites();
  if (!sprites || (!sprites->layered(ctx) && f.key.family == SpriteFamily::None)) {
    plain(ctx);
    return;
  }
  if (!sprites->layered(ctx)) {
    if (f.alpha >= 0) ctx.setGlobalAlpha(f.alpha);
    sprites->stamp(ctx, f, paint);
    return;
  }
  using S = std::decay_t<Sharp>;
  if constexpr (!std::is_same_v<S, FigureSprite>) {
    if constexpr (std::is_same_v<S, PathFirst<decltype(sharp.draw)>>) sharp.draw(ctx);
    if (f.alpha >= 0) ctx.setGlobalAlpha(f.alpha);
    if (glow.key.family != SpriteFamily::None) sprites->glowOnly(ctx, glow, glowPaint);
    if constexpr (!std::is_same_v<S, PathFirst<decltype(sharp.draw)>>) sharp.draw(ctx);
  } else {
    if (f.alpha >= 0) ctx.setGlobalAlpha(f.alpha);
    if (glow.key.family != SpriteFamily::None) sprites->glowOnly(ctx, glow, glowPaint);
    sprites->figureOnly(ctx, f, paint);
  }
}

// Whether the context stamps its glows from sprites: for a figure stamped in pieces there and
// drawn whole as one path elsewhere.
inline bool hasSpriteCache(const Canvas2D& ctx) { return ctx.glowSprites() != nullptr; }

// The device pixels per world pixel that the context's sprites are painted at; 1 without.
inline double spriteScale(const Canvas2D& ctx) {
  const GlowSprites* sprites = ctx.glowSprites();
  return sprites ? sprites->scale() : 1;
}

// Keeps of `keep`'s family only the sprites of `keep` itself, where the context has a cache.
void keepOnlySize(const Canvas2D& ctx, const SpriteKey& keep);

// `kept` as the numbers of those colours in the context's cache (GlowSprites::keep), for a key's
// `colours`; none where the context has no cache.
const GlowColours* keptColours(const Canvas2D& ctx, GlowColours& kept, std::string_view a, std::string_view b = {},
                               std::string_view c = {});

// Rounds a size to a step, so that sizes that differ by less than a step share a sprite.
inline double glowStep(double size, double step) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): a size is never negative, where + 0.5 would round wrong
  const double q = static_cast<double>(static_cast<long long>(size / step + 0.5)) * step;
  return q > 0 ? q : step;
}

}  // namespace platform
