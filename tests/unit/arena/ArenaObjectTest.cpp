/*
 * Checks how arena objects are placed, hit, pushed against and drawn. The placement tests swap the
 * global run random for a seeded or scripted source before they generate, since positions and
 * shapes follow from its draws in order. The hit and push tests build their objects by hand, so
 * they set no random source. The drawing test reads the commands queued on the fake canvases and
 * tells the canvases apart by id.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "arena/ArenaObject.hpp"
#include "arena/FloorTheme.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Math.hpp"
#include "core/RunRandom.hpp"
#include "platform/GlowSprites.hpp"
#include "support/FakePlatform.hpp"

namespace {

using arena::ArenaObject;
using arena::ArenaObjectOptions;

// Each call returns a source with its own state, so the same seed starts the same sequence again.
// The 32-bit state wraps on overflow, and dividing by 2^32 keeps the draws from 0 up to but not
// including 1.
core::RandomSource seeded(std::uint32_t seed) {
  return [state = seed]() mutable {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state) / 4294967296.0;
  };
}

struct Circle {
  double x = 0, y = 0, radius = 0;
};

class ArenaObjectTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
};

TEST_F(ArenaObjectTest, FloorsGetTheirCountsCacheHitPointsAndSpacing) {
  struct Case {
    int floor;
    std::size_t obstacles, caches;
    double cacheHp;
  };
  // Obstacles are an upper bound, caches an exact count. Cache hit points are 80 plus 14 a floor:
  // 94 on floor 1, 80 + 14 x 18 = 332 on floor 18.
  const Case cases[] = {{1, 6, 1, 94}, {2, 6, 2, 108}, {3, 7, 2, 122}, {18, 12, 2, 332}};
  for (const auto& c : cases) {
    core::setRunRandom(seeded(7));
    const double arenaRadius = 1750;
    auto objects = arena::generateArenaObjects(c.floor, arenaRadius);
    std::size_t obstacles = 0, caches = 0;
    for (const auto& o : objects) {
      if (o->destructible) {
        ++caches;
        EXPECT_EQ(o->hp, c.cacheHp);
        EXPECT_EQ(o->sides, 6);
        EXPECT_EQ(o->radius, 30);
      } else {
        ++obstacles;
        EXPECT_EQ(o->hp, 0);
        EXPECT_GE(o->radius, 38);
        EXPECT_LT(o->radius, 68);
      }
      const double d = std::hypot(o->x, o->y);
      EXPECT_GE(d, 300);
      // With a radius of 1750 the centres lie between 300 and 1530 from the middle.
      EXPECT_LE(d, 300 + (arenaRadius - 520));
      EXPECT_TRUE(o->isArenaObject && o->immovable);
    }
    // Obstacles come first; caches fit among them.
    EXPECT_LE(obstacles, c.obstacles);
    EXPECT_EQ(caches, c.caches) << c.floor;
    // As many leading entries as there are obstacles must be obstacles, which leaves the caches at
    // the end.
    for (std::size_t i = 0; i < obstacles; ++i) EXPECT_FALSE(objects[i]->destructible);
    for (std::size_t i = 0; i < objects.size(); ++i)
      for (std::size_t j = i + 1; j < objects.size(); ++j)
        EXPECT_GT(std::hypot(objects[i]->x - objects[j]->x, objects[i]->y - objects[j]->y),
                  objects[i]->radius + objects[j]->radius + 110);
  }
}

TEST_F(ArenaObjectTest, PlacementDrawsInItsOrderAndReplaysFromTheSameSeed) {
  std::deque<double> script{0,    0,   0,          // radius 38, the first try at (300, 0)
                            0,    0.5,             // a triangle, half a turn
                            0,    0,   0, 0.5, 0,  // radius 38, a try that collides, then (-300, 0)
                            0.99, 0.25};           // an octagon, a quarter turn
  // Counts draws past the script's end too. A dropped obstacle takes one draw for its radius and
  // two for each of 30 tries, 61 in all; the cache's radius is fixed, so it takes 60. The total is
  // 5 + 7 + 244 + 60 = 316.
  int draws = 0;
  core::setRunRandom([&] {
    ++draws;
    if (script.empty()) return 0.0;  // every later try collides at (300, 0)
    double v = script.front();
    script.pop_front();
    return v;
  });
  // Two obstacles of radius 38 need more than 38 + 38 + 110 = 186 between centres: (300, 0) and
  // (-300, 0) are 600 apart, while a repeat of (300, 0) is refused.
  auto objects = arena::generateArenaObjects(1, 1000);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->x, 300);
  EXPECT_EQ(objects[0]->sides, 3);
  EXPECT_DOUBLE_EQ(objects[0]->rotation, core::PI);
  EXPECT_DOUBLE_EQ(objects[0]->collisionRadius, 38 * 0.68);
  EXPECT_DOUBLE_EQ(objects[1]->x, -300);
  EXPECT_EQ(objects[1]->sides, 8);
  EXPECT_DOUBLE_EQ(objects[1]->rotation, core::PI / 2);
  // two placed (5 and 7 draws), four obstacles and the cache dropped after 30 tries each
  EXPECT_EQ(draws, 5 + 7 + 4 * (1 + 60) + 60);

  core::setRunRandom(seeded(42));
  auto a = arena::generateArenaObjects(5, 1400);
  // A new source with the same seed is needed here, as the first run has moved the old one on.
  core::setRunRandom(seeded(42));
  auto b = arena::generateArenaObjects(5, 1400);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->x, b[i]->x);
    EXPECT_EQ(a[i]->y, b[i]->y);
    EXPECT_EQ(a[i]->radius, b[i]->radius);
    EXPECT_EQ(a[i]->sides, b[i]->sides);
    EXPECT_EQ(a[i]->rotation, b[i]->rotation);
  }
}

TEST_F(ArenaObjectTest, CacheBreaksOnceAndObstaclesIgnoreHits) {
  std::vector<core::ev::ArenaObjectDestroyed> destroyed;
  core::events.on<core::ev::ArenaObjectDestroyed>(
      [&](const core::ev::ArenaObjectDestroyed& e) { destroyed.push_back(e); });
  auto cache = std::make_shared<ArenaObject>(ArenaObjectOptions{12, -7, 30, 6, 0, true, 94});
  EXPECT_FALSE(cache->takeDamage(50));
  EXPECT_EQ(cache->hitFlash, 0.1);
  // The first hit left 94 - 50 = 44, so this one lands exactly on zero.
  EXPECT_TRUE(cache->takeDamage(44));  // hp 0 is not above 0
  EXPECT_TRUE(cache->dead);
  // A hit on a broken cache reports no break and sends no second event.
  EXPECT_FALSE(cache->takeDamage(10));
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].x, 12);
  EXPECT_EQ(destroyed[0].y, -7);

  auto rock = std::make_shared<ArenaObject>(ArenaObjectOptions{0, 0, 50, 4, 0, false, 0});
  EXPECT_FALSE(rock->takeDamage(1000));
  EXPECT_FALSE(rock->dead);
  EXPECT_EQ(rock->hitFlash, 0);

  cache->update(0.05);
  EXPECT_DOUBLE_EQ(cache->hitFlash, 0.05);
  EXPECT_DOUBLE_EQ(cache->rotation, 0.05 * 0.18);
  // The flash has 0.05 s left, so a whole second must stop it at 0 and not carry it below.
  cache->update(1);
  EXPECT_EQ(cache->hitFlash, 0);
  rock->update(1);
  EXPECT_DOUBLE_EQ(rock->rotation, 0.035);
}

TEST_F(ArenaObjectTest, PushMovesCirclesOutOfLiveObjectsOnly) {
  arena::ArenaObjectList objects{std::make_shared<ArenaObject>(ArenaObjectOptions{0, 0, 50, 3, 0, false, 0})};
  // A circle on the very centre has no direction to be pushed in, so it goes along +x.
  Circle onCentre{0, 0, 10};
  arena::pushCircleOutOfObjects(onCentre, objects);
  EXPECT_DOUBLE_EQ(onCentre.x, 44);  // 10 + 0.68 x 50, to the right
  EXPECT_EQ(onCentre.y, 0);

  // At exactly the sum of the radii, 44, the circle counts as clear and stays.
  Circle touching{0, 44, 10};
  arena::pushCircleOutOfObjects(touching, objects);
  EXPECT_EQ(touching.y, 44);

  Circle inside{0, 30, 10};
  arena::pushCircleOutOfObjects(inside, objects);
  EXPECT_DOUBLE_EQ(inside.y, 44);

  objects[0]->dead = true;
  Circle free{0, 0, 10};
  arena::pushCircleOutOfObjects(free, objects);
  EXPECT_EQ(free.x, 0);
}

// On the frame's world canvas with its glow layer an obstacle or a cache is drawn sharp there and
// its glow is drawn again in the layer, with the blur at the layer's scale.
TEST(ArenaObjectDraw, OnTheLayeredFrameTheGlowIsDrawnInTheGlowLayer) {
  fakes::FakePlatform platform;
  platform::Canvas2D& ctx = platform.canvas.mainCanvas();
  platform::GlowSprites sprites(platform.canvas);
  ctx.setGlowSprites(&sprites);
  auto layer = platform.canvas.createOffscreen(200, 150);
  sprites.setGlowLayer(layer.get(), &ctx, 0.25);
  for (const bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "cache" : "obstacle");
    ArenaObject o({.x = 100, .y = 80, .radius = 40, .sides = 5, .rotation = 0.3, .destructible = cache, .hp = 50});
    o.hp = 20;
    // Empties the queue first, so that the calls read below come from this draw alone.
    platform.canvas.flush();
    o.draw(ctx, arena::themeForFloor(1));
    const auto calls = platform.canvas.pending();
    std::vector<double> layerBlurs;
    for (const auto& c : calls) {
      if (c.canvas == 0) EXPECT_FALSE(c.name == "shadowBlur" && c.numbers[0] > 0);
      if (c.canvas == layer->id() && c.name == "shadowBlur") layerBlurs.push_back(c.numbers[0]);
    }
    // Exactly one blur is set in the layer: 20 x 0.25 = 5 for a cache, 10 x 0.25 = 2.5 for an
    // obstacle.
    EXPECT_EQ(layerBlurs, std::vector<double>{(cache ? 20 : 10) * 0.25});
    EXPECT_EQ(
        std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.canvas == 0 && c.name == "stroke"; }),
        2);
  }
  // The layer and the sprite cache are destroyed before the platform that owns the canvas, so the
  // pointers to them are cleared while they still exist.
  sprites.setGlowLayer(nullptr, nullptr, 1);
  ctx.setGlowSprites(nullptr);
}

}  // namespace
