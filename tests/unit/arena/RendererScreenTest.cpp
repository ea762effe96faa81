// The render pipeline's copies, the still ground, the music's pulse, the fog, the joystick and
// the armour ring.
#include "unit/arena/RendererFixture.hpp"

namespace {

using fakes::CanvasCall;
using rendertest::Probe;
using rendertest::RendererTest;

// Where the engine charges a copy by the call, each layer goes onto the frame and into the
// bloom's first buffer in one whole copy, however little of it was painted; where it charges by
// the pixels, only the painted parts are copied.
TEST_F(RendererTest, WhereACopyCostsByTheCallEachLayerIsCopiedWhole) {
  in.layers.enemies = glowing("enemies", 30, 40);  // one glow in a corner: a few parts
  const int g = arena::RendererProbe::glowLayer(renderer).id(), w = arena::RendererProbe::worldLayer(renderer).id(),
            a = arena::RendererProbe::bloomA(renderer).id();
  for (platform::CopyCharge charge : {platform::CopyCharge::ByPixels, platform::CopyCharge::ByCall}) {
    SCOPED_TRACE(charge == platform::CopyCharge::ByCall ? "by the call" : "by the pixels");
    platform::pageCopyCharge() = charge;
    frame();
    const auto calls = frame();
    std::map<std::pair<int, int>, std::vector<std::vector<double>>> copies;  // (onto, from): each copy
    int clips = 0;
    for (const auto& call : calls) {
      if (call.name == "clip" && call.canvas == 0) ++clips;
      if (call.name == "drawImage" && (call.numbers[0] == g || call.numbers[0] == w))
        copies[{call.canvas, int(call.numbers[0])}].push_back(call.numbers);
    }
    auto copiesOf = [&](int onto, int from) { return copies[{onto, from}]; };
    using Copy = std::vector<double>;
    if (charge == platform::CopyCharge::ByCall) {
      EXPECT_EQ(copiesOf(0, g), (std::vector<Copy>{{double(g), 0, 0, 200, 150, 0, 0, 800, 600}}));
      EXPECT_EQ(copiesOf(0, w), (std::vector<Copy>{{double(w), 0, 0, 800, 600, 0, 0, 800, 600}}));
      EXPECT_EQ(copiesOf(a, g), (std::vector<Copy>{{double(g), 0, 0, 200, 150, 0, 0, 200, 150}}));
      EXPECT_EQ(copiesOf(a, w), (std::vector<Copy>{{double(w), 0, 0, 800, 600, 0, 0, 200, 150}}));
      EXPECT_EQ(clips, 0);
    } else {
      // the glow layer's stretch through a clip per part; the world layer's parts pixel for pixel
      EXPECT_GE(copiesOf(0, g).size(), 1u);
      EXPECT_EQ(clips, static_cast<int>(copiesOf(0, g).size()));
      ASSERT_GE(copiesOf(0, w).size(), 1u);
      EXPECT_LT(copiesOf(0, w)[0][3], 800);
    }
  }
  platform::pageCopyCharge() = platform::CopyCharge::ByPixels;
}

// The still part of the ground is drawn into its layer once and laid with the camera's offset
// while the view stays inside it; a step out of it, another floor or another look draws it anew.
TEST_F(RendererTest, StillGroundIsDrawnOnceAndLaidWithTheCamerasOffset) {
  const int layer = arena::RendererProbe::groundLayer(renderer).id();
  auto drawnOnLayer = [&](const std::vector<CanvasCall>& calls) {
    return std::any_of(calls.begin(), calls.end(), [&](const CanvasCall& c) {
      return c.canvas == layer && (c.name == "stroke" || c.name == "fill" || c.name == "fillRect");
    });
  };
  auto laid = [&](const std::vector<CanvasCall>& calls) -> std::vector<double> {
    const std::size_t i = laidOnFrame(calls, arena::RendererProbe::groundLayer(renderer));
    return i < calls.size() ? calls[i].numbers : std::vector<double>{};
  };
  camera.snapTo(0, 0);
  auto calls = frame();
  EXPECT_TRUE(drawnOnLayer(calls));
  // the layer reaches the margin past the view on each side, at the device scale
  EXPECT_EQ(arena::RendererProbe::groundLayer(renderer).width(), 800 + 2 * 256);
  EXPECT_EQ(arena::RendererProbe::groundLayer(renderer).height(), 600 + 2 * 256);
  // the whole layer where it lies in the world, pixel for pixel: the view's part lands on the view
  EXPECT_EQ(laid(calls), (std::vector<double>{double(layer), 0, 0, 1312, 1112, -656, -556, 1312, 1112}));
  // laid over the grids and under the edge: after the first grid stroke, before the border
  const std::size_t at = laidOnFrame(calls, arena::RendererProbe::groundLayer(renderer));
  std::size_t firstStroke = calls.size(), beacon = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].canvas != 0) continue;
    if (calls[i].name == "stroke" && firstStroke == calls.size()) firstStroke = i;
    if (calls[i].name == "fillStyle" && calls[i].text == "rgba(6, 10, 16, 0.94)" && beacon == calls.size()) beacon = i;
  }
  EXPECT_LT(firstStroke, at);
  EXPECT_LT(at, beacon < calls.size() ? beacon : calls.size() - 1);

  camera.snapTo(100, -50);
  calls = frame();
  EXPECT_FALSE(drawnOnLayer(calls));
  EXPECT_EQ(laid(calls), (std::vector<double>{double(layer), 0, 0, 1312, 1112, -656, -556, 1312, 1112}));

  camera.snapTo(400, 0);  // out of the layer: drawn anew around the view
  calls = frame();
  EXPECT_TRUE(drawnOnLayer(calls));
  EXPECT_EQ(laid(calls), (std::vector<double>{double(layer), 0, 0, 1312, 1112, -256, -556, 1312, 1112}));
  calls = frame();
  EXPECT_FALSE(drawnOnLayer(calls));

  in.floor = 2;
  EXPECT_TRUE(drawnOnLayer(frame()));
  EXPECT_FALSE(drawnOnLayer(frame()));
  renderer.look.glows = false;
  EXPECT_TRUE(drawnOnLayer(frame()));
  // the music's attack leaves the layer as it is: the lit ground is drawn for the view instead
  in.impact = 1;
  calls = frame();
  EXPECT_FALSE(drawnOnLayer(calls));
  EXPECT_EQ(laidOnFrame(calls, arena::RendererProbe::groundLayer(renderer)), calls.size());
  in.impact = 0;
  calls = frame();
  EXPECT_FALSE(drawnOnLayer(calls));
  EXPECT_LT(laidOnFrame(calls, arena::RendererProbe::groundLayer(renderer)), calls.size());
}

