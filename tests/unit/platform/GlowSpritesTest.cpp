// Glow sprites: painted once per key on an off-screen canvas with their shadow, then stamped
// with a copy; a new device scale paints them again. With a glow layer the figure and its glow
// part: the glows are gathered in the layer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/GlowSprites.hpp"
#include "support/FakeCanvas.hpp"
#include "support/GlowSpritesProbe.hpp"

namespace {

using Probe = platform::GlowSpritesProbe;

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
  const Probe::Key disc{1, 6, 12, "#ff2e6e", {}, {}};
  for (int i = 0; i < 5; ++i) Probe::stamp(sprites, ctx, disc, 6, 100 + i, 50, 0, 1, paintDisc);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#54ff8c", {}, {}}, 6, 0, 0, 0.5, 1.2, paintDisc);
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

// A key may carry its colours by number: it finds the sprite its texts find. Numbers taken
// before the cache started afresh are not used: the colours are numbered anew then.
TEST(GlowSprites, AKeysColourNumbersFindTheSpriteItsColoursFind) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  platform::GlowSprites sprites(backend);
  const platform::GlowColours red = sprites.colours("#ff2e6e");
  const platform::GlowColours green = sprites.colours("#54ff8c");
  Probe::stamp(sprites, ctx, {1, 6, 12, "#ff2e6e", {}, {}}, 6, 0, 0, 0, 1, paintDisc);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#ff2e6e", {}, {}, &red}, 6, 0, 0, 0, 1, paintDisc);
  EXPECT_EQ(sprites.size(), 1u);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#54ff8c", {}, {}, &green}, 6, 0, 0, 0, 1, paintDisc);
  EXPECT_EQ(sprites.size(), 2u);

  sprites.clear();
  // "#54ff8c" now takes the number "#ff2e6e" had; the old numbers would find its sprite
  const platform::GlowColours renumbered = sprites.colours("#54ff8c");
  EXPECT_EQ(renumbered.a, red.a);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#54ff8c", {}, {}, &renumbered}, 6, 0, 0, 0, 1, paintDisc);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#ff2e6e", {}, {}, &red}, 6, 0, 0, 0, 1, paintDisc);
  EXPECT_EQ(sprites.size(), 2u);
}

// Numbers kept from frame to frame by a figure are looked up again only when they are not of
// the cache as it is now: those of another cache never find one of its sprites.
TEST(GlowSprites, KeptColourNumbersAreOfOneCacheAsItIsNow) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  platform::GlowSprites first(backend), second(backend);
  // "#54ff8c" takes the first cache's first number, the number "#ff2e6e" takes in the second
  platform::GlowColours green = first.colours("#54ff8c");
  Probe::stamp(second, ctx, {1, 6, 12, "#ff2e6e", {}, {}}, 6, 0, 0, 0, 1, paintDisc);
  Probe::stamp(second, ctx, {1, 6, 12, "#54ff8c", {}, {}, &green}, 6, 0, 0, 0, 1, paintDisc);
  EXPECT_EQ(second.size(), 2u);

  const platform::GlowColours& kept = second.keep(green, "#54ff8c");
  EXPECT_EQ(&kept, &green);
  EXPECT_NE(green.a, first.colours("#54ff8c").a);
  Probe::stamp(second, ctx, {1, 6, 12, "#54ff8c", {}, {}, &green}, 6, 0, 0, 0, 1, paintDisc);
  EXPECT_EQ(second.size(), 2u);
  // kept as they are while the cache holds: even given other texts, nothing is looked up
  const platform::GlowColours before = green;
  second.keep(green, "#ffffff");
  EXPECT_EQ(green.a, before.a);
  EXPECT_EQ(green.generation, before.generation);
  // and looked up afresh after a fresh start
  second.clear();
  second.colours("#ff2e6e");
  second.keep(green, "#54ff8c");
  EXPECT_EQ(green.a, second.colours("#54ff8c").a);
  EXPECT_NE(green.generation, before.generation);
}

