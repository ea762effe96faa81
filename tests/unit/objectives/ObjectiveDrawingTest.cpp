// Every kind draws in the middle of its floor and leaves the canvas as it found it: each
// save restored, no dash pattern left behind, and its arrows only for targets off screen.
#include <string>

#include "FakeFloorFixture.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "objectives/ObjectiveHelpers.hpp"
#include "platform/GlowSprites.hpp"

namespace {

class ObjectiveDrawingTest : public objtest::FakeFloorFixture {};

struct KindCase {
  const char* id;
  int floor;
  const char* arrowLabel;  // none for the kinds that draw no arrows
};

TEST_F(ObjectiveDrawingTest, EachKindDrawsAndLeavesTheCanvasClean) {
  const KindCase cases[] = {
      {"rift", 5, "⟲"},   {"relay", 4, "1"},       {"zone", 2, nullptr},      {"word", 7, "?"},
      {"escort", 1, "1"}, {"mirror", 11, nullptr}, {"inverted", 10, nullptr}, {"hazard", 8, nullptr},
  };
  for (const KindCase& c : cases) {
    onFloor(c.floor);
    seedDraws(99);
    auto objective = objectives::findObjectiveDef(c.id)->make(floor(), c.floor);
    // three seconds on the spot: the phantom exists, a danger zone is announced
    for (int i = 0; i < 180; ++i) objective->update(1.0 / 60);
    const auto world = drawnBy([&](platform::Canvas2D& ctx) { objective->draw(ctx); });
    EXPECT_FALSE(world.empty()) << c.id;
    int depth = 0;
    std::vector<double> dash;
    for (const auto& call : world) {
      if (call.name == "save") ++depth;
      if (call.name == "restore") --depth;
      EXPECT_GE(depth, 0) << c.id;
      if (call.name == "setLineDash") dash = call.numbers;
    }
    EXPECT_EQ(depth, 0) << c.id;
    EXPECT_TRUE(dash.empty()) << c.id << " leaves a dash pattern";

    arena::Camera& camera = floor().view;
    camera.x = player().x();
    camera.y = player().y();
    const auto hud = drawnBy([&](platform::Canvas2D& ctx) { objective->drawHUD(ctx, camera); });
    if (c.arrowLabel) EXPECT_GE(countText(hud, c.arrowLabel), 1) << c.id;
    else EXPECT_TRUE(hud.empty()) << c.id;
  }
}

// On the frame's world canvas with its glow layer, the letters' tiles, the relays, the mirror's
// phantom and its echoes, and the ascension gate (its rings and the guidance path to it) draw
// sharp there and put their shadow
// blurs into the glow layer; with glows off they keep their blur on the canvas.
TEST_F(ObjectiveDrawingTest, OnTheLayeredFrameTheGlowsGoToTheGlowLayer) {
  struct Case {
    const char* id;  // none: the ascension gate
    int floor;
  } cases[] = {{"word", 7}, {"relay", 4}, {"mirror", 11}, {nullptr, 14}};
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();
  auto layer = platform.canvas.createOffscreen(200, 150);
  platform::GlowSprites sprites(platform.canvas);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id ? c.id : "gate");
    onFloor(c.floor);
    seedDraws(99);
    std::unique_ptr<objectives::FloorObjective> objective =
        c.id ? objectives::findObjectiveDef(c.id)->make(floor(), c.floor)
             : std::make_unique<objectives::AscensionGate>(floor(), c.floor);
    // three seconds on the spot: the phantom exists
    for (int i = 0; i < 180; ++i) objective->update(1.0 / 60);
    for (bool layered : {true, false}) {
      SCOPED_TRACE(layered);
      ctx.setGlowSprites(layered ? &sprites : nullptr);
      sprites.setGlowLayer(layered ? layer.get() : nullptr, &ctx, 0.25);
      const auto calls = drawnBy([&](platform::Canvas2D& cv) { objective->draw(cv); });
      bool blurOnFrame = false, blurInLayer = false;
      for (const auto& k : calls) {
        const bool blur = k.name == "shadowBlur" && k.numbers[0] > 0;
        if (k.canvas == 0) blurOnFrame = blurOnFrame || blur;
        else if (k.canvas == layer->id()) blurInLayer = blurInLayer || blur;
      }
      EXPECT_EQ(blurOnFrame, !layered);
      EXPECT_EQ(blurInLayer, layered);
      sprites.paintGlowLayer();
    }
  }
  ctx.setGlowSprites(nullptr);
  sprites.setGlowLayer(nullptr, nullptr, 1);
}

// The screen-edge arrow on the page's canvas: with glow sprites its glow and its label's come
// from sprites, copied there, and the canvas takes no blur; without them it blurs as drawn.
TEST_F(ObjectiveDrawingTest, WithGlowSpritesTheEdgeArrowIsCopiedUnblurred) {
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();
  platform::GlowSprites sprites(platform.canvas);
  onFloor(1);
  arena::Camera& camera = floor().view;
  camera.width = 800;
  camera.height = 600;
  for (bool withSprites : {true, false}) {
    SCOPED_TRACE(withSprites);
    ctx.setGlowSprites(withSprites ? &sprites : nullptr);
    const auto calls = drawnBy([&](platform::Canvas2D& cv) {
      objectives::drawOffscreenIndicator(cv, {1200, 300}, camera, 0, "#7ee0ff", "?");
    });
    int copies = 0;
    bool blurOnFrame = false, blurInSprite = false, labelOnFrame = false, labelInSprite = false;
    for (const auto& k : calls) {
      const bool blur = k.name == "shadowBlur" && k.numbers[0] == 10;
      const bool label = k.name == "fillText" && k.text == "?";
      if (k.canvas == ctx.id()) {
        blurOnFrame = blurOnFrame || blur;
        labelOnFrame = labelOnFrame || label;
        copies += k.name == "drawImage";
      } else {
        blurInSprite = blurInSprite || blur;
        labelInSprite = labelInSprite || label;
      }
    }
    EXPECT_EQ(blurOnFrame, !withSprites);
    EXPECT_EQ(labelOnFrame, !withSprites);
    EXPECT_EQ(blurInSprite, withSprites);
    EXPECT_EQ(labelInSprite, withSprites);
    EXPECT_EQ(copies, withSprites ? 2 : 0);  // the arrow and its label
  }
  ctx.setGlowSprites(nullptr);
}

}  // namespace
