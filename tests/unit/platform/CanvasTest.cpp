#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Math.hpp"
#include "platform/Canvas2D.hpp"
#include "support/FakeCanvas.hpp"

namespace {

using fakes::CanvasCall;
using fakes::FakeCanvasBackend;

TEST(Canvas, CallsRecordInOrderWithTheirArguments) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  c.save();
  c.setFillStyle("rgba(1,2,3,0.5)");
  c.setLineDash({4, 2, 1});
  c.arc(1, 2, 3, 0, 6.28, true);
  c.fillText("hi", 5, 6);
  c.fill(platform::FillRule::EvenOdd);
  c.restore();
  auto calls = backend.pending();
  EXPECT_EQ(fakes::names(calls),
            (std::vector<std::string>{"save", "fillStyle", "setLineDash", "arc", "fillText", "fill", "restore"}));
  EXPECT_EQ(calls[1].text, "rgba(1,2,3,0.5)");
  EXPECT_EQ(calls[2].numbers, (std::vector<double>{4, 2, 1}));
  EXPECT_EQ(calls[3].numbers, (std::vector<double>{1, 2, 3, 0, 6.28, 1}));
  EXPECT_EQ(calls[4].text, "hi");
  EXPECT_EQ(calls[4].numbers, (std::vector<double>{5, 6, 0}));
  EXPECT_EQ(calls[5].numbers, (std::vector<double>{1}));
}

TEST(Canvas, CallsOnSeveralCanvasesKeepTheirTargetAndFlushEmptiesTheFrame) {
  FakeCanvasBackend backend;
  auto& main = backend.mainCanvas();
  auto off = backend.createOffscreen(64, 32);
  main.fillRect(0, 0, 1, 1);
  off->setGlobalCompositeOperation("copy");
  off->drawImage(main, 0, 0, 64, 32);
  main.setGlobalCompositeOperation("lighter");
  main.drawImage(*off, 10, 20, 30, 40);
  // five calls; the switches between the canvases are not counted
  EXPECT_EQ(backend.buffer().calls(), 5u);
  main.flush();
  EXPECT_EQ(backend.buffer().calls(), 0u);
  EXPECT_EQ(backend.buffer().lastFrameCalls(), 5u);
  ASSERT_EQ(backend.frames.size(), 1u);
  const auto& f = backend.frames[0];
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].canvas, 0);
  EXPECT_EQ(f[1].canvas, off->id());
  EXPECT_EQ(f[1].text, "copy");
  EXPECT_EQ(f[2].canvas, off->id());
  // a whole-source copy: source rect, then destination rect
  EXPECT_EQ(f[2].numbers, (std::vector<double>{0, 0, 0, 800, 600, 0, 0, 64, 32}));
  EXPECT_EQ(f[4].canvas, 0);
  EXPECT_EQ(f[4].numbers, (std::vector<double>{double(off->id()), 0, 0, 64, 32, 10, 20, 30, 40}));
  EXPECT_TRUE(backend.pending().empty());
  main.fillRect(0, 0, 1, 1);
  backend.buffer().discard();
  EXPECT_EQ(backend.buffer().lastFrameCalls(), 1u);
  int id = off->id();
  off.reset();
  EXPECT_EQ(backend.released, std::vector<int>{id});
}

// The page replays a frame only at its flush: a canvas that goes away before then, after the
// frame painted it or copied it, is dropped by the page only once that frame is replayed, and its
// id is not given to a canvas made meanwhile, whose calls the old ones would land on.
TEST(Canvas, ACanvasGoneDuringAFrameIsDroppedOnlyOnceThatFrameIsReplayed) {
  FakeCanvasBackend backend;
  auto& main = backend.mainCanvas();
  auto gone = backend.createOffscreen(16, 16);
  const int id = gone->id();
  gone->save();
  gone->fillRect(0, 0, 16, 16);
  gone->restore();
  main.drawImage(*gone, 0, 0, 16, 16);
  gone.reset();
  EXPECT_TRUE(backend.released.empty());
  auto made = backend.createOffscreen(8, 8);
  EXPECT_NE(made->id(), id);
  made->fillRect(0, 0, 8, 8);
  main.drawImage(*made, 20, 0, 8, 8);
  main.flush();
  std::string faults;
  for (const std::string& f : backend.replayFaults) faults += f + "; ";
  EXPECT_TRUE(backend.replayFaults.empty()) << faults;
  // the frame as recorded: the first canvas painted and copied, then the second one
  ASSERT_EQ(backend.frames.size(), 1u);
  std::vector<std::pair<std::string, int>> order;
  for (const CanvasCall& c : backend.frames[0]) order.emplace_back(c.name, c.canvas);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"save", id},
                                                             {"fillRect", id},
                                                             {"restore", id},
                                                             {"drawImage", 0},
                                                             {"fillRect", made->id()},
                                                             {"drawImage", 0}}));
  EXPECT_EQ(backend.frames[0][3].numbers[0], id);
  EXPECT_EQ(backend.released, std::vector<int>{id});
  // replayed, its id is free for the next canvas; one gone with nothing recorded is dropped at once
  auto next = backend.createOffscreen(4, 4);
  EXPECT_EQ(next->id(), id);
  next.reset();
  EXPECT_EQ(backend.released, (std::vector<int>{id, id}));
}

