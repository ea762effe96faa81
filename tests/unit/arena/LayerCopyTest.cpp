#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "arena/Renderer.hpp"
#include "platform/CopyCharge.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakePlatform.hpp"
#include "support/RendererProbe.hpp"

namespace {

using Copy = std::vector<double>;

// The layers' copies where the engine charges a stretched copy by its pixels and the others by
// the call: the glow layer's stretch over the frame goes part by part, each part the whole
// stretch through a clip; the world layer onto the frame and both layers into the bloom's first
// buffer go whole, in one call each.
class LayerCopyTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();  // 800 x 600 device pixels
  arena::Renderer renderer{platform.canvas};
  arena::Camera camera{platform.random};
  arena::FloorTheme theme = arena::themeForFloor(1);
  arena::RenderInput in;

  LayerCopyTest() {
    camera.resize(800, 600);
    renderer.resize(ctx.width(), ctx.height());
    in.camera = &camera;
    in.theme = &theme;
    platform::pageCopyCharge() = platform::CopyCharge::StretchByPixels;
  }
  ~LayerCopyTest() override { platform::pageCopyCharge() = platform::CopyCharge::ByPixels; }

  // Enemies that stamp a glowing square at each of `at`.
  void glowsAt(const std::vector<std::pair<double, double>>& at) {
    in.layers.enemies = [at](platform::Canvas2D& c, const arena::RenderFrame&) {
      auto paint = [](platform::Canvas2D& s) {
        s.setFillStyle("#ff2e6e");
        s.setShadowColor("#ff2e6e");
        s.setShadowBlur(12);
        s.fillRect(-6, -6, 12, 12);
      };
      for (const auto& [gx, gy] : at) {
        const double x = gx, y = gy;
        platform::Figure f{
            {.family = platform::SpriteFamily::Particle, .size = 6, .blur = 12, .colorA = "#ff2e6e"}, 6, 6, x, y};
        platform::glowFigure(c, f, paint, [&](platform::Canvas2D& s) {
          s.save();
          s.translate(x, y);
          paint(s);
          s.restore();
        });
      }
    };
  }

  struct Copies {
    std::map<std::pair<int, int>, std::vector<Copy>> byPair;  // (onto, from): each copy
    int clipsOnFrame = 0;
    std::vector<Copy> of(int onto, int from) { return byPair[{onto, from}]; }
  };
  Copies frame() {
    platform.canvas.flush();
    renderer.render(ctx, in);
    platform.canvas.flush();
    renderer.render(ctx, in);
    Copies out;
    const int g = arena::RendererProbe::glowLayer(renderer).id(), w = arena::RendererProbe::worldLayer(renderer).id();
    for (const auto& call : platform.canvas.pending()) {
      if (call.name == "clip" && call.canvas == 0) ++out.clipsOnFrame;
      if (call.name == "drawImage" && (call.numbers[0] == g || call.numbers[0] == w))
        out.byPair[{call.canvas, int(call.numbers[0])}].push_back(call.numbers);
    }
    return out;
  }
};

TEST_F(LayerCopyTest, AFewGlowsAreStretchedByTheirPartsAndTheWorldLayerIsCopiedWhole) {
  // two glows far apart, by the view's opposite corners: two parts
  glowsAt({{-330, -230}, {330, 230}});
  Copies c = frame();
  const int g = arena::RendererProbe::glowLayer(renderer).id(), w = arena::RendererProbe::worldLayer(renderer).id(),
            a = arena::RendererProbe::bloomA(renderer).id();
  const std::vector<Copy> stretches = c.of(0, g);
  ASSERT_EQ(stretches.size(), 2u);
  for (const Copy& s : stretches) EXPECT_EQ(s, (Copy{double(g), 0, 0, 200, 150, 0, 0, 800, 600}));
  EXPECT_EQ(c.clipsOnFrame, 2);
  EXPECT_EQ(c.of(0, w), (std::vector<Copy>{{double(w), 0, 0, 800, 600, 0, 0, 800, 600}}));
  EXPECT_EQ(c.of(a, g), (std::vector<Copy>{{double(g), 0, 0, 200, 150, 0, 0, 200, 150}}));
  EXPECT_EQ(c.of(a, w), (std::vector<Copy>{{double(w), 0, 0, 800, 600, 0, 0, 200, 150}}));
}

TEST_F(LayerCopyTest, GlowsOverMostOfTheViewAreStretchedWhole) {
  std::vector<std::pair<double, double>> everywhere;
  for (double x = -380; x <= 380; x += 40)
    for (double y = -280; y <= 280; y += 40) everywhere.emplace_back(x, y);
  glowsAt(everywhere);
  Copies c = frame();
  const int g = arena::RendererProbe::glowLayer(renderer).id();
  EXPECT_EQ(c.of(0, g), (std::vector<Copy>{{double(g), 0, 0, 200, 150, 0, 0, 800, 600}}));
  EXPECT_EQ(c.clipsOnFrame, 0);
}

}  // namespace
