#pragma once
// The render pipeline's tests' fixture: a renderer on the fake platform's canvas, a camera and
// the input the frame draws, with the helpers that read its recording.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "arena/Arena.hpp"
#include "arena/Renderer.hpp"
#include "audio/RhythmClock.hpp"
#include "effects/Effects.hpp"
#include "platform/CopyCharge.hpp"
#include "support/FakePlatform.hpp"
#include "support/GlowSpritesProbe.hpp"
#include "support/RendererProbe.hpp"

namespace rendertest {

using Probe = platform::GlowSpritesProbe;

using fakes::CanvasCall;

class RendererTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();  // 800 x 600 device pixels
  arena::Renderer renderer{platform.canvas};
  arena::Camera camera{platform.random};
  arena::FloorTheme theme = arena::themeForFloor(1);
  arena::RenderInput in;

  RendererTest() {
    camera.resize(800, 600);
    renderer.resize(ctx.width(), ctx.height());
    in.camera = &camera;
    in.theme = &theme;
  }

  std::vector<CanvasCall> frame() {
    platform.canvas.flush();
    renderer.render(ctx, in);
    return platform.canvas.pending();
  }

  // A layer hook that leaves a mark in the recording.
  arena::Layer mark(const std::string& name) {
    return [name](platform::Canvas2D& c, const arena::RenderFrame&) { c.fillText("layer:" + name, 0, 0); };
  }

  // A layer hook that marks the recording and stamps one glowing disc, as the entities do.
  // A layer that writes its name and stamps a glowing square at (x, 40).
  arena::Layer glowing(const std::string& name, double x = 30, double y = 40) {
    return [name, x, y](platform::Canvas2D& c, const arena::RenderFrame&) {
      c.fillText("layer:" + name, 0, 0);
      if (platform::GlowSprites* glow = c.glowSprites())
        Probe::stamp(*glow, c, {7, 6, 12, "#ff2e6e", {}, {}}, 6, x, y, 0, 1, [](platform::Canvas2D& s) {
          s.setFillStyle("#ff2e6e");
          s.setShadowColor("#ff2e6e");
          s.setShadowBlur(12);
          s.fillRect(-6, -6, 12, 12);
        });
    };
  }

  // The copy of a layer of the renderer's onto the frame.
  static std::size_t laidOnFrame(const std::vector<CanvasCall>& calls, const platform::Canvas2D& layer) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].name == "drawImage" && calls[i].canvas == 0 && calls[i].numbers[0] == layer.id()) return i;
    return calls.size();
  }
  std::size_t glowsLaid(const std::vector<CanvasCall>& calls) {
    return laidOnFrame(calls, arena::RendererProbe::glowLayer(renderer));
  }
  std::size_t worldLaid(const std::vector<CanvasCall>& calls) {
    return laidOnFrame(calls, arena::RendererProbe::worldLayer(renderer));
  }

  static std::size_t indexOf(const std::vector<CanvasCall>& calls, const std::string& name,
                             const std::string& text = "", int canvas = -1) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].name == name && (text.empty() || calls[i].text == text) && (canvas < 0 || calls[i].canvas == canvas))
        return i;
    return calls.size();
  }
};

}  // namespace rendertest
