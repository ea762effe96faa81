#pragma once
// The sprite cache's own steps, for its tests: a stamp by a plain numbered key, and whether a
// canvas is the layered frame. Drawing code goes through platform::glowFigure.
#include <cstdint>
#include <set>
#include <string_view>

#include "platform/GlowSprites.hpp"

namespace platform {

struct GlowSpritesProbe {
  // a key by a number of the test's own, and its size, blur and colours
  struct Key {
    std::uint32_t shape = 0;
    double size = 0, blur = 0;
    std::string_view a = {}, b = {}, c = {};
    const GlowColours* colours = nullptr;
  };
  static SpriteKey of(const Key& k) {
    return {.family = SpriteFamily::Particle,
            .step = k.shape,
            .size = k.size,
            .blur = k.blur,
            .colorA = k.a,
            .colorB = k.b,
            .colorC = k.c,
            .colours = k.colours};
  }
  template <class Paint>
  static void stamp(GlowSprites& s, Canvas2D& ctx, const Key& key, double reach, double x, double y, double rotation,
                    double factor, Paint&& paint) {
    stamp(s, ctx, key, reach, reach, x, y, rotation, factor, paint);
  }
  template <class Paint>
  static void stamp(GlowSprites& s, Canvas2D& ctx, const Key& key, double reachX, double reachY, double x, double y,
                    double rotation, double factor, Paint&& paint) {
    const Figure f{of(key), reachX, reachY, x, y, rotation, factor};
    s.stamp(ctx, f, paint);
  }
  static bool layered(const GlowSprites& s, const Canvas2D& ctx) { return s.layered(ctx); }
  // The families of the sprites the cache holds.
  static std::set<SpriteFamily> families(const GlowSprites& s) {
    std::set<SpriteFamily> out;
    for (const auto& sprite : s.sprites_) out.insert(sprite->id.family);
    return out;
  }
};

}  // namespace platform