TEST(GlowSprites, AnotherDeviceScalePaintsThemAgainAtThatScale) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  platform::GlowSprites sprites(backend);
  const Probe::Key disc{1, 6, 12, "#ff2e6e", {}, {}};
  Probe::stamp(sprites, ctx, disc, 6, 0, 0, 0, 1, paintDisc);
  sprites.setScale(2);
  Probe::stamp(sprites, ctx, disc, 6, 0, 0, 0, 1, paintDisc);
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
  ctx.setShadowBlur(5);
  ctx.setGlowsEnabled(false);
  EXPECT_EQ(ctx.glowSprites(), nullptr);
  // with glows off a blur is drawn as none
  ctx.setShadowBlur(20);
  ASSERT_FALSE(backend.pending().empty());
  EXPECT_EQ(backend.pending().back().numbers, std::vector<double>{0});
}

// The numbers of the calls of one name on one canvas, in order.
std::vector<std::vector<double>> numbersOf(const std::vector<CanvasCall>& calls, const std::string& name, int canvas) {
  std::vector<std::vector<double>> out;
  for (const auto& c : calls)
    if (c.name == name && c.canvas == canvas) out.push_back(c.numbers);
  return out;
}

TEST(GlowSprites, WithAGlowLayerTheFigureStaysAndItsGlowGoesToTheLayerOnce) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();  // 800 x 600
  auto layer = backend.createOffscreen(200, 150);
  platform::GlowSprites sprites(backend);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  // the frame and its layer cull while the renderer draws the world
  const platform::CanvasModes culls(ctx, {.culling = true}), layerCulls(*layer, {.culling = true});
  ASSERT_TRUE(Probe::layered(sprites, ctx));
  const Probe::Key disc{1, 6, 12, "#ff2e6e", {}, {}};
  ctx.setGlobalAlpha(0.5);
  Probe::stamp(sprites, ctx, disc, 6, 100, 60, 0, 1, paintDisc);
  ctx.setGlobalAlpha(1);
  Probe::stamp(sprites, ctx, disc, 6, 200, 80, 0, 1, paintDisc);
  // wholly off the layer, its glow (34 px each way) is left out; one that reaches in is kept
  Probe::stamp(sprites, ctx, disc, 6, 835, 60, 0, 1, paintDisc);
  Probe::stamp(sprites, ctx, disc, 6, 100, -33, 0, 1, paintDisc);
  // one sprite of the figure alone and one of its glow alone, each painted once
  EXPECT_EQ(sprites.size(), 2u);
  auto calls = backend.pending();
  EXPECT_EQ(count(calls, "shadowBlur", 0), 0);
  // on the frame: the figure's own small copy, its disc and a pixel each way of smoothed edge;
  // the two wholly off the frame are not copied
  const auto onFrame = numbersOf(calls, "drawImage", 0);
  ASSERT_EQ(onFrame.size(), 2u);
  EXPECT_DOUBLE_EQ(onFrame[0][3], 16);
  EXPECT_DOUBLE_EQ(onFrame[0][5], 100 - 8);
  // nothing reaches the layer before it is painted
  EXPECT_EQ(count(calls, "drawImage", layer->id()), 0);
  // the glow's sprite (the figure with its glow, at a quarter of the scale) blurs a quarter as
  // much; the figure's own sprite not at all
  const int figure = static_cast<int>(onFrame[0][0]);
  int glowSprite = -1;
  for (const auto& c : calls)
    if (c.name == "shadowBlur" && c.canvas != figure && c.numbers[0] > 0) {
      EXPECT_DOUBLE_EQ(c.numbers[0], 3);
      glowSprite = c.canvas;
    }
  ASSERT_GE(glowSprite, 0);
  for (const auto& c : calls)
    if (c.name == "shadowBlur" && c.canvas == figure) EXPECT_EQ(c.numbers[0], 0);
  for (const auto& c : calls)
    if (c.name == "setTransform" && c.canvas == glowSprite) EXPECT_DOUBLE_EQ(c.numbers[0], 0.25);

  backend.flush();
  EXPECT_TRUE(sprites.paintGlowLayer());
  calls = backend.pending();
  // the layer is cleared, then every glow is added up at a quarter of the frame's scale, at
  // the alpha its figure was drawn with
  const std::size_t clear = static_cast<std::size_t>(
      std::find_if(calls.begin(), calls.end(), [](const CanvasCall& c) { return c.name == "clearRect"; }) -
      calls.begin());
  ASSERT_LT(clear, calls.size());
  EXPECT_EQ(calls[clear].numbers, (std::vector<double>{0, 0, 200, 150}));
  EXPECT_EQ(numbersOf(calls, "globalCompositeOperation", layer->id()).size(), 1u);
  EXPECT_EQ(calls[clear + 1].text, "lighter");
  // unturned glows need no transform of their own: the reset alone, then each glow's rectangle
  // in the layer's pixels (its sprite is 17 pixels square at the quarter scale)
  EXPECT_EQ(numbersOf(calls, "setTransform", layer->id()).size(), 1u);
  EXPECT_EQ(numbersOf(calls, "globalAlpha", layer->id()), (std::vector<std::vector<double>>{{0.5}, {1}}));
  const auto glows = numbersOf(calls, "drawImage", layer->id());
  ASSERT_EQ(glows.size(), 3u);
  EXPECT_EQ(glows[0][0], glowSprite);
  EXPECT_EQ(std::vector<double>(glows[0].begin() + 5, glows[0].end()), (std::vector<double>{16.5, 6.5, 17, 17}));
  EXPECT_EQ(std::vector<double>(glows[1].begin() + 5, glows[1].end()), (std::vector<double>{41.5, 11.5, 17, 17}));
  EXPECT_EQ(std::vector<double>(glows[2].begin() + 5, glows[2].end()), (std::vector<double>{16.5, -16.75, 17, 17}));
  // a second painting without new stamps has nothing to add
  backend.flush();
  EXPECT_FALSE(sprites.paintGlowLayer());
  EXPECT_TRUE(backend.pending().empty());
}