TEST(Canvas, GradientsAndStringsAreNumberedPerFrame) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  auto g1 = c.createLinearGradient(0, 0, 10, 0);
  c.addColorStop(g1, 0, "#fff");
  auto g2 = c.createRadialGradient(0, 0, 1, 0, 0, 5);
  c.addColorStop(g2, 1, "#fff");
  c.setFillStyle(g2);
  EXPECT_EQ(g1.id, 0);
  EXPECT_EQ(g2.id, 1);
  EXPECT_EQ(backend.buffer().strings().size(), 1u);  // "#fff" interned once
  c.flush();
  EXPECT_EQ(c.createLinearGradient(0, 0, 1, 1).id, 0);
  auto calls = backend.pending();
  EXPECT_EQ(calls[0].name, "createLinearGradient");
}

TEST(Canvas, MeasureTextFollowsTheFontThroughSaveAndRestore) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  EXPECT_EQ(c.measureText("abcd"), 20);  // default 10px
  c.setFont("700 20px sans-serif");
  c.save();
  c.setFont("8px monospace");
  EXPECT_EQ(c.measureText("abcd"), 16);
  c.restore();
  EXPECT_EQ(c.measureText("abcd"), 40);
  c.setSize(100, 50);
  EXPECT_EQ(c.measureText("abcd"), 20);
  EXPECT_EQ(c.width(), 100);
  EXPECT_EQ(backend.pending().back().numbers, (std::vector<double>{0, 100, 50}));
}

TEST(Canvas, MeasureTextKeepsEverySavedFontWhenManyFontsAreSet) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  // Each level saves a font of its own, then far more fonts than the canvas keeps by number are
  // set at the deepest level; every restore must still bring back the font its level saved.
  const int depth = 6;
  for (int level = 0; level < depth; ++level) {
    c.setFont(std::to_string(2 * (level + 1)) + "px serif");
    c.save();
  }
  for (int size = 100; size < 200; ++size) {
    c.setFont(std::to_string(size) + "px serif");
    EXPECT_EQ(c.measureText("ab"), size);
  }
  for (int level = depth - 1; level >= 0; --level) {
    c.restore();
    EXPECT_EQ(c.measureText("ab"), 2 * (level + 1)) << "level " << level;
  }
  // Setting a font again after all that still sends it once, and only when it changes.
  backend.buffer().clear();
  c.setFont("2px serif");
  c.setFont("3px serif");
  c.setFont("3px serif");
  EXPECT_EQ(fakes::names(backend.pending()), (std::vector<std::string>{"font"}));
  EXPECT_EQ(backend.pending()[0].text, "3px serif");
  c.setSize(10, 10);  // a resize brings back the canvas's default font
  EXPECT_EQ(c.measureText("abcd"), 20);
}

TEST(Canvas, AFrameLargerThanTheBuffersFirstStorageReadsBackWhole) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  // Ten thousand calls of six numbers each: the storage grows several times on the way.
  const int n = 10000;
  for (int i = 0; i < n; ++i) c.arc(i, -i, 0.5 * i, 0, 1, i % 2 == 1);
  c.flush();
  const auto& frame = backend.frames.back();
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(n));
  for (int i : {0, 1, 4095, 4096, n - 1}) {
    const double ccw = i % 2 == 1 ? 1 : 0;
    EXPECT_EQ(frame[static_cast<std::size_t>(i)].numbers,
              (std::vector<double>{double(i), double(-i), 0.5 * i, 0, 1, ccw}))
        << "call " << i;
  }
  // The next frame starts from the beginning of the same storage.
  c.rect(1, 2, 3, 4);
  ASSERT_EQ(backend.pending().size(), 1u);
  EXPECT_EQ(backend.pending()[0].numbers, (std::vector<double>{1, 2, 3, 4}));
}

