#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "arena/Arena.hpp"
#include "arena/Ground.hpp"
#include "support/FakePlatform.hpp"
#include "support/GroundProbe.hpp"

namespace {

using fakes::CanvasCall;

// A stroked single line, with the stroke state at the time it was stroked.
struct Segment {
  double x0, y0, x1, y1;
  std::string color;
  double width;
  double length() const { return std::hypot(x1 - x0, y1 - y0); }
};

std::vector<Segment> strokedLines(const std::vector<CanvasCall>& calls) {
  std::vector<Segment> out;
  std::string color;
  double width = 1;
  std::vector<std::pair<std::string, double>> saved;  // the stroke state through saves and restores
  std::vector<const CanvasCall*> path;
  for (const CanvasCall& c : calls) {
    if (c.name == "save") saved.emplace_back(color, width);
    else if (c.name == "restore" && !saved.empty()) {
      std::tie(color, width) = saved.back();
      saved.pop_back();
    } else if (c.name == "strokeStyle") color = c.text;
    else if (c.name == "lineWidth") width = c.numbers[0];
    else if (c.name == "beginPath") path.clear();
    else if (c.name == "moveTo" || c.name == "lineTo" || c.name == "arc" || c.name == "closePath") path.push_back(&c);
    else if (c.name == "stroke" && path.size() == 2 && path[0]->name == "moveTo" && path[1]->name == "lineTo")
      out.push_back({path[0]->numbers[0], path[0]->numbers[1], path[1]->numbers[0], path[1]->numbers[1], color, width});
  }
  return out;
}

class GroundTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  arena::Camera camera{platform.random};
  arena::Ground ground;
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();

  GroundTest() { camera.resize(800, 600); }
  arena::GroundInput input(const arena::FloorTheme& theme, int floor, double impact = 0) {
    return arena::GroundInput{camera, theme, floor, camera.x, camera.y, impact};
  }
};

TEST_F(GroundTest, HashIsStablePerCellAndFloorAndStaysInTheUnitRange) {
  for (int salt : {0, 1, 10}) {
    for (int gx = -3; gx <= 3; ++gx) {
      const double h = arena::Ground::groundHash(gx, -gx * 2, 7, salt);
      EXPECT_GE(h, 0);
      EXPECT_LT(h, 1);
      EXPECT_EQ(h, arena::Ground::groundHash(gx, -gx * 2, 7, salt));
    }
  }
  EXPECT_NE(arena::Ground::groundHash(2, 3, 1, 1), arena::Ground::groundHash(2, 3, 2, 1));
  EXPECT_NE(arena::Ground::groundHash(2, 3, 1, 1), arena::Ground::groundHash(2, 3, 1, 2));
  EXPECT_EQ(arena::Ground::debrisHash(0, 0), 0);
}

TEST_F(GroundTest, TheOriginDebrisIsASmallSquareInTheFirstTintOnEveryFloor) {
  for (int floor : {1, 9, 23}) {
    const arena::FloorTheme theme = arena::themeForFloor(floor);
    platform.canvas.flush();
    ground.drawDebris(ctx, input(theme, floor));
    const auto calls = platform.canvas.pending();
    std::string fill;
    bool found = false;
    for (const auto& c : calls) {
      if (c.name == "fillStyle") fill = c.text;
      if (c.name == "fillRect" && c.numbers == std::vector<double>{0, 0, 6, 6}) {
        EXPECT_EQ(fill, theme.debris);
        found = true;
      }
    }
    EXPECT_TRUE(found) << floor;
  }
}