TEST(GlowSprites, AGlowingPathIsDrawnSharpOnTheFrameAndWithItsBlurInTheLayer) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();  // 800 x 600
  auto layer = backend.createOffscreen(200, 150);
  const int g = layer->id();
  platform::GlowSprites sprites(backend);
  ctx.setGlowSprites(&sprites);
  auto slug = [](platform::Canvas2D& c) {
    c.setFillStyle("#ffe066");
    c.fillRect(-4, -2, 8, 4);
  };

  // without a layer: once, with its shadow, which is then put out
  platform::drawGlowing(ctx, 18, "#ffe066", slug);
  auto calls = backend.pending();
  EXPECT_EQ(fakes::names(calls),
            (std::vector<std::string>{"shadowColor", "shadowBlur", "fillStyle", "fillRect", "shadowBlur"}));
  EXPECT_EQ(calls[1].numbers[0], 18);
  EXPECT_EQ(calls[4].numbers[0], 0);

  backend.flush();
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  ctx.translate(100, 40);
  ctx.setGlobalAlpha(0.5);
  for (int i = 0; i < 2; ++i) platform::drawGlowing(ctx, 18, "#ffe066", slug);
  calls = backend.pending();
  // on the frame: the figure twice, sharp
  EXPECT_EQ(count(calls, "fillRect", 0), 2);
  EXPECT_EQ(count(calls, "shadowBlur", 0), 0);
  // in the layer: cleared once, on its first use, then the figure with its blur at the layer's
  // scale, where the frame drew it, at its alpha, adding up
  EXPECT_EQ(numbersOf(calls, "clearRect", g), (std::vector<std::vector<double>>{{0, 0, 200, 150}}));
  EXPECT_EQ(count(calls, "fillRect", g), 2);
  for (const auto& blur : numbersOf(calls, "shadowBlur", g)) EXPECT_DOUBLE_EQ(blur[0], 4.5);
  const auto placed = numbersOf(calls, "setTransform", g);
  ASSERT_EQ(placed.size(), 3u);  // the clear's reset, then one per figure
  EXPECT_EQ(placed[1], (std::vector<double>{0.25, 0, 0, 0.25, 25, 10}));
  EXPECT_EQ(numbersOf(calls, "globalAlpha", g)[0], (std::vector<double>{0.5}));
  std::size_t clear = 0, lighter = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].canvas == g && calls[i].name == "clearRect") clear = i;
    if (calls[i].canvas == g && calls[i].name == "globalCompositeOperation" && calls[i].text == "lighter" && !lighter)
      lighter = i;
  }
  EXPECT_LT(clear, lighter);

  // the stamps painted after keep what was drawn there: the layer is not cleared again, and it
  // counts as painted even without a stamp
  backend.flush();
  EXPECT_TRUE(sprites.paintGlowLayer());
  EXPECT_EQ(count(backend.pending(), "clearRect", g), 0);
  backend.flush();
  EXPECT_FALSE(sprites.paintGlowLayer());
}

