#include "platform/GlowSprites.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>

namespace platform {

namespace {
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
std::uint64_t bits(double v) { return static_cast<std::uint64_t>(std::llround(v * 1024)); }

// A sprite's family: its key without the size, from the texts of its colours, so that a fresh
// start of the cache within a frame leaves the glows of one figure in one family.
std::uint64_t familyOf(const SpriteKey& key, std::uint8_t part, double scale) {
  std::uint64_t h = static_cast<std::uint64_t>(key.family);
  for (std::uint64_t v : {std::uint64_t{key.kind}, std::uint64_t{key.sides}, std::uint64_t{key.scale},
                          std::uint64_t{key.turn}, std::uint64_t{key.step}, std::uint64_t{key.width},
                          std::uint64_t{key.turned}, std::uint64_t{key.face}, std::uint64_t{key.joint}})
    h = mix(h, v);
  h = mix(h, part);
  h = mix(h, bits(0));
  h = mix(h, bits(key.blur));
  h = mix(h, bits(scale));
  h = mix(h, std::hash<std::string_view>{}(key.colorA));
  h = mix(h, std::hash<std::string_view>{}(key.colorB));
  h = mix(h, std::hash<std::string_view>{}(key.colorC));
  return h;
}

// The number's own bits, one for both zeros.
std::uint64_t rawBits(double v) {
  v += 0.0;
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// Spreads every bit of h over the low ones that pick a slot.
std::uint64_t spread(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}
}  // namespace

void GlowSprites::setScale(double scale) {
  if (!(scale > 0)) scale = 1;
  if (scale != scale_) clear();
  scale_ = scale;
}

void GlowSprites::setGlowLayer(Canvas2D* layer, Canvas2D* frame, double ratio) {
  layer_ = layer;
  frame_ = frame;
  ratio_ = ratio > 0 ? ratio : 1;
  if (!layer_) {
    queued_.clear();
    drawnOn_ = false;
  }
}

void GlowSprites::clear() {
  std::fill(index_.begin(), index_.end(), Slot{});
  colours_.clear();
  colourGeneration_ = freshGeneration();
  if (!queued_.empty()) {
    for (auto& s : sprites_) retired_.push_back(std::move(s));
  }
  sprites_.clear();
}

void keepOnlySize(const Canvas2D& ctx, const SpriteKey& keep) {
  if (GlowSprites* sprites = ctx.glowSprites()) sprites->releaseOthers(keep);
}

const GlowColours* keptColours(const Canvas2D& ctx, GlowColours& kept, std::string_view a, std::string_view b,
                               std::string_view c) {
  GlowSprites* sprites = ctx.glowSprites();
  return sprites ? &sprites->keep(kept, a, b, c) : nullptr;
}

void GlowSprites::releaseOthers(const SpriteKey& keep) {
  auto other = [&](const std::unique_ptr<Sprite>& s) {
    const Id& id = s->id;
    const bool same = id.kind == keep.kind && id.sides == keep.sides && id.outlineScale == keep.scale &&
                      id.turn == keep.turn && id.step == keep.step && id.width == keep.width &&
                      id.turned == keep.turned && id.face == keep.face && id.joint == keep.joint &&
                      id.size == keep.size;
    return id.family == keep.family && !same;
  };
  if (std::none_of(sprites_.begin(), sprites_.end(), other)) return;
  std::vector<std::unique_ptr<Sprite>> kept;
  kept.reserve(sprites_.size());
  for (auto& s : sprites_) {
    if (!other(s)) kept.push_back(std::move(s));
    // a glow waiting for the layer may still copy it
    else if (!queued_.empty()) retired_.push_back(std::move(s));
  }
  sprites_ = std::move(kept);
  std::fill(index_.begin(), index_.end(), Slot{});
  const std::size_t slots = index_.size() - 1;
  for (const auto& s : sprites_) {
    const std::uint64_t hash = hashOf(s->id);
    std::size_t i = hash & slots;
    while (index_[i].sprite) i = (i + 1) & slots;
    index_[i] = {hash, s.get()};
  }
}

std::uint64_t GlowSprites::hashOf(const Id& id) {
  // Field by field, each at its own bits of a word (the fields are no wider than their types),
  // so no field can spill into another's; one multiply a word keeps the lookup cheap, as it runs
  // for every stamp.
  auto word = [](std::uint64_t lo, std::uint64_t hi) { return lo | hi << 32; };
  const std::uint64_t words[] = {
      std::uint64_t{id.kind} | std::uint64_t{id.sides} << 16 | std::uint64_t{id.outlineScale} << 32 |
          std::uint64_t{id.turn} << 48,
      word(id.step, std::uint64_t{id.width} | std::uint64_t{id.turned} << 16 | std::uint64_t{id.face} << 17 |
                        std::uint64_t{id.joint} << 18 | std::uint64_t{static_cast<std::uint8_t>(id.part)} << 19 |
                        std::uint64_t{static_cast<std::uint8_t>(id.family)} << 24),
      rawBits(id.size),
      rawBits(id.blur),
      rawBits(id.scale),
      word(static_cast<std::uint32_t>(id.colorA), static_cast<std::uint32_t>(id.colorB)),
      static_cast<std::uint32_t>(id.colorC),
  };
  std::uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (std::uint64_t w : words) {
    h = (h ^ w) * 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
  }
  return spread(h);
}

GlowColours GlowSprites::colours(std::string_view a, std::string_view b, std::string_view c) {
  auto colour = [&](std::string_view s) { return s.empty() ? -1 : colours_.id(s); };
  return {colour(a), colour(b), colour(c), colourGeneration_};
}

std::uint32_t GlowSprites::freshGeneration() {
  // 0 is no count's: a GlowColours made by no cache holds it
  static std::atomic<std::uint32_t> last{0};
  std::uint32_t g = ++last;
  while (g == 0) g = ++last;
  return g;
}

const GlowColours& GlowSprites::keep(GlowColours& kept, std::string_view a, std::string_view b, std::string_view c) {
  if (kept.generation != colourGeneration_) kept = colours(a, b, c);
  return kept;
}

GlowColours GlowSprites::coloursOf(const SpriteKey& key) {
  if (key.colours && key.colours->generation == colourGeneration_) return *key.colours;
  return colours(key.colorA, key.colorB, key.colorC);
}

GlowSprites::Id GlowSprites::idOf(const SpriteKey& key, Part part) {
  const GlowColours c = coloursOf(key);
  return {key.family, key.kind, key.sides, key.scale, key.turn, key.step, key.width,
          key.turned, key.face, key.joint, part,      key.size, key.blur, part == Part::Glow ? scale_ * ratio_ : scale_,
          c.a,        c.b,      c.c};
}

GlowSprites::Sprite* GlowSprites::find(const Id& id) const {
  const std::uint64_t h = hashOf(id);
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (!slot.sprite) return nullptr;
    if (slot.hash == h && slot.sprite->id == id) return slot.sprite;
  }
}

GlowSprites::Sprite& GlowSprites::make(const SpriteKey& key, Id& id, double reachX, double reachY) {
  if (sprites_.size() >= MAX_SPRITES) {
    clear();
    id = idOf(key, id.part);
  }
  const Part part = id.part;
  const double scale = id.scale;
  // The blur's shadow fades out within about one and a half times its length; the figure alone
  // needs only a pixel around it for its smoothed edge.
  const double blur = part == Part::Figure ? 0 : part == Part::Glow ? key.blur * ratio_ : key.blur;
  const double pad = std::ceil(blur * 1.5) + 2;
  const int w = static_cast<int>(std::ceil(2 * (reachX * scale + pad)));
  const int h = static_cast<int>(std::ceil(2 * (reachY * scale + pad)));
  auto sprite = std::make_unique<Sprite>();
  sprite->id = id;
  sprite->family = familyOf(key, static_cast<std::uint8_t>(part), scale);
  sprite->halfW = w / (2 * scale);
  sprite->halfH = h / (2 * scale);
  sprite->canvas = backend_.createOffscreen(w, h);
  // a glow painted smaller than the frame blurs as much less
  if (part == Part::Glow) sprite->canvas->setShadowScale(ratio_);
  Sprite& out = *sprite;
  const std::uint64_t hash = hashOf(id);
  const std::size_t mask = index_.size() - 1;
  std::size_t i = hash & mask;
  while (index_[i].sprite) i = (i + 1) & mask;
  index_[i] = {hash, sprite.get()};
  sprites_.push_back(std::move(sprite));
  return out;
}

void GlowSprites::begin(Sprite& s) {
  Canvas2D& c = *s.canvas;
  c.save();
  c.setTransform(s.id.scale, 0, 0, s.id.scale, c.width() / 2.0, c.height() / 2.0);
}

void GlowSprites::draw(Canvas2D& ctx, const Sprite& s, const Figure& f) const {
  const double x = f.x, y = f.y, rotation = f.rotation, factor = f.factor;
  // a turned copy that lands wholly off the canvas is not made, nor are the turns around it (the
  // canvas leaves out an unturned one itself)
  if (rotation != 0 && ctx.culling()) {
    const double r = std::sqrt(s.halfW * s.halfW + s.halfH * s.halfH) * std::abs(factor);
    if (!ctx.mayShow(x - r, y - r, 2 * r, 2 * r)) return;
  }
  if (rotation == 0 && factor == 1) {
    // On whole pixels and at its own size the copy needs no filtering, the browser's fastest.
    ctx.drawImage(*s.canvas, std::round((x - s.halfW) * scale_) / scale_, std::round((y - s.halfH) * scale_) / scale_,
                  2 * s.halfW, 2 * s.halfH);
    return;
  }
  if (rotation == 0) {
    // the scaled copy as a rectangle: no transform to set and undo
    ctx.drawImage(*s.canvas, x - s.halfW * factor, y - s.halfH * factor, 2 * s.halfW * factor, 2 * s.halfH * factor);
    return;
  }
  // turned: the transform set for the copy and put back as it was, cheaper than a save and restore
  const Matrix m = ctx.currentTransform();
  const double c = std::cos(rotation) * factor, n = std::sin(rotation) * factor;
  ctx.transform(c, n, -n, c, x, y);
  ctx.drawImage(*s.canvas, -s.halfW, -s.halfH, 2 * s.halfW, 2 * s.halfH);
  ctx.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

void GlowSprites::queue(const Canvas2D& ctx, const Sprite& s, const Figure& f) {
  const double x = f.x, y = f.y, rotation = f.rotation, factor = f.factor;
  if (!layer_) return;
  const double c = rotation == 0 ? factor : std::cos(rotation) * factor;
  const double n = rotation == 0 ? 0 : std::sin(rotation) * factor;
  queued_.push_back({&s, ctx.currentTransform().then({c, n, -n, c, x, y}), ctx.globalAlpha()});
}

Canvas2D& GlowSprites::beginPathGlow(const Canvas2D& ctx) {
  Canvas2D& g = *layer_;
  if (!drawnOn_) {
    g.save();
    g.resetTransform();
    g.clearDamaged();
    g.restore();
    drawnOn_ = true;
  }
  const Matrix& m = ctx.currentTransform();
  g.save();
  g.setTransform(m.a * ratio_, m.b * ratio_, m.c * ratio_, m.d * ratio_, m.e * ratio_, m.f * ratio_);
  g.setGlobalAlpha(ctx.globalAlpha());
  g.setGlobalCompositeOperation("lighter");
  g.setShadowScale(ratio_);
  return g;
}

void GlowSprites::endPathGlow() {
  layer_->restore();
  layer_->setShadowScale(1);
}

bool GlowSprites::paintGlowLayer() {
  if (!layer_) return false;
  Canvas2D& g = *layer_;
  const bool any = !queued_.empty() || drawnOn_;
  if (!queued_.empty()) {
    g.save();
    g.resetTransform();
    // the figures drawn on the layer this frame stay: the glows add up with them
    if (!drawnOn_) g.clearDamaged();
    g.setGlobalCompositeOperation("lighter");
    double alpha = 1;
    bool plain = true;  // the layer's transform is the identity
    const double lw = g.width(), lh = g.height();
    // a new painting: the glows laid on the last one are forgotten
    laidCount_ = 0;
    if (++painting_ == 0) {
      for (Laid& l : laid_) l.painting = 0;
      painting_ = 1;
    }
    // Glows add up in any order: the unturned ones first, then the turned, each by alpha, so that
    // the layer's transform and alpha change as seldom as they can.
    // The order is sorted as keys with the glows' places, not the glows themselves: an alpha
    // (from 0 to 1) orders as its bits, the turn above it, and the place keeps ties in order.
    order_.clear();
    for (std::size_t i = 0; i < queued_.size(); ++i) {
      const Matrix& m = queued_[i].at;
      const bool turned = !(m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0);
      order_.push_back({rawBits(queued_[i].alpha) | std::uint64_t{turned} << 63, static_cast<std::uint32_t>(i)});
    }
    auto before = [](const Order& a, const Order& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; };
    if (!std::is_sorted(order_.begin(), order_.end(), before)) std::sort(order_.begin(), order_.end(), before);
    for (const Order& o : order_) {
      const Queued& q = queued_[o.index];
      const Matrix& m = q.at;
      const double hw = q.sprite->halfW, hh = q.sprite->halfH;
      // where it lands in the layer's pixels; a glow wholly outside the layer is left out
      const double cx = m.e * ratio_, cy = m.f * ratio_;
      const double ex = (std::abs(m.a) * hw + std::abs(m.c) * hh) * ratio_;
      const double ey = (std::abs(m.b) * hw + std::abs(m.d) * hh) * ratio_;
      if (cx + ex <= 0 || cy + ey <= 0 || cx - ex >= lw || cy - ey >= lh) continue;
      if (covered(*q.sprite, m, q.alpha, cx, cy, ex, ey)) continue;
      if (q.alpha != alpha) g.setGlobalAlpha(alpha = q.alpha);
      if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // unturned: a rectangle in the layer's own pixels
        if (!plain) g.resetTransform();
        plain = true;
        g.drawImage(*q.sprite->canvas, cx - m.a * hw * ratio_, cy - m.d * hh * ratio_, 2 * m.a * hw * ratio_,
                    2 * m.d * hh * ratio_);
        continue;
      }
      plain = false;
      g.setTransform(m.a * ratio_, m.b * ratio_, m.c * ratio_, m.d * ratio_, m.e * ratio_, m.f * ratio_);
      g.drawImage(*q.sprite->canvas, -hw, -hh, 2 * hw, 2 * hh);
    }
    g.restore();
  }
  queued_.clear();
  retired_.clear();
  drawnOn_ = false;
  return any;
}

bool GlowSprites::mayShow(const Canvas2D& ctx, double x, double y, double reach) {
  const Matrix& m = ctx.currentTransform();
  const double px = m.a * x + m.c * y + m.e, py = m.b * x + m.d * y + m.f;
  const double ex = (std::abs(m.a) + std::abs(m.c)) * reach, ey = (std::abs(m.b) + std::abs(m.d)) * reach;
  return px + ex > 0 && py + ey > 0 && px - ex < ctx.width() && py - ey < ctx.height();
}

bool GlowSprites::covered(const Sprite& s, const Matrix& at, double alpha, double cx, double cy, double ex, double ey) {
  // Where a glow of the same figure, at least as large and as strong, is already laid on the
  // same pixel of the layer, this one lies within it and would only brighten what that one
  // lights: it is left out (a pile of sparks at its burst, a crowd standing on one spot).
  const double scale = std::hypot(at.a, at.b);
  const double b = scale > 0 ? at.b / scale : 0, c = scale > 0 ? at.c / scale : 0;
  const auto px = static_cast<std::int64_t>(std::floor(cx)), py = static_cast<std::int64_t>(std::floor(cy));
  if (2 * (laidCount_ + 1) > laid_.size()) {
    // grown to twice its slots, the glows laid on this painting put back
    std::vector<Laid> old(std::max<std::size_t>(2 * laid_.size(), 1024));
    old.swap(laid_);
    for (const Laid& l : old)
      if (l.painting == painting_) *place(l.family, l.px, l.py) = l;
  }
  Laid& l = *place(s.family, px, py);
  if (l.painting != painting_) {
    l = Laid{s.family, px, py, painting_, b, c, ex, ey, alpha};
    ++laidCount_;
    return false;
  }
  constexpr double TURN_EPS = 1e-3;
  const bool same = std::abs(l.b - b) < TURN_EPS && std::abs(l.c - c) < TURN_EPS;
  if (same && l.ex >= ex && l.ey >= ey && l.alpha >= alpha) return true;
  // the larger one stands for the pixel from now on
  if (!same || (ex >= l.ex && ey >= l.ey && alpha >= l.alpha))
    l = Laid{s.family, px, py, painting_, b, c, ex, ey, alpha};
  return false;
}

GlowSprites::Laid* GlowSprites::place(std::uint64_t family, std::int64_t px, std::int64_t py) {
  const std::uint64_t h = spread(family ^ static_cast<std::uint64_t>(px) * 0x9e3779b97f4a7c15ULL ^
                                 static_cast<std::uint64_t>(py) * 0xc2b2ae3d27d4eb4fULL);
  const std::size_t mask = laid_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    Laid& l = laid_[i];
    if (l.painting != painting_ || (l.family == family && l.px == px && l.py == py)) return &l;
  }
}

}  // namespace platform