TEST_F(GroundTest, NoPropStandsNearTheCentreAndPropsAreClipped) {
  const arena::FloorTheme theme = arena::themeForFloor(1);
  int props = 0;
  for (double cx : {-1200.0, 0.0, 1300.0}) {
    for (double cy : {-900.0, 0.0, 1000.0}) {
      camera.snapTo(cx, cy);
      platform.canvas.flush();
      ground.drawSceneryProps(ctx, input(theme, 1));
      const auto calls = platform.canvas.pending();
      ASSERT_GE(calls.size(), 2u);
      EXPECT_EQ(calls.front().name, "save");
      bool clipped = false;
      for (const auto& c : calls) {
        if (c.name == "clip") clipped = true;
        if (c.name != "translate") continue;
        EXPECT_TRUE(clipped);
        ++props;
        EXPECT_GE(std::hypot(c.numbers[0], c.numbers[1]), 240);
      }
    }
  }
  EXPECT_GT(props, 0);
}

TEST_F(GroundTest, RadialFloorsDrawTheRingsInViewAndTwoSpokesPerSide) {
  struct Case {
    int floor;  // command-center floors: 16 is a triangle, 19 a hexagon
    std::size_t spokes;
  } cases[] = {{16, 6}, {19, 12}};
  for (const Case& c : cases) {
    const arena::FloorTheme theme = arena::themeForFloor(c.floor);
    ASSERT_EQ(theme.motif, arena::Motif::Radial);
    camera.snapTo(0, 0);
    platform.canvas.flush();
    ground.drawFloorPattern(ctx, input(theme, c.floor));
    const auto calls = platform.canvas.pending();
    std::vector<double> rings;
    std::size_t spokes = 0;
    const CanvasCall* first = nullptr;
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
      if (calls[i].name == "arc") rings.push_back(calls[i].numbers[2]);
      if (calls[i].name == "moveTo" && std::abs(std::hypot(calls[i].numbers[0], calls[i].numbers[1]) - 90) < 1e-9) {
        if (!first) first = &calls[i];
        ++spokes;
      }
    }
    // The widened view's farthest corner is hypot(580, 480) from the origin: rings 260 and 520.
    EXPECT_EQ(rings, (std::vector<double>{260, 520}));
    EXPECT_EQ(spokes, c.spokes);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->numbers[0], 90, 1e-9);  // the first spoke points along +x
    EXPECT_NEAR(first->numbers[1], 0, 1e-9);
  }
  // A view in a far corner still gets the rings that pass through it, up to the wall.
  camera.snapTo(900, 900);
  platform.canvas.flush();
  const arena::FloorTheme theme = arena::themeForFloor(19);
  ground.drawFloorPattern(ctx, input(theme, 19));
  std::vector<double> rings;
  for (const auto& c : platform.canvas.pending())
    if (c.name == "arc") rings.push_back(c.numbers[2]);
  EXPECT_EQ(rings, (std::vector<double>{260, 520, 780, 1040, 1300, 1560}));
}

TEST_F(GroundTest, BorderGlowsWithTheMusicAndMarkersFollowTheSector) {
  // the whole arena in the canvas, as what is out of sight is left out
  ctx.setTransform(0.1, 0, 0, 0.1, 400, 300);
  struct Case {
    int floor;
    double width, length;
  } cases[] = {{1, 4, 50}, {6, 7, 50}, {11, 4, 50}, {16, 4, 84}, {21, 4, 84}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    const arena::FloorTheme theme = arena::themeForFloor(c.floor);
    platform.canvas.flush();
    arena::groundprobe::drawArenaBounds(ground, ctx, input(theme, c.floor));
    std::size_t markers = 0;
    for (const Segment& s : strokedLines(platform.canvas.pending())) {
      if (s.color != theme.accent) continue;
      ++markers;
      EXPECT_EQ(s.width, c.width);
      EXPECT_NEAR(s.length(), c.length, 1e-9);
    }
    EXPECT_EQ(markers, static_cast<std::size_t>(arena::arenaSides(c.floor)));
  }

  const arena::FloorTheme theme = arena::themeForFloor(1);
  for (double impact : {0.0, 1.0}) {
    platform.canvas.flush();
    arena::groundprobe::drawArenaBounds(ground, ctx, input(theme, 1), impact);
    const auto calls = platform.canvas.pending();
    // The main border is the first stroke; its alpha and blur were set just before it.
    double alpha = -1, blur = -1, beaconBlur = -1;
    bool strokedBorder = false;
    for (const auto& c : calls) {
      if (!strokedBorder && c.name == "globalAlpha") alpha = c.numbers[0];
      if (!strokedBorder && c.name == "shadowBlur") blur = c.numbers[0];
      if (c.name == "stroke") strokedBorder = true;
      if (c.name == "shadowBlur" && c.numbers[0] > 0 && strokedBorder && beaconBlur < 0) beaconBlur = c.numbers[0];
    }
    EXPECT_NEAR(alpha, 0.45 + 0.25 * impact, 1e-12);
    EXPECT_NEAR(blur, 18 + 18 * impact, 1e-12);
    EXPECT_NEAR(beaconBlur, 16 + 14 * impact, 1e-12);
    // The outer shade is filled by the even-odd rule.
    bool evenOdd = false;
    for (const auto& c : calls)
      if (c.name == "fill") evenOdd = c.numbers[0] == double(platform::FillRule::EvenOdd);
    EXPECT_TRUE(evenOdd);
  }
  ctx.resetTransform();
}