TEST(GlowSprites, TheLayerFollowsTheTransformThatTheFigureIsDrawnWith) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  auto layer = backend.createOffscreen(200, 150);
  platform::GlowSprites sprites(backend);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  ctx.translate(40, 80);
  ctx.rotate(0.5);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#ff2e6e", {}, {}}, 6, 10, 0, 0.25, 2, paintDisc);
  backend.flush();
  sprites.paintGlowLayer();
  const auto placed = numbersOf(backend.pending(), "setTransform", layer->id());
  ASSERT_EQ(placed.size(), 2u);
  // turned by 0.5 + 0.25 in all, scaled by 2, centred where (10, 0) lands, all at a quarter
  const std::vector<double> want{0.5 * std::cos(0.75),
                                 0.5 * std::sin(0.75),
                                 -0.5 * std::sin(0.75),
                                 0.5 * std::cos(0.75),
                                 0.25 * (40 + 10 * std::cos(0.5)),
                                 0.25 * (80 + 10 * std::sin(0.5))};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(placed[1][i], want[i], 1e-12) << i;
}

TEST(GlowSprites, OffTheFrameOrInsideAClipTheGlowStaysWithItsFigure) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();
  auto layer = backend.createOffscreen(200, 150);
  auto cache = backend.createOffscreen(300, 300);
  platform::GlowSprites sprites(backend);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  const Probe::Key disc{1, 6, 12, "#ff2e6e", {}, {}};
  Probe::stamp(sprites, *cache, disc, 6, 0, 0, 0, 1, paintDisc);
  ctx.save();
  ctx.clip();
  EXPECT_FALSE(Probe::layered(sprites, ctx));
  Probe::stamp(sprites, ctx, disc, 6, 0, 0, 0, 1, paintDisc);
  ctx.restore();
  EXPECT_TRUE(Probe::layered(sprites, ctx));
  // the figure with its glow in one sprite, as without a layer: 52 pixels wide
  const auto calls = backend.pending();
  EXPECT_DOUBLE_EQ(numbersOf(calls, "drawImage", cache->id()).at(0)[3], 52);
  EXPECT_DOUBLE_EQ(numbersOf(calls, "drawImage", 0).at(0)[3], 52);
  EXPECT_EQ(sprites.size(), 1u);
  EXPECT_FALSE(sprites.paintGlowLayer());
}

