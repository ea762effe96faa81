#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