// The ground follows the music: its pattern's lines widen and its props' glows grow with the
// attack, as the border, the beacons and the rail do; at rest (an attack under half a step of
// the glows' blur) it is the still layer's.
TEST_F(RendererTest, GroundFollowsTheMusic) {
  const arena::Polygon wall = arena::arenaPoints(1);
  struct Case {
    double impact;
    bool lit;
  };
  for (bool glows : {true, false}) {
    renderer.look.glows = glows;
    for (const Case& c : {Case{0, false}, Case{0.05, false}, Case{0.5, true}, Case{1, true}, Case{0.25, true}}) {
      SCOPED_TRACE(std::to_string(c.impact) + (glows ? " glows" : " bare"));
      in.impact = c.impact;
      // the middle of the floor, where props stand and no wall is in sight
      camera.snapTo(0, 0);
      auto calls = frame();
      // the pattern's line width and the props' blur, where they are drawn: on the frame when lit
      std::vector<double> widths, blurs;
      std::string stroke, shadow;
      double width = -1;
      const int layer = arena::RendererProbe::groundLayer(renderer).id();
      for (const auto& call : calls) {
        if (call.canvas == arena::RendererProbe::bloomA(renderer).id() || call.canvas == layer) continue;
        if (call.name == "strokeStyle") stroke = call.text;
        if (call.name == "shadowColor") shadow = call.text;
        if (call.name == "lineWidth") {
          width = call.numbers[0];
          if (stroke == theme.structureDim) widths.push_back(width);
        }
        if (call.name == "shadowBlur" && shadow == theme.accent2 && stroke == theme.structureLine && width == 2)
          blurs.push_back(call.numbers[0]);
      }
      if (c.lit) {
        ASSERT_FALSE(widths.empty());
        for (double w : widths) EXPECT_NEAR(w, 1.2 + 0.8 * c.impact, 1e-12);
        // the bare look draws no glow at all
        EXPECT_EQ(blurs.empty(), !glows);
        for (double b : blurs) EXPECT_NEAR(b, 5 + 8 * c.impact, 1e-12);
        EXPECT_EQ(laidOnFrame(calls, arena::RendererProbe::groundLayer(renderer)), calls.size());
      } else {
        EXPECT_TRUE(widths.empty());
        EXPECT_LT(laidOnFrame(calls, arena::RendererProbe::groundLayer(renderer)), calls.size());
      }

      // by a wall: the border and the rail, on the frame
      camera.snapTo(0.9 * wall[0].x, 0.9 * wall[0].y);
      calls = frame();
      double alpha = 1, borderAlpha = -1, railAlpha = -1;
      for (const auto& call : calls) {
        if (call.canvas != 0) continue;
        if (call.name == "globalAlpha") alpha = call.numbers[0];
        // the border: stroked at width 7, or stamped from its sprite, at its alpha
        if ((call.name == "lineWidth" && call.numbers[0] == 7) || (call.name == "drawImage" && alpha != 1))
          if (borderAlpha < 0) borderAlpha = alpha;
        if (call.name == "setLineDash" && call.numbers == std::vector<double>{42, 18}) railAlpha = alpha;
      }
      EXPECT_NEAR(borderAlpha, 0.45 + 0.25 * c.impact, 1e-12);
      EXPECT_NEAR(railAlpha, 0.6 + 0.2 * c.impact, 1e-12);
    }
  }
}