// The border's marks are drawn only where they may show: with the view on one corner, that
// corner's beacon and strut, and no side marker half a side away.
TEST_F(GroundTest, TheBorderLeavesOutWhatIsOutOfSight) {
  const arena::FloorTheme theme = arena::themeForFloor(1);
  const arena::Polygon points = arena::arenaPoints(1, arena::arenaRadius(arena::arenaSides(1)));
  ASSERT_GT(std::hypot(points[1].x - points[0].x, points[1].y - points[0].y), 1200);
  auto drawnAt = [&](double x, double y) {
    platform.canvas.flush();
    ctx.setTransform(1, 0, 0, 1, 400 - x, 300 - y);
    arena::groundprobe::drawArenaBounds(ground, ctx, input(theme, 1));
    ctx.resetTransform();
    int beacons = 0, struts = 0, markers = 0, rings = 0;  // rings: the border, inner line and rail
    bool closed = false;
    const auto calls = platform.canvas.pending();
    for (const auto& c : calls) {
      if (c.name == "strokeRect") ++beacons;
      if (c.name == "beginPath") closed = false;
      if (c.name == "closePath") closed = true;
      if (c.name == "stroke" && closed) ++rings;
    }
    for (const Segment& seg : strokedLines(calls)) {
      if (seg.color == theme.accent) ++markers;
      if (seg.color == theme.structureLine && std::abs(seg.length() - 60) < 1e-9) ++struts;
    }
    return std::vector<int>{beacons, struts, markers, rings};
  };
  EXPECT_EQ(drawnAt(points[0].x, points[0].y), (std::vector<int>{1, 1, 0, 3}));
  const double mx = (points[0].x + points[1].x) / 2, my = (points[0].y + points[1].y) / 2;
  EXPECT_EQ(drawnAt(mx, my), (std::vector<int>{0, 0, 1, 3}));
  EXPECT_EQ(drawnAt(0, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(GroundTest, GroundDrawsItsLayersInOrderAndLightsTheGridAroundThePlayer) {
  const arena::FloorTheme theme = arena::themeForFloor(2);
  platform.canvas.flush();
  arena::GroundInput in{camera, theme, 2, 320, -40, 0.5};
  arena::groundprobe::drawGround(ground, ctx, in);
  const auto calls = platform.canvas.pending();
  std::vector<std::vector<double>> gradients;
  std::vector<std::string> stops;
  for (const auto& c : calls) {
    if (c.name == "createRadialGradient") gradients.push_back(c.numbers);
    if (c.name == "addColorStop") stops.push_back(c.text);
  }
  ASSERT_EQ(gradients.size(), 2u);  // far grid, then near grid
  for (const auto& g : gradients) {
    EXPECT_EQ(g[1], 320);  // after the gradient id: centred on the player, out to 450
    EXPECT_EQ(g[2], -40);
    EXPECT_EQ(g[6], 450);
  }
  ASSERT_EQ(stops.size(), 6u);
  EXPECT_EQ(stops[0], theme.gridFar(0.0015 + 0.09 * 0.35));
  EXPECT_EQ(stops[3], theme.gridNear(0.003 + 0.15 * 0.5));
  EXPECT_EQ(stops[5], theme.gridNear(0.006));
  // The border comes last: its even-odd shade is the last fill of the frame.
  std::size_t lastFill = 0, lastClip = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name == "fill") lastFill = i;
    if (calls[i].name == "clip") lastClip = i;
  }
  EXPECT_GT(lastFill, lastClip);
  EXPECT_EQ(calls[lastFill].numbers[0], double(platform::FillRule::EvenOdd));
}

// The grid's lines, each cut where the light around the player ends: the lit parts are stroked
// with the gradient, the rest with its last colour; together they still run the whole line.
TEST_F(GroundTest, TheGridIsLitOnlyWithinTheLightsReachAndWholeBeyondIt) {
  const arena::FloorTheme theme = arena::themeForFloor(1);
  struct Case {
    double playerX, playerY;
    bool lit;
  };
  for (const Case& k : {Case{30.25, -12.5, true}, Case{2000, 2000, false}}) {
    SCOPED_TRACE(k.playerX);
    platform.canvas.flush();
    arena::GroundInput in{camera, theme, 1, k.playerX, k.playerY, 0};
    ground.drawGridLayer(ctx, in, 120, 1, &arena::FloorTheme::gridNear, 0.003, 0.15, 0);
    struct Piece {
      double x0, y0, x1, y1;
      bool gradient;
    };
    std::vector<Piece> pieces, path;
    std::string stroke;
    std::vector<double> at;
    for (const auto& c : platform.canvas.pending()) {
      if (c.name == "strokeStyle") stroke = c.text;
      else if (c.name == "strokeGradient") stroke = "gradient";
      else if (c.name == "beginPath") path.clear();
      else if (c.name == "moveTo") at = c.numbers;
      else if (c.name == "lineTo") path.push_back({at[0], at[1], c.numbers[0], c.numbers[1], false});
      else if (c.name == "stroke") {
        for (Piece p : path) {
          p.gradient = stroke == "gradient";
          if (!p.gradient) EXPECT_EQ(stroke, theme.gridNear(0.006));
          pieces.push_back(p);
        }
      }
    }
    const double reach = 450 + 1;  // the light's radius and the line's width
    const double top = -300 - 120, bottom = 300 + 120;
    int lit = 0;
    for (double x = -480; x <= 480; x += 120) {
      // the vertical line at x: its pieces join end to end from the top to the bottom
      std::vector<std::pair<double, double>> spans;
      for (const Piece& p : pieces) {
        if (p.x0 != x || p.x1 != x) continue;
        spans.emplace_back(p.y0, p.y1);
        const double nearest = std::max(std::abs(x - k.playerX), 0.0);
        if (p.gradient) {
          ++lit;
          EXPECT_EQ(p.y0, std::floor(p.y0));  // on whole pixels, where the pieces meet
          EXPECT_EQ(p.y1, std::ceil(p.y1));
        } else {
          // a plain piece stays out of the light's reach
          const double dy = std::min(std::abs(p.y0 - k.playerY), std::abs(p.y1 - k.playerY));
          const bool crosses = (p.y0 - k.playerY) * (p.y1 - k.playerY) < 0;
          EXPECT_GE(std::hypot(nearest, crosses ? 0 : dy), reach - 1e-9) << x;
        }
      }
      std::sort(spans.begin(), spans.end());
      ASSERT_FALSE(spans.empty()) << x;
      EXPECT_EQ(spans.front().first, top);
      EXPECT_EQ(spans.back().second, bottom);
      for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_EQ(spans[i].first, spans[i - 1].second) << x;
    }
    EXPECT_EQ(lit > 0, k.lit);
  }
}

}  // namespace
