#include "platform/GlowSprites.hpp"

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

void GlowSprites::clear() {
  index_.clear();
  sprites_.clear();
}

std::uint64_t GlowSprites::hashOf(const GlowKey& key, double scale) {
  std::uint64_t h = key.shape;
  h = mix(h, bits(key.size));
  h = mix(h, bits(key.blur));
  h = mix(h, bits(scale));
  h = mix(h, std::hash<std::string_view>{}(key.colorA));
  h = mix(h, std::hash<std::string_view>{}(key.colorB));
  h = mix(h, std::hash<std::string_view>{}(key.colorC));
  return h;
}

GlowSprites::Sprite* GlowSprites::find(const GlowKey& key) {
  auto it = index_.find(hashOf(key, scale_));
  if (it == index_.end()) return nullptr;
  Sprite* s = it->second;
  if (s->shape != key.shape || s->size != key.size || s->blur != key.blur || s->colorA != key.colorA ||
      s->colorB != key.colorB || s->colorC != key.colorC)
    return nullptr;  // a clash of hashes: the newer sprite takes the place
  return s;
}

GlowSprites::Sprite& GlowSprites::make(const GlowKey& key, double reachX, double reachY) {
  if (sprites_.size() >= MAX_SPRITES) clear();
  // The blur's shadow fades out within about one and a half times its length.
  const double pad = std::ceil(key.blur * 1.5) + 2;
  const int w = static_cast<int>(std::ceil(2 * (reachX * scale_ + pad)));
  const int h = static_cast<int>(std::ceil(2 * (reachY * scale_ + pad)));
  auto sprite = std::make_unique<Sprite>();
  sprite->shape = key.shape;
  sprite->size = key.size;
  sprite->blur = key.blur;
  sprite->scale = scale_;
  sprite->colorA = std::string(key.colorA);
  sprite->colorB = std::string(key.colorB);
  sprite->colorC = std::string(key.colorC);
  sprite->halfW = w / (2 * scale_);
  sprite->halfH = h / (2 * scale_);
  sprite->canvas = backend_.createOffscreen(w, h);
  Canvas2D& c = *sprite->canvas;
  c.save();
  c.setTransform(scale_, 0, 0, scale_, w / 2.0, h / 2.0);
  Sprite& out = *sprite;
  index_[hashOf(key, scale_)] = sprite.get();
  sprites_.push_back(std::move(sprite));
  return out;
}

void GlowSprites::draw(Canvas2D& ctx, const Sprite& s, double x, double y, double rotation, double factor) const {
  if (rotation == 0 && factor == 1) {
    // On whole pixels and at its own size the copy needs no filtering, the browser's fastest.
    ctx.drawImage(*s.canvas, std::round((x - s.halfW) * scale_) / scale_, std::round((y - s.halfH) * scale_) / scale_,
                  2 * s.halfW, 2 * s.halfH);
    return;
  }
  ctx.save();
  if (rotation == 0) {
    ctx.transform(factor, 0, 0, factor, x, y);
  } else {
    const double c = std::cos(rotation) * factor, n = std::sin(rotation) * factor;
    ctx.transform(c, n, -n, c, x, y);
  }
  ctx.drawImage(*s.canvas, -s.halfW, -s.halfH, 2 * s.halfW, 2 * s.halfH);
  ctx.restore();
}

}  // namespace platform