TEST_F(RendererTest, ScreenPulseFollowsTheMusicalAttack) {
  struct Case {
    double impact;
    double alpha;  // -1: no pulse
  } cases[] = {{0, -1}, {0.149, -1}, {0.15, 0.45 * 0.15}, {0.5, 0.225}, {1, 0.32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.impact);
    in.impact = c.impact;
    const auto calls = frame();
    const std::size_t copy = laidOnFrame(calls, arena::RendererProbe::pulsePicture(renderer));
    if (c.alpha < 0) {
      EXPECT_EQ(copy, calls.size());
      continue;
    }
    ASSERT_LT(copy, calls.size());
    // the whole view, in CSS pixels
    EXPECT_EQ(std::vector<double>(calls[copy].numbers.end() - 4, calls[copy].numbers.end()),
              (std::vector<double>{0, 0, 800, 600}));
    double alpha = -1;
    for (std::size_t i = 0; i < copy; ++i)
      if (calls[i].canvas == 0 && calls[i].name == "globalAlpha") alpha = calls[i].numbers[0];
    EXPECT_NEAR(alpha, c.alpha, 1e-12);
  }
}

TEST_F(RendererTest, TheFogAndThePulseArePaintedOnceForAViewAndColour) {
  auto painted = [](const std::vector<CanvasCall>& calls, const platform::Canvas2D& pic) {
    std::size_t n = 0;
    for (const CanvasCall& c : calls)
      if (c.canvas == pic.id() && c.name == "createRadialGradient") ++n;
    return n;
  };
  in.fogActive = true;
  in.impact = 1;
  auto calls = frame();
  EXPECT_EQ(painted(calls, arena::RendererProbe::fogPicture(renderer)), 1u);
  EXPECT_EQ(painted(calls, arena::RendererProbe::pulsePicture(renderer)), 1u);
  // the pulse's picture at full strength, in the theme's glow colour, over the whole view
  EXPECT_LT(indexOf(calls, "addColorStop", theme.accentGlow, arena::RendererProbe::pulsePicture(renderer).id()),
            calls.size());
  EXPECT_EQ(arena::RendererProbe::pulsePicture(renderer).width(), 800);
  EXPECT_LT(laidOnFrame(calls, arena::RendererProbe::fogPicture(renderer)),
            laidOnFrame(calls, arena::RendererProbe::pulsePicture(renderer)));

  calls = frame();
  EXPECT_EQ(painted(calls, arena::RendererProbe::fogPicture(renderer)), 0u);
  EXPECT_EQ(painted(calls, arena::RendererProbe::pulsePicture(renderer)), 0u);
  EXPECT_LT(laidOnFrame(calls, arena::RendererProbe::fogPicture(renderer)), calls.size());
  EXPECT_LT(laidOnFrame(calls, arena::RendererProbe::pulsePicture(renderer)), calls.size());

  // another floor's colour repaints the pulse alone
  arena::FloorTheme other = arena::themeForFloor(4);
  ASSERT_NE(other.accentGlow, theme.accentGlow);
  in.theme = &other;
  calls = frame();
  EXPECT_EQ(painted(calls, arena::RendererProbe::fogPicture(renderer)), 0u);
  EXPECT_EQ(painted(calls, arena::RendererProbe::pulsePicture(renderer)), 1u);
  EXPECT_LT(indexOf(calls, "addColorStop", other.accentGlow, arena::RendererProbe::pulsePicture(renderer).id()),
            calls.size());

  // a new view size repaints both, at the new size
  camera.resize(640, 360);
  platform.canvas.mainCanvas().setSize(640, 360);
  renderer.resize(640, 360);
  calls = frame();
  EXPECT_EQ(painted(calls, arena::RendererProbe::fogPicture(renderer)), 1u);
  EXPECT_EQ(painted(calls, arena::RendererProbe::pulsePicture(renderer)), 1u);
  EXPECT_EQ(arena::RendererProbe::fogPicture(renderer).width(), 640);
  EXPECT_EQ(arena::RendererProbe::fogPicture(renderer).height(), 360);
}

