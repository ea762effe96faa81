#pragma once
// The renderer's own canvases and sprite cache, for its tests: the game reaches none of them.
#include "arena/Renderer.hpp"

namespace arena {

struct RendererProbe {
  static platform::Canvas2D& bloomA(Renderer& r) { return *r.bloomA_; }
  static platform::Canvas2D& bloomB(Renderer& r) { return *r.bloomB_; }
  static platform::Canvas2D& glowLayer(Renderer& r) { return *r.glowLayer_; }
  static platform::Canvas2D& worldLayer(Renderer& r) { return *r.worldLayer_; }
  static platform::Canvas2D& groundLayer(Renderer& r) { return *r.groundLayer_; }
  static platform::Canvas2D& groundQuarter(Renderer& r) { return *r.groundQuarter_; }
  static platform::Canvas2D& fogPicture(Renderer& r) { return *r.fogPicture_; }
  static platform::Canvas2D& pulsePicture(Renderer& r) { return *r.pulsePicture_; }
  static platform::GlowSprites& glowSprites(Renderer& r) { return r.sprites_; }
};

}  // namespace arena
