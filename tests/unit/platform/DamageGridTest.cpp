/*
 * Checks how painted boxes become tile-aligned rectangles, first on the grid alone and then
 * through a canvas that notes its own damage. The grid tests reset a grid, add boxes and compare
 * the merged rectangles or count how often they cover a pixel. The canvas test draws on an
 * off-screen canvas, compares what was noted, then looks for the same rectangles among the
 * recorded clearRect calls. Order matters there: damage starts out as the whole canvas, so it is
 * cleared once before the drawing under test.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Canvas2D.hpp"
#include "platform/DamageGrid.hpp"
#include "support/CanvasProbe.hpp"
#include "support/FakeCanvas.hpp"

namespace {

using platform::DamageGrid;
using Rect = DamageGrid::Rect;

// Every pixel of the canvas: painted by the rectangles, how many times.
std::vector<int> coverage(const std::vector<Rect>& rects, int w, int h) {
  // Row by row, one counter a pixel: 0 is a gap, and anything above 1 an overlap.
  std::vector<int> c(static_cast<std::size_t>(w) * h, 0);
  for (const Rect& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (x >= 0 && y >= 0 && x < w && y < h) ++c[static_cast<std::size_t>(y) * w + x];
  return c;
}

// Two opposite corners, whereas a Rect holds one corner with a width and a height.
struct Box {
  double x0, y0, x1, y1;
};

TEST(DamageGrid, RectanglesCoverWhatWasPaintedOnceAndLittleElse) {
  struct Case {
    std::string name;
    std::vector<Box> boxes;
    std::vector<Rect> want;
  };
  // a 100 x 60 canvas in tiles of 10, every box grown by 2
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"one box, grown into the tiles around it", {{21, 21, 27, 27}}, {{10, 10, 20, 20}}},
      {"past the top left corner: cut to the canvas", {{-50, -50, 5, 5}}, {{0, 0, 10, 10}}},
      {"past the bottom right: the last tiles cut", {{95, 55, 300, 300}}, {{90, 50, 10, 10}}},
      {"wholly outside", {{-40, 10, -3, 20}, {200, 0, 300, 10}}, {}},
      {"an L: a run of the row above goes on only where it is the same",
       {{3, 3, 25, 5}, {3, 13, 5, 25}},
       {{0, 0, 30, 10}, {0, 10, 10, 20}}},
      {"a column of the same runs is one rectangle", {{33, 3, 35, 45}}, {{30, 0, 10, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageGrid g;
    // With these settings the box from 21 to 27 grows to 19 to 29, which touches tiles 1 and 2: a
    // rectangle at 10, 20 wide.
    g.reset(100, 60, 10, 2);
    for (const Box& b : c.boxes) g.add(b.x0, b.y0, b.x1, b.y1);
    EXPECT_EQ(g.empty(), c.want.empty());
    // The vectors are compared in order, so the L also fixes that the upper rectangle comes first.
    EXPECT_EQ(g.rects(), c.want);
  }
}

TEST(DamageGrid, RectanglesNeverOverlapAndCoverEveryPaintedTile) {
  DamageGrid g;
  g.reset(160, 160, 10, 0);
  // a ragged shape: a diagonal, a block, and a ring around one tile
  std::vector<Box> boxes = {{12, 12, 18, 18},     {22, 22, 28, 28},     {32, 32, 38, 38},     {60, 10, 95, 45},
                            {100, 100, 139, 102}, {100, 100, 102, 139}, {137, 100, 139, 139}, {100, 137, 139, 139}};
  for (const Box& b : boxes) g.add(b.x0, b.y0, b.x1, b.y1);
  const auto cover = coverage(g.rects(), 160, 160);
  for (int v : cover) EXPECT_LE(v, 1);
  for (const Box& b : boxes)
    for (double y = b.y0; y <= b.y1; ++y)
      for (double x = b.x0; x <= b.x1; ++x) EXPECT_EQ(cover[static_cast<std::size_t>(y) * 160 + x], 1) << x << "," << y;
  // the hole in the ring stays out
  EXPECT_EQ(cover[115 * 160 + 115], 0);
  // The boxes touch 31 of the 256 tiles (3, 16 and 12), few enough to stay separate rectangles.
  EXPECT_FALSE(g.whole());
}

TEST(DamageGrid, MostOfTheCanvasOrTooManyPiecesIsTheWholeCanvas) {
  DamageGrid g;
  g.reset(400, 400, 10, 0);
  // This alone spans at least 1200 of the 1600 tiles.
  g.add(0, 0, 399, 300);
  EXPECT_EQ(g.rects(), (std::vector<Rect>{{0, 0, 400, 400}}));
  EXPECT_TRUE(g.whole());
  // scattered specks, each its own piece
  g.clear();
  EXPECT_TRUE(g.empty());
  // Steps of 20 across and 40 down leave untouched tiles between the specks, so nothing merges.
  // They touch just 100 of 1600 tiles: here the number of pieces decides, not the area.
  for (int i = 0; i < 100; ++i) {
    const int col = i % 20, row = i / 20;
    g.add(20.0 * col + 5, 40.0 * row + 5, 20.0 * col + 6, 40.0 * row + 6);
  }
  EXPECT_EQ(g.rects(), (std::vector<Rect>{{0, 0, 400, 400}}));
  // a box that is not a number may be anywhere
  g.clear();
  // Comparisons with NaN are false, so cutting to the canvas could not place this box.
  g.add(NAN, 0, 10, 10);
  EXPECT_TRUE(g.whole());
}

// What a canvas that tracks its damage notes for each kind of call.
TEST(CanvasDamage, EachPaintingCallNotesWhatItMayTouch) {
  fakes::FakeCanvasBackend backend;
  struct Case {
    std::string name;
    std::function<void(platform::Canvas2D&)> draw;
    std::vector<Rect> want;  // in tiles of 10 over 200 x 100
  };
  const std::vector<Case> cases = {
      {"nothing", [](platform::Canvas2D&) {}, {}},
      {"a filled arc through the transform",
       [](platform::Canvas2D& c) {
         // The centre lands on 100, 50 and the radius doubles to 8, so the disc spans 92 to 108 by
         // 42 to 58.
         c.setTransform(2, 0, 0, 2, 100, 50);
         c.beginPath();
         c.arc(0, 0, 4, 0, 6.3);
         c.fill();
       },
       {{90, 40, 20, 20}}},
      {"a stroke reaches half its line past its path, turned at its joins",
       [](platform::Canvas2D& c) {
         // Half the width is 4, and the default miter limit of 10 stretches that to 40 around the
         // path.
         c.setLineWidth(8);
         c.beginPath();
         c.moveTo(50, 50);
         c.lineTo(60, 50);
         c.stroke();
       },
       {{0, 0, 110, 100}}},
      {"a shadow where its offset and blur take it",
       [](platform::Canvas2D& c) {
         // The rectangle at 50 to 52 and its shadow at 80 to 82 are noted as one box, the gap
         // between them included.
         c.setShadowBlur(4);
         probe::CanvasAccess::setShadowOffset(c, 30, 0);
         c.fillRect(50, 50, 2, 2);
       },
       {{40, 40, 60, 30}}},
      {"a copy", [](platform::Canvas2D& c) { c.drawImage(c, 0, 0, 1, 1, 150, 5, 10, 10); }, {{140, 0, 30, 20}}},
      {"a text, by its font's size",
       [](platform::Canvas2D& c) {
         c.setFont("700 10px sans-serif");
         c.fillText("ab", 100, 50);
       },
       {{70, 30, 60, 40}}},
      {"a mode that clears what it does not draw: everything",
       [](platform::Canvas2D& c) {
         c.setGlobalCompositeOperation("copy");
         c.fillRect(0, 0, 1, 1);
       },
       {{0, 0, 200, 100}}},
      {"a path left out by the culling paints nothing",
       [](platform::Canvas2D& c) {
         c.setCulling(true);
         c.beginPath();
         c.arc(-500, -500, 4, 0, 6.3);
         c.fill();
       },
       {}},
      {"a path painted twice, grown in between: all of it the second time",
       [](platform::Canvas2D& c) {
         // No new path is begun after the first fill, so the second fill paints both rectangles
         // again.
         c.beginPath();
         c.rect(100, 50, 5, 5);
         c.fill();
         c.rect(150, 50, 5, 5);
         c.fill();
       },
       {{90, 40, 70, 20}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = backend.createOffscreen(200, 100);
    c->trackDamage(10, 0);
    // what came before tracking is not known
    EXPECT_TRUE(c->damage()->whole());
    // Without this the damage would stay the whole canvas and hide what the drawing notes.
    c->clearDamaged();
    EXPECT_TRUE(c->damage()->empty());
    k.draw(*c);
    EXPECT_EQ(c->damage()->rects(), k.want);
    // cleared where it was painted, and clear after
    backend.flush();
    // The flush just before emptied the pending calls, so the clearRect calls found below come
    // from this clear alone.
    c->clearDamaged();
    std::vector<Rect> cleared;
    for (const auto& call : backend.pending())
      if (call.name == "clearRect")
        cleared.push_back({int(call.numbers[0]), int(call.numbers[1]), int(call.numbers[2]), int(call.numbers[3])});
    // Clearing is in canvas pixels even where the drawing left a transform set, as the arc's case
    // does.
    EXPECT_EQ(cleared, k.want);
    EXPECT_TRUE(c->damage()->empty());
    // resizing clears the canvas, and what it noted
    k.draw(*c);
    // The size is unchanged, yet setting it still blanks a canvas, so the noted damage has to go
    // too.
    c->setSize(200, 100);
    EXPECT_TRUE(c->damage()->empty());
  }
}

}  // namespace