// A glow whose centre falls on a layer pixel where one of the same figure (shape, blur and
// colours), turned alike and at least as large and strong, was laid this frame lies within it:
// it is left out. Anything else is laid.
TEST(GlowSprites, AGlowWhollyUnderOneOfTheSameFigureIsLeftOut) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();  // 800 x 600
  auto layer = backend.createOffscreen(200, 150);
  platform::GlowSprites sprites(backend);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  struct Stamp {
    const char* what;
    double size;
    const char* color;
    double x, y, rotation, alpha;
    bool laid;
  };
  const Stamp stamps[] = {
      {"the first", 6, "#ff2e6e", 100, 60, 0, 1, true},
      {"the same a world pixel off, on the same layer pixel", 6, "#ff2e6e", 101, 61, 0, 1, false},
      {"the same on the next layer pixel", 6, "#ff2e6e", 104, 60, 0, 1, true},
      {"a smaller one of the same figure", 4, "#ff2e6e", 100, 60, 0, 1, false},
      {"a larger one", 9, "#ff2e6e", 100, 60, 0, 1, true},
      {"the first's size again, under the larger", 6, "#ff2e6e", 100, 60, 0, 1, false},
      {"another colour", 6, "#54ff8c", 100, 60, 0, 1, true},
      {"turned", 6, "#ff2e6e", 100, 60, 0.5, 1, true},
      {"turned alike", 6, "#ff2e6e", 100, 60, 0.5, 1, false},
      {"a faint one on a fresh pixel", 6, "#ff2e6e", 300, 60, 0, 0.5, true},
      {"a stronger one there", 6, "#ff2e6e", 300, 60, 0, 1, true},
      {"a faint one again", 6, "#ff2e6e", 300, 60, 0, 0.5, false},
  };
  int laid = 0;
  for (const auto& st : stamps) {
    SCOPED_TRACE(st.what);
    backend.flush();
    ctx.setGlobalAlpha(st.alpha);
    const double r = st.size;
    Probe::stamp(sprites, ctx, {1, r, 12, st.color, {}, {}}, r, st.x, st.y, st.rotation, 1, [&](platform::Canvas2D& c) {
      c.setFillStyle(st.color);
      c.setShadowColor(st.color);
      c.setShadowBlur(12);
      c.beginPath();
      c.arc(0, 0, r, 0, 6.283185307179586);
      c.fill();
    });
    if (st.laid) ++laid;
  }
  backend.flush();
  ASSERT_TRUE(sprites.paintGlowLayer());
  EXPECT_EQ(count(backend.pending(), "drawImage", layer->id()), laid);
  // the next frame starts with nothing laid
  backend.flush();
  Probe::stamp(sprites, ctx, {1, 6, 12, "#ff2e6e", {}, {}}, 6, 101, 61, 0, 1, paintDisc);
  backend.flush();
  ASSERT_TRUE(sprites.paintGlowLayer());
  EXPECT_EQ(count(backend.pending(), "drawImage", layer->id()), 1);
}

// A crowd of a thousand and more, each standing on its own pixel of the layer and each stamped
// twice: every second stamp lies under the first, however many were laid before it.
TEST(GlowSprites, AGreatCrowdKeepsEveryGlowLaidThisFrame) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();  // 800 x 600
  auto layer = backend.createOffscreen(200, 150);
  platform::GlowSprites sprites(backend);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  const Probe::Key disc{1, 6, 12, "#ff2e6e", {}, {}};
  constexpr int COLUMNS = 50, ROWS = 30;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < COLUMNS; ++i)
      for (int j = 0; j < ROWS; ++j) Probe::stamp(sprites, ctx, disc, 6, 4 * i + 1, 4 * j + 1, 0, 1, paintDisc);
  backend.flush();
  ASSERT_TRUE(sprites.paintGlowLayer());
  EXPECT_EQ(count(backend.pending(), "drawImage", layer->id()), COLUMNS * ROWS);
}