TEST_F(RendererTest, FogAndJoystickOnlyWhenThere) {
  auto calls = frame();
  EXPECT_EQ(indexOf(calls, "addColorStop", "rgba(5, 6, 10, 0.72)"), calls.size());
  EXPECT_EQ(indexOf(calls, "fillStyle", "rgba(255,255,255,0.35)"), calls.size());

  in.fogActive = true;
  in.joystick = arena::JoystickView{100, 400, 0, -1, 60};
  calls = frame();
  // The fog is centred on the view, not on the player, out to 0.55 x the larger side.
  bool fogFound = false;
  for (const auto& c : calls)
    if (c.name == "createRadialGradient" && c.numbers[1] == 400 && c.numbers[2] == 300 && c.numbers[3] == 0 &&
        std::abs(c.numbers[6] - 440) < 1e-9)
      fogFound = true;
  EXPECT_TRUE(fogFound);
  std::vector<std::vector<double>> arcs;
  for (std::size_t i = indexOf(calls, "strokeStyle", "rgba(255,255,255,0.25)"); i < calls.size(); ++i)
    if (calls[i].name == "arc") arcs.push_back(calls[i].numbers);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0][0], 100);
  EXPECT_EQ(arcs[0][2], 60);
  EXPECT_EQ(arcs[1][1], 340);  // knob pushed up by the full radius
  EXPECT_EQ(arcs[1][2], 22);
}

TEST_F(RendererTest, ArmourRingSegmentsGrowWithArmour) {
  struct Case {
    double armor, cap;
    std::size_t segments;
  } cases[] = {{0, 0.6, 0}, {0.001, 0.6, 0}, {0.3, 0.6, 13}, {0.6, 0.6, 20}, {2, 0.6, 20}, {0.3, 0, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.armor);
    in.player = arena::PlayerView{0, 0, 14, c.armor, c.cap};
    platform.canvas.flush();
    renderer.drawShieldRing(ctx, in);
    std::size_t arcs = 0;
    for (const auto& call : platform.canvas.pending())
      if (call.name == "arc") {
        ++arcs;
        EXPECT_EQ(call.numbers[2], 29);
      }
    EXPECT_EQ(arcs, c.segments);
  }
  // No synergy, no aura.
  platform.canvas.flush();
  renderer.drawSynergyAuras(ctx, in);
  EXPECT_TRUE(platform.canvas.pending().empty());
}

}  // namespace
