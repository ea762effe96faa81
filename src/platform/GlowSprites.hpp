#pragma once
// Glows drawn from sprites: a shape with its shadow blur is painted once on an off-screen
// canvas, per shape, size, blur and colours, and stamped where it is drawn, turned and
// scaled. A shadow blur is the dearest call a canvas has; a stamp costs one scaled copy.
// The canvas's shadow does not follow the transform, so a sprite is painted at the frame's
// device scale and re-painted when that scale changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Canvas2D.hpp"

namespace platform {

// What tells one sprite from another. `shape` is the caller's own number for the figure;
// `size` its size in world pixels at which the painter draws it.
struct GlowKey {
  std::uint32_t shape = 0;
  double size = 0;
  double blur = 0;
  std::string_view colorA;
  std::string_view colorB;
  std::string_view colorC;
};

class GlowSprites {
 public:
  // Past this many sprites the cache starts afresh.
  static constexpr std::size_t MAX_SPRITES = 1024;

  explicit GlowSprites(CanvasBackend& backend) : backend_(backend) {}

  // World-to-device scale of the frame about to be drawn.
  void setScale(double scale);
  double scale() const { return scale_; }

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
    Sprite* s = find(key);
    if (!s) {
      s = &make(key, reachX, reachY);
      paint(*s->canvas);
      s->canvas->restore();
    }
    draw(ctx, *s, x, y, rotation, factor);
  }

  std::size_t size() const { return sprites_.size(); }
  void clear();

 private:
  struct Sprite {
    std::uint32_t shape;
    double size, blur, scale;
    std::string colorA, colorB, colorC;
    double halfW, halfH;  // half the sprite's sides, world pixels
    std::unique_ptr<Canvas2D> canvas;
  };
  Sprite* find(const GlowKey& key);
  Sprite& make(const GlowKey& key, double reachX, double reachY);
  void draw(Canvas2D& ctx, const Sprite& s, double x, double y, double rotation, double factor) const;
  static std::uint64_t hashOf(const GlowKey& key, double scale);

  CanvasBackend& backend_;
  double scale_ = 1;
  std::vector<std::unique_ptr<Sprite>> sprites_;
  std::unordered_map<std::uint64_t, Sprite*> index_;
};

// Rounds a size to a step, so that sizes that differ by less than a step share a sprite.
inline double glowStep(double size, double step) {
  const double q = static_cast<double>(static_cast<long long>(size / step + 0.5)) * step;
  return q > 0 ? q : step;
}

}  // namespace platform