// Where a point lands through the context's current transform.
std::pair<double, double> through(const platform::Matrix& m, double x, double y) {
  return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

TEST(Canvas, TransformAlphaAndClipFollowTheCallsThroughSaveAndRestore) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  c.setTransform(2, 0, 0, 2, 0, 0);  // a device scale of 2
  c.save();
  c.translate(10, 20);
  c.rotate(core::PI / 2);
  c.scale(3, 1);
  c.setGlobalAlpha(0.4);
  c.clip();
  // (1, 0) is scaled to (3, 0), turned to (0, 3), moved to (10, 23), doubled to (20, 46)
  auto [x, y] = through(c.currentTransform(), 1, 0);
  EXPECT_NEAR(x, 20, 1e-9);
  EXPECT_NEAR(y, 46, 1e-9);
  EXPECT_EQ(c.globalAlpha(), 0.4);
  EXPECT_TRUE(c.clipped());
  c.transform(1, 0, 0, 1, 5, 0);  // along the turned x axis: down the screen
  std::tie(x, y) = through(c.currentTransform(), 0, 0);
  EXPECT_NEAR(x, 20, 1e-9);
  EXPECT_NEAR(y, 40 + 30, 1e-9);
  // an alpha the canvas would ignore keeps the one it has
  c.setGlobalAlpha(1.5);
  EXPECT_EQ(c.globalAlpha(), 0.4);
  c.restore();
  std::tie(x, y) = through(c.currentTransform(), 1, 0);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(c.globalAlpha(), 1);
  EXPECT_FALSE(c.clipped());
  c.setSize(10, 10);  // a resize resets the state
  EXPECT_EQ(c.currentTransform().a, 1);
}

