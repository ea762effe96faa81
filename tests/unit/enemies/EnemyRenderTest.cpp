#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy.hpp"
#include "enemies/EnemyRules.hpp"
#include "core/RunRandom.hpp"
#include "support/FakePlatform.hpp"

namespace {

using fakes::CanvasCall;

class EnemyRenderTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();

  EnemyRenderTest() { core::setRunRandom([] { return 0.25; }); }

  std::shared_ptr<enemies::Enemy> make(const std::string& kind, double radius, double x = 100, double y = 50) {
    enemies::EnemyOptions o;
    o.kind = kind;
    o.radius = radius;
    o.x = x;
    o.y = y;
    return std::make_shared<enemies::Enemy>(o);
  }

  std::vector<CanvasCall> drawn(enemies::Enemy& e, enemies::DrawAudio audio = {}) {
    platform.canvas.flush();
    e.draw(ctx, audio);
    return platform.canvas.pending();
  }

  // The body's path: the calls after its glow (blur 13, 22 or 26) up to its fill.
  static std::vector<CanvasCall> body(const std::vector<CanvasCall>& calls) {
    auto it = std::find_if(calls.begin(), calls.end(), [](const CanvasCall& c) {
      return c.name == "shadowBlur" && (c.numbers[0] == 13 || c.numbers[0] == 22 || c.numbers[0] == 26);
    });
    std::vector<CanvasCall> out;
    for (; it != calls.end() && it->name != "fill"; ++it)
      if (it->name == "moveTo" || it->name == "lineTo" || it->name == "rect") out.push_back(*it);
    return out;
  }
};

TEST_F(EnemyRenderTest, TracePolygonStartsOnPlusXAndCloses) {
  platform.canvas.flush();
  enemies::tracePolygon(ctx, 10, 20, 5, 4);
  auto calls = platform.canvas.pending();
  EXPECT_EQ(fakes::names(calls),
            (std::vector<std::string>{"beginPath", "moveTo", "lineTo", "lineTo", "lineTo", "closePath"}));
  EXPECT_DOUBLE_EQ(calls[1].numbers[0], 15);
  EXPECT_DOUBLE_EQ(calls[1].numbers[1], 20);
  EXPECT_NEAR(calls[2].numbers[0], 10, 1e-12);
  EXPECT_DOUBLE_EQ(calls[2].numbers[1], 25);
}

TEST_F(EnemyRenderTest, ShapeFollowsKindAndTableRadius) {
  struct Case {
    const char* kind;
    double radius;
    std::size_t vertices;  // 0: an axis-parallel square
  };
  const Case cases[] = {{"chaser", 13, 0},   {"chaser", 10, 3},   {"chaser", 20, 0},  {"spitter", 12, 5},
                        {"bomber", 11, 4},   {"demolisher", 22, 8}, {"relay", 15, 6}, {"guardian", 23, 6},
                        {"summoner", 21, 5}, {"seeder", 13, 4},   {"sniper", 14, 3}};
  for (const auto& c : cases) {
    auto e = make(c.kind, c.radius);
    auto path = body(drawn(*e, {0, 1}));  // a strong attack changes the size, never the shape
    if (c.vertices == 0) {
      ASSERT_EQ(path.size(), 1u) << c.kind << c.radius;
      EXPECT_EQ(path[0].name, "rect");
    } else {
      EXPECT_EQ(path.size(), c.vertices) << c.kind;
    }
  }
}

TEST_F(EnemyRenderTest, MusicAndHitsScaleTheDrawingButNeverMoveTheEnemy) {
  auto walker = make("chaser", 13);
  auto silent = body(drawn(*walker));
  const double h = 13 * 0.92;
  EXPECT_EQ(silent[0].numbers, (std::vector<double>{100 - h, 50 - h, 2 * h, 2 * h}));

  walker->hitFlash = 0.05;
  auto calls = drawn(*walker, {0, 1});
  const double hh = 13 * 1.4 * 1.12 * 0.92;
  EXPECT_NEAR(body(calls)[0].numbers[2], 2 * hh, 1e-9);
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const CanvasCall& c) { return c.name == "fillStyle" && c.text == "#ffffff"; }));

  platform.clock.nowMs = 777;
  auto shaken = body(drawn(*walker, {1, 0}));
  EXPECT_NE(shaken[0].numbers[0], 100 - 13 * 1.12 * 0.92);
  EXPECT_EQ(walker->x, 100);
  EXPECT_EQ(walker->y, 50);
}

TEST_F(EnemyRenderTest, HealthBarOnlyWhenHurtAndArmingBlastKeepsItsTrueRadius) {
  auto e = make("chaser", 13);
  auto isBar = [](const CanvasCall& c) { return c.name == "fillStyle" && c.text == "#ff6b52"; };
  auto full = drawn(*e);
  EXPECT_FALSE(std::any_of(full.begin(), full.end(), isBar));
  e->hp = 0;
  auto empty = drawn(*e);
  auto bar = std::find_if(empty.begin(), empty.end(), isBar);
  ASSERT_NE(bar, empty.end());
  EXPECT_EQ((bar + 1)->name, "fillRect");
  EXPECT_EQ((bar + 1)->numbers[2], 0);

  auto bomber = make("bomber", 11);
  bomber->arming = true;
  auto calls = drawn(*bomber, {0, 1});
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const CanvasCall& c) { return c.name == "arc" && c.numbers[2] == 95; }));
  const auto saves = std::count_if(calls.begin(), calls.end(), [](const CanvasCall& c) { return c.name == "save"; });
  const auto restores =
      std::count_if(calls.begin(), calls.end(), [](const CanvasCall& c) { return c.name == "restore"; });
  EXPECT_EQ(saves, restores);
}

TEST_F(EnemyRenderTest, PoolsFadeWithTheirTimer) {
  enemies::HazardList pools{{0, 0}};
  pools[0].timer = 2.75;
  platform.canvas.flush();
  enemies::drawEnemyHazards(ctx, pools);
  auto calls = platform.canvas.pending();
  std::vector<double> alphas;
  for (const auto& c : calls)
    if (c.name == "globalAlpha") alphas.push_back(c.numbers[0]);
  ASSERT_EQ(alphas.size(), 2u);
  EXPECT_DOUBLE_EQ(alphas[0], 0.22 + 0.5 * 0.22);
  EXPECT_DOUBLE_EQ(alphas[1], 0.65 * 0.5);
  EXPECT_EQ(fakes::names(calls).back(), "restore");
}

}  // namespace
