#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GlowSprites.hpp"
#include "player/PlayerController.hpp"
#include "support/FakePlatform.hpp"

namespace {

using fakes::CanvasCall;

class PlayerDrawTest : public ::testing::Test {
 protected:
  std::vector<CanvasCall> drawAt(double time, double pulse = 0, const char* accent = "#7ee0ff") {
    platform.canvas.buffer().clear();
    p.draw(platform.canvas.mainCanvas(), time, pulse, accent);
    return platform.canvas.pending();
  }
  static std::vector<const CanvasCall*> all(const std::vector<CanvasCall>& calls, const std::string& name) {
    std::vector<const CanvasCall*> out;
    for (const auto& c : calls)
      if (c.name == name) out.push_back(&c);
    return out;
  }

  fakes::FakePlatform platform;
  input::Input input{platform::current(), 0};
  player::PlayerController p{input};
};

TEST_F(PlayerDrawTest, BlinksWhileInvulnerableButNotDuringADashOrAdrenaline) {
  EXPECT_FALSE(drawAt(0).empty());
  p.health.grantInvincibility(0.8);
  EXPECT_TRUE(drawAt(0).empty());          // floor(0 x 14) is even: hidden
  EXPECT_FALSE(drawAt(1.5 / 14).empty());  // odd: shown
  EXPECT_TRUE(drawAt(2.5 / 14).empty());
  p.dashTimer = 0.1;
  EXPECT_FALSE(drawAt(0).empty());
  p.dashTimer = 0;
  p.starActive = true;
  EXPECT_FALSE(drawAt(0).empty());
}

TEST_F(PlayerDrawTest, BodyRigAndTrailTakeTheAccentOrTheRainbow) {
  p.setClass("gunner");
  p.x = 100;
  p.y = 50;
  p.facing = {0, 1};
  const auto calls = drawAt(0, 0.5, "#ff00aa");
  const auto rects = all(calls, "roundRect");
  ASSERT_EQ(rects.size(), 2u);  // the body filled, then outlined
  const double s = 14 * 1.04;
  const double body[] = {100 - s, 50 - s, 2 * s, 2 * s, 0.35 * s};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(rects[0]->numbers[i], body[i], 1e-9);
  // The barrel: 7 px wide from 8 to 24 px ahead.
  const auto moves = all(calls, "moveTo");
  const auto lines = all(calls, "lineTo");
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves[0]->numbers, (std::vector<double>{100, 58}));
  EXPECT_EQ(lines[0]->numbers, (std::vector<double>{100, 74}));
  auto widths = all(calls, "lineWidth");
  EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [](auto* c) { return c->numbers[0] == 7; }));
  for (auto* c : all(calls, "strokeStyle"))
    if (c->text != "#0a0a0e") {
      EXPECT_EQ(c->text, "#ff00aa");
    }

  // Adrenaline: hue 320 degrees a second, and the body's glow grows by 10.
  p.starActive = true;
  const auto star = drawAt(0.5, 0, "#ff00aa");
  bool rainbow = false;
  for (auto* c : all(star, "strokeStyle")) rainbow |= c->text == "hsl(160, 100%, 65%)";
  EXPECT_TRUE(rainbow);
  const auto blurs = all(star, "shadowBlur");
  EXPECT_TRUE(std::any_of(blurs.begin(), blurs.end(), [](auto* c) { return c->numbers[0] == 24 + 11 + 10; }));
}

TEST_F(PlayerDrawTest, TrailSegmentsFadeWithTheirNewerPoint) {
  p.trail = {{0, 0, false, false, 0, 1.1}, {10, 0, false, false, 0, 1.1}, {20, 0, true, true, 0, 1.6}};
  const auto calls = drawAt(0);
  const auto alphas = all(calls, "globalAlpha");
  ASSERT_GE(alphas.size(), 3u);
  EXPECT_NEAR(alphas[0]->numbers[0], 0.18, 1e-12);  // a fresh walking point
  EXPECT_NEAR(alphas[1]->numbers[0], 0.45, 1e-12);  // a fresh charge point
  EXPECT_EQ(alphas[2]->numbers[0], 1);
  const auto widths = all(calls, "lineWidth");
  EXPECT_NEAR(widths[0]->numbers[0], 10.08, 1e-12);
  EXPECT_NEAR(widths[1]->numbers[0], 10.08 * 1.45, 1e-12);
}

// On the frame's world canvas with its glow layer, the player's glows (body, rig, shield, trail)
// go into the glow layer as copies of sprites painted once, at the pulse's strength: the frame
// takes no shadow blur, and the next frame paints no new sprite. The Adrenaline trail, whose hue
// changes every frame, is stroked with its blur in the layer instead.
TEST_F(PlayerDrawTest, OnTheLayeredFrameEveryGlowGoesToTheGlowLayer) {
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();
  auto layer = platform.canvas.createOffscreen(200, 150);
  struct Case {
    const char* cls;
    bool dash, star;
    double bodyBlur;  // the body's glow at the pulse's step: 0.4 is painted at 6/16
  } cases[] = {{"bare", false, false, 24 + 22 * 0.375},    {"blade", false, false, 24 + 22 * 0.375},
               {"gunner", true, false, 24 + 22 * 0.375},   {"engineer", false, false, 24 + 22 * 0.375},
               {"tank", false, false, 24 + 22 * 0.375},    {"tank", true, false, 24 + 22 * 0.375},
               {"gunner", false, true, 24 + 22 * 0.5 + 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << (c.dash ? " dashing" : "") << (c.star ? " adrenaline" : ""));
    platform::GlowSprites sprites(platform.canvas);
    ctx.setGlowSprites(&sprites);
    sprites.setGlowLayer(layer.get(), &ctx, 0.25);
    p.setClass(c.cls);
    p.x = 100;
    p.y = 60;
    p.facing = {0.6, 0.8};
    p.starActive = c.star;
    p.dashTimer = c.dash ? 0.1 : 0;
    p.dashIsShieldCharge = c.dash;
    p.trail = {{40, 60, false, false, 0.2, 1.1}, {50, 61, false, false, 0.1, 1.1}, {70, 64, c.dash, c.dash, 0, 1.6}};
    const auto painting = drawAt(0.3, 0.4);
    EXPECT_TRUE(std::any_of(painting.begin(), painting.end(), [&](const CanvasCall& k) {
      return k.canvas != 0 && k.name == "shadowBlur" && std::abs(k.numbers[0] - c.bodyBlur * 0.25) < 1e-9;
    }));
    platform.canvas.flush();
    sprites.paintGlowLayer();
    const int made = platform.canvas.offscreenCount;
    const auto calls = drawAt(0.3, 0.4);
    EXPECT_EQ(platform.canvas.offscreenCount, made);
    int layerStrokes = 0;
    for (const auto& k : calls) {
      if (k.canvas == 0) EXPECT_FALSE(k.name == "shadowBlur" && k.numbers[0] > 0);
      if (k.canvas == layer->id() && k.name == "stroke") ++layerStrokes;
    }
    EXPECT_EQ(layerStrokes, c.star ? 2 : 0);
    platform.canvas.flush();
    ASSERT_TRUE(sprites.paintGlowLayer());
    const auto laid = platform.canvas.pending();
    const auto copies = std::count_if(laid.begin(), laid.end(), [&](const CanvasCall& k) {
      return k.canvas == layer->id() && k.name == "drawImage";
    });
    EXPECT_EQ(copies, 2 + (c.star ? 0 : 2));  // the body, the rig or shield, the trail's two segments
    ctx.setGlowSprites(nullptr);
  }
}

}  // namespace
