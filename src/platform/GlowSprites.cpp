#include "platform/GlowSprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
std::uint64_t bits(double v) { return static_cast<std::uint64_t>(std::llround(v * 1024)); }
}  // namespace

void GlowSprites::setScale(double scale) {
  if (!(scale > 0)) scale = 1;
  if (scale != scale_) clear();
  scale_ = scale;
}

void GlowSprites::setGlowLayer(Canvas2D* layer, const Canvas2D* frame, double ratio) {
  layer_ = layer;
  frame_ = frame;
  ratio_ = ratio > 0 ? ratio : 1;
  if (!layer_) {
    queued_.clear();
    drawnOn_ = false;
  }
}

void GlowSprites::clear() {
  index_.clear();
  if (!queued_.empty()) {
    for (auto& s : sprites_) retired_.push_back(std::move(s));
  }
  sprites_.clear();
}

std::uint64_t GlowSprites::hashOf(const GlowKey& key, Part part, double scale) {
  std::uint64_t h = key.shape;
  h = mix(h, static_cast<std::uint64_t>(part));
  h = mix(h, bits(key.size));
  h = mix(h, bits(key.blur));
  h = mix(h, bits(scale));
  h = mix(h, std::hash<std::string_view>{}(key.colorA));
  h = mix(h, std::hash<std::string_view>{}(key.colorB));
  h = mix(h, std::hash<std::string_view>{}(key.colorC));
  return h;
}

GlowSprites::Sprite* GlowSprites::find(const GlowKey& key, Part part) {
  const double scale = part == Part::Glow ? scale_ * ratio_ : scale_;
  auto it = index_.find(hashOf(key, part, scale));
  if (it == index_.end()) return nullptr;
  Sprite* s = it->second;
  if (s->shape != key.shape || s->part != part || s->scale != scale || s->size != key.size || s->blur != key.blur ||
      s->colorA != key.colorA || s->colorB != key.colorB || s->colorC != key.colorC)
    return nullptr;  // a clash of hashes: the newer sprite takes the place
  return s;
}

GlowSprites::Sprite& GlowSprites::make(const GlowKey& key, Part part, double reachX, double reachY) {
  if (sprites_.size() >= MAX_SPRITES) clear();
  const double scale = part == Part::Glow ? scale_ * ratio_ : scale_;
  // The blur's shadow fades out within about one and a half times its length; the figure alone
  // needs only a pixel around it for its smoothed edge.
  const double blur = part == Part::Figure ? 0 : part == Part::Glow ? key.blur * ratio_ : key.blur;
  const double pad = std::ceil(blur * 1.5) + 2;
  const int w = static_cast<int>(std::ceil(2 * (reachX * scale + pad)));
  const int h = static_cast<int>(std::ceil(2 * (reachY * scale + pad)));
  auto sprite = std::make_unique<Sprite>();
  sprite->shape = key.shape;
  sprite->family = hashOf({key.shape, 0, key.blur, key.colorA, key.colorB, key.colorC}, part, scale);
  sprite->size = key.size;
  sprite->blur = key.blur;
  sprite->scale = scale;
  sprite->part = part;
  sprite->colorA = std::string(key.colorA);
  sprite->colorB = std::string(key.colorB);
  sprite->colorC = std::string(key.colorC);
  sprite->halfW = w / (2 * scale);
  sprite->halfH = h / (2 * scale);
  sprite->canvas = backend_.createOffscreen(w, h);
  // a glow painted smaller than the frame blurs as much less
  if (part == Part::Glow) sprite->canvas->setShadowScale(ratio_);
  Sprite& out = *sprite;
  index_[hashOf(key, part, scale)] = sprite.get();
  sprites_.push_back(std::move(sprite));
  return out;
}

void GlowSprites::begin(Sprite& s) {
  Canvas2D& c = *s.canvas;
  c.save();
  c.setTransform(s.scale, 0, 0, s.scale, c.width() / 2.0, c.height() / 2.0);
}

void GlowSprites::draw(Canvas2D& ctx, const Sprite& s, double x, double y, double rotation, double factor) const {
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

void GlowSprites::queue(const Canvas2D& ctx, const Sprite& s, double x, double y, double rotation, double factor) {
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
    g.clearRect(0, 0, g.width(), g.height());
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
    if (!drawnOn_) g.clearRect(0, 0, g.width(), g.height());
    g.setGlobalCompositeOperation("lighter");
    double alpha = 1;
    bool plain = true;  // the layer's transform is the identity
    const double lw = g.width(), lh = g.height();
    // Glows add up in any order: the unturned ones first, then the turned, each by alpha, so that
    // the layer's transform and alpha change as seldom as they can.
    auto turned = [](const Queued& q) { return !(q.at.b == 0 && q.at.c == 0 && q.at.a > 0 && q.at.d > 0); };
    std::stable_sort(queued_.begin(), queued_.end(), [&](const Queued& a, const Queued& b) {
      const bool ta = turned(a), tb = turned(b);
      return ta != tb ? tb : a.alpha < b.alpha;
    });
    for (const Queued& q : queued_) {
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
  laid_.clear();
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
  const std::uint64_t cell = mix(mix(s.family, static_cast<std::uint64_t>(px)), static_cast<std::uint64_t>(py));
  auto [it, fresh] = laid_.try_emplace(cell, Laid{s.family, b, c, ex, ey, alpha});
  if (fresh) return false;
  Laid& l = it->second;
  constexpr double TURN_EPS = 1e-3;
  const bool same = l.family == s.family && std::abs(l.b - b) < TURN_EPS && std::abs(l.c - c) < TURN_EPS;
  if (same && l.ex >= ex && l.ey >= ey && l.alpha >= alpha) return true;
  // the larger one stands for the pixel from now on
  if (!same || (ex >= l.ex && ey >= l.ey && alpha >= l.alpha)) l = Laid{s.family, b, c, ex, ey, alpha};
  return false;
}

}  // namespace platform