TEST(Canvas, RegularPolygonAddsAClosedOutlineFromItsRotation) {
  FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  c.regularPolygon(10, 20, 5, 4);
  auto calls = backend.pending();
  // It adds to the current path: the caller begins one when it wants a new one.
  EXPECT_EQ(fakes::names(calls), (std::vector<std::string>{"moveTo", "lineTo", "lineTo", "lineTo", "closePath"}));
  EXPECT_DOUBLE_EQ(calls[0].numbers[0], 15);  // no rotation: the first vertex on +x
  EXPECT_DOUBLE_EQ(calls[0].numbers[1], 20);
  EXPECT_NEAR(calls[1].numbers[0], 10, 1e-12);  // then a quarter turn clockwise on screen
  EXPECT_DOUBLE_EQ(calls[1].numbers[1], 25);
  EXPECT_NEAR(calls[3].numbers[1], 15, 1e-12);

  c.flush();
  c.regularPolygon(0, 0, 2, 6, core::PI / 6);
  calls = backend.pending();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_DOUBLE_EQ(calls[0].numbers[0], std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(calls[0].numbers[1], 1);
  EXPECT_NEAR(calls[1].numbers[0], 0, 1e-12);
  EXPECT_DOUBLE_EQ(calls[1].numbers[1], 2);
}

// With culling on (a 100 x 80 canvas), what lands wholly outside the canvas or paints nothing is
// left out, path and all, and nothing else: every state call stays, so that what follows is drawn
// as before.
TEST(Canvas, CullingLeavesOutOnlyWhatWouldNotShow) {
  using Names = std::vector<std::string>;
  const struct {
    const char* name;
    std::function<void(platform::Canvas2D&, platform::Canvas2D&)> draw;
    Names want;
  } cases[] = {
      {"a disc off the canvas, path and all",
       [](auto& c, auto&) {
         c.beginPath();
         c.arc(-20, 40, 10, 0, core::TAU);
         c.fill();
         c.beginPath();
         c.arc(50, 40, 10, 0, core::TAU);
         c.fill();
       },
       {"beginPath", "arc", "fill"}},
      {"one reaching in by its radius stays",
       [](auto& c, auto&) {
         c.beginPath();
         c.arc(-9, 40, 10, 0, core::TAU);
         c.fill();
       },
       {"beginPath", "arc", "fill"}},
      {"a wide stroke reaching in stays",
       [](auto& c, auto&) {
         c.setLineWidth(12);
         c.beginPath();
         c.moveTo(104, 0);
         c.lineTo(104, 80);
         c.stroke();
       },
       {"lineWidth", "beginPath", "moveTo", "lineTo", "stroke"}},
      {"through the transform",
       [](auto& c, auto&) {
         c.translate(-200, 0);
         c.fillRect(150, 10, 5, 5);  // at -50
         c.fillRect(210, 10, 5, 5);  // at 10
       },
       {"translate", "fillRect"}},
      {"a shadow can reach in",
       [](auto& c, auto&) {
         c.setShadowColor("#fff");
         c.setShadowBlur(8);
         c.fillRect(-30, 10, 5, 5);
       },
       {"shadowColor", "shadowBlur", "fillRect"}},
      {"a copy clears what it does not cover, until the mode is restored",
       [](auto& c, auto&) {
         c.save();
         c.setGlobalCompositeOperation("copy");
         c.fillRect(-30, 10, 5, 5);
         c.restore();
         c.fillRect(-30, 10, 5, 5);
       },
       {"save", "globalCompositeOperation", "fillRect", "restore"}},
      {"no alpha paints nothing, until the alpha is restored",
       [](auto& c, auto&) {
         c.save();
         c.setGlobalAlpha(0);
         c.fillRect(10, 10, 5, 5);
         c.restore();
         c.fillRect(10, 10, 5, 5);
       },
       {"save", "globalAlpha", "restore", "fillRect"}},
      {"a path with a style set among its calls is sent whole",
       [](auto& c, auto&) {
         c.beginPath();
         c.setFillStyle("#f00");
         c.rect(-40, 0, 10, 10);
         c.fill();
         c.beginPath();
         c.rect(10, 10, 10, 10);
         c.fill();
       },
       {"beginPath", "fillStyle", "rect", "fill", "beginPath", "rect", "fill"}},
      {"a path that clips stays",
       [](auto& c, auto&) {
         c.beginPath();
         c.rect(-40, 0, 10, 10);
         c.fill();
         c.clip();
         c.beginPath();
       },
       {"beginPath", "rect", "clip", "beginPath"}},
      {"a path with calls on another canvas among its own is sent whole",
       [](auto& c, auto& other) {
         c.beginPath();
         c.rect(-40, 0, 10, 10);
         other.fillRect(-40, 0, 10, 10);
         c.rect(-60, 0, 10, 10);
         c.fill();
         c.beginPath();
       },
       {"beginPath", "rect", "fillRect", "rect", "fill", "beginPath"}},
      {"a copy of a canvas off the canvas",
       [](auto& c, auto& other) {
         c.drawImage(other, 102, 0, 10, 10);
         c.drawImage(other, 95, 0, 10, 10);
       },
       {"drawImage"}},
  };
  for (const auto& row : cases) {
    FakeCanvasBackend backend(100, 80);
    auto& c = backend.mainCanvas();
    auto other = backend.createOffscreen(10, 10);
    c.setCulling(true);
    row.draw(c, *other);
    EXPECT_EQ(fakes::names(backend.pending()), row.want) << row.name;
    EXPECT_EQ(backend.buffer().calls(), row.want.size()) << row.name;
  }
}

TEST(Canvas, CullingDropsOnlyThePathsOfItsOwnFrame) {
  FakeCanvasBackend backend(100, 80);
  auto& c = backend.mainCanvas();
  // off: everything is sent
  c.fillRect(-30, 0, 5, 5);
  c.beginPath();
  c.arc(-20, 40, 10, 0, core::TAU);
  c.fill();
  EXPECT_EQ(fakes::names(backend.pending()), (std::vector<std::string>{"fillRect", "beginPath", "arc", "fill"}));
  c.flush();
  c.setCulling(true);
  c.beginPath();
  c.arc(-20, 40, 10, 0, core::TAU);
  c.fill();
  c.flush();
  // the path left in the last frame is the page's now: the next path begins after nothing
  c.beginPath();
  c.arc(50, 40, 10, 0, core::TAU);
  c.fill();
  EXPECT_EQ(fakes::names(backend.frames.back()), (std::vector<std::string>{"beginPath", "arc"}));
  EXPECT_EQ(fakes::names(backend.pending()), (std::vector<std::string>{"beginPath", "arc", "fill"}));
}

}  // namespace