// When the cache is full it starts afresh in the middle of a frame, where the sprites it drops
// have been painted and stamped on this frame, and their glows wait for the layer: the page
// replays all of that at the flush, on the sprites' own canvases, and drops them only then.
TEST(GlowSprites, SpritesDroppedByAFreshStartMidFrameStayForThatFramesReplay) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();  // 800 x 600
  auto layer = backend.createOffscreen(200, 150);
  platform::GlowSprites sprites(backend);
  // a long run's cache, two sprites short of full
  const auto full = static_cast<std::uint32_t>(platform::GlowSprites::MAX_SPRITES);
  for (std::uint32_t shape = 100; shape < 100 + full - 2; ++shape)
    Probe::stamp(sprites, ctx, {shape, 6, 12, "#ff2e6e", {}, {}}, 6, 50, 50, 0, 1, paintDisc);
  backend.flush();
  ASSERT_EQ(sprites.size(), full - 2);

  // the frame: a new figure fills the cache (its figure and its glow); the next one starts it
  // afresh while the first one's glow waits for the layer; the layer is laid; then a glow is
  // stamped where there is no layer
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  Probe::stamp(sprites, ctx, {1, 6, 12, "#54ff8c", {}, {}}, 6, 100, 100, 0, 1, paintDisc);
  ASSERT_EQ(sprites.size(), full);
  Probe::stamp(sprites, ctx, {2, 6, 12, "#54ff8c", {}, {}}, 6, 140, 100, 0, 1, paintDisc);
  ASSERT_EQ(sprites.size(), 2u);
  ASSERT_TRUE(sprites.paintGlowLayer());
  sprites.setGlowLayer(nullptr, nullptr, 1);
  Probe::stamp(sprites, ctx, {3, 6, 12, "#54ff8c", {}, {}}, 6, 180, 100, 0, 1, paintDisc);
  EXPECT_TRUE(backend.released.empty());
  backend.flush();
  std::string faults;
  for (const std::string& f : backend.replayFaults) faults += f + "; ";
  EXPECT_TRUE(backend.replayFaults.empty()) << faults;
  // both glows reached the layer, from two canvases of their own
  const auto glows = numbersOf(backend.frames.back(), "drawImage", layer->id());
  ASSERT_EQ(glows.size(), 2u);
  EXPECT_NE(glows[0][0], glows[1][0]);
  EXPECT_EQ(backend.released.size(), full);
}

// On the frame of a glow layer a turned copy that lands wholly off the frame is not made, nor
// the transforms around it; its glow still goes to the layer, which reaches further.
TEST(GlowSprites, OnTheLayeredFrameATurnedCopyOffTheFrameIsLeftOut) {
  fakes::FakeCanvasBackend backend;
  auto& ctx = backend.mainCanvas();  // 800 x 600
  auto layer = backend.createOffscreen(200, 150);
  platform::GlowSprites sprites(backend);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  // the frame and its layer cull while the renderer draws the world
  auto culls = std::make_unique<platform::CanvasModes>(ctx, platform::CanvasModeSet{.culling = true});
  const Probe::Key disc{1, 6, 12, "#ff2e6e", {}, {}};
  // the figure's sprite reaches 8 each way, 11.4 turned, and a pixel of smoothing; its glow 34
  Probe::stamp(sprites, ctx, disc, 6, -13, 300, 0.5, 1, paintDisc);
  EXPECT_EQ(count(backend.pending(), "drawImage", 0), 0);
  EXPECT_EQ(count(backend.pending(), "transform", 0), 0);
  EXPECT_EQ(count(backend.pending(), "setTransform", 0), 0);
  Probe::stamp(sprites, ctx, disc, 6, -11, 340, 0.5, 1, paintDisc);
  EXPECT_EQ(count(backend.pending(), "drawImage", 0), 1);
  EXPECT_EQ(count(backend.pending(), "transform", 0), 1);
  backend.flush();
  EXPECT_TRUE(sprites.paintGlowLayer());
  EXPECT_EQ(count(backend.pending(), "drawImage", layer->id()), 2);
  // without its layer the frame culls nothing
  sprites.setGlowLayer(nullptr, nullptr, 1);
  culls.reset();
  backend.flush();
  Probe::stamp(sprites, ctx, disc, 6, -100, 300, 0.5, 1, paintDisc);
  EXPECT_EQ(count(backend.pending(), "drawImage", 0), 1);
}

}  // namespace
