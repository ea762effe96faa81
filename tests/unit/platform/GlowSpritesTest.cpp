// Glow sprites: painted once per key on an off-screen canvas with their shadow, then stamped
// with a copy; a new device scale paints them again.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/GlowSprites.hpp"
#include "support/FakeCanvas.hpp"

namespace {

using fakes::CanvasCall;

int count(const std::vector<CanvasCall>& calls, const std::string& name, int canvas) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [&](const CanvasCall& c) { return c.name == name && c.canvas == canvas; }));
}

void paintDisc(platform::Canvas2D& c) {
  c.setFillStyle("#ff2e6e");
  c.setShadowColor("#ff2e6e");
  c.setShadowBlur(12);
  c.beginPath();
  c.arc(0, 0, 6, 0, 6.283185307179586);
  c.fill();
}

TEST(GlowSprites, PaintsEachKeyOnceAndStampsItTurnedAndScaled) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  platform::GlowSprites sprites(backend);
  const platform::GlowKey disc{1, 6, 12, "#ff2e6e", {}, {}};
  for (int i = 0; i < 5; ++i) sprites.stamp(ctx, disc, 6, 100 + i, 50, 0, 1, paintDisc);
  sprites.stamp(ctx, {1, 6, 12, "#54ff8c", {}, {}}, 6, 0, 0, 0.5, 1.2, paintDisc);
  EXPECT_EQ(backend.offscreenCount, 2);
  EXPECT_EQ(sprites.size(), 2u);
  const auto calls = backend.pending();
  // the shadow is drawn on the sprites alone, never on the visible canvas
  EXPECT_EQ(count(calls, "shadowBlur", 0), 0);
  EXPECT_EQ(count(calls, "drawImage", 0), 6);
  // the sprite is big enough for the disc and its blur: 6 + 1.5 x 12 + 2 on each side
  const auto first =
      std::find_if(calls.begin(), calls.end(), [](const CanvasCall& c) { return c.name == "drawImage"; });
  ASSERT_NE(first, calls.end());
  EXPECT_DOUBLE_EQ(first->numbers[3], 52);  // the source's width
  EXPECT_DOUBLE_EQ(first->numbers[7], 52);  // drawn at the same size in world pixels
  // the stamp's transform: turned by 0.5 and scaled by 1.2 around its centre
  const auto turned =
      std::find_if(calls.rbegin(), calls.rend(), [](const CanvasCall& c) { return c.name == "transform"; });
  ASSERT_NE(turned, calls.rend());
  EXPECT_NEAR(turned->numbers[0], std::cos(0.5) * 1.2, 1e-12);
  EXPECT_NEAR(turned->numbers[1], std::sin(0.5) * 1.2, 1e-12);
}

TEST(GlowSprites, AnotherDeviceScalePaintsThemAgainAtThatScale) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  platform::GlowSprites sprites(backend);
  const platform::GlowKey disc{1, 6, 12, "#ff2e6e", {}, {}};
  sprites.stamp(ctx, disc, 6, 0, 0, 0, 1, paintDisc);
  sprites.setScale(2);
  sprites.stamp(ctx, disc, 6, 0, 0, 0, 1, paintDisc);
  EXPECT_EQ(backend.offscreenCount, 2);
  const auto calls = backend.pending();
  std::vector<double> widths;
  for (const auto& c : calls)
    if (c.name == "drawImage") widths.push_back(c.numbers[3]);
  // at scale 2 the disc covers twice the pixels, the blur the same pixels: 2 x (12 + 20)
  EXPECT_EQ(widths, (std::vector<double>{52, 64}));
}

TEST(GlowSprites, AContextHandsOutItsSpritesOnlyWithGlowsOn) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  platform::GlowSprites sprites(backend);
  EXPECT_EQ(ctx.glowSprites(), nullptr);
  ctx.setGlowSprites(&sprites);
  EXPECT_EQ(ctx.glowSprites(), &sprites);
  ctx.setGlowsEnabled(false);
  EXPECT_EQ(ctx.glowSprites(), nullptr);
  ctx.setShadowBlur(20);
  EXPECT_EQ(backend.pending().back().numbers, std::vector<double>{0});
}

}  // namespace
