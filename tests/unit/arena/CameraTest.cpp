#include <cmath>

#include <gtest/gtest.h>

#include "arena/Camera.hpp"
#include "support/FakePlatform.hpp"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  arena::Camera camera{platform.random};

  // The translation that one applyTransform recorded.
  std::vector<double> translation() {
    auto& ctx = platform.canvas.mainCanvas();
    camera.applyTransform(ctx);
    auto calls = platform.canvas.pending();
    EXPECT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "translate");
    return calls.back().numbers;
  }
};

TEST_F(CameraTest, ShakeAccumulatesToOneAndDecaysToZero) {
  camera.addShake(0.7);
  camera.addShake(0.7);
  EXPECT_EQ(camera.trauma, 1);
  camera.update(0.25);
  EXPECT_NEAR(camera.trauma, 1 - 0.45, 1e-12);
  camera.update(10);
  EXPECT_EQ(camera.trauma, 0);
  // A full shake is gone after 1 / 1.8 s.
  camera.addShake(1);
  camera.update(0.56);
  EXPECT_EQ(camera.trauma, 0);
}

TEST_F(CameraTest, FollowCoversTheSameShareWhateverTheFrameRate) {
  arena::Camera a{platform.random}, b{platform.random};
  for (int i = 0; i < 60; ++i) a.follow(1000.0, -500.0, 1.0 / 60);
  for (int i = 0; i < 20; ++i) b.follow(1000.0, -500.0, 1.0 / 20);
  const double share = 1 - std::exp(-6.0);
  EXPECT_NEAR(a.x, 1000 * share, 1e-6);
  EXPECT_NEAR(a.y, -500 * share, 1e-6);
  EXPECT_NEAR(b.x, a.x, 1e-6);

  struct Target {
    double x, y;
  } t{10, 20};
  camera.snapTo(3, 4);
  camera.follow(t, 0);
  EXPECT_EQ(camera.x, 3);
  EXPECT_EQ(camera.y, 4);
}

TEST_F(CameraTest, TransformCentresTheViewRoundingHalvesUpAndAlwaysDrawsTwice) {
  camera.resize(805, 600);
  camera.snapTo(0, 300);
  auto t = translation();
  EXPECT_EQ(platform.random.draws, 2u);
  EXPECT_EQ(t[0], 403);  // 402.5 rounds up
  EXPECT_EQ(t[1], 0);

  camera.resize(5, 10);
  camera.snapTo(5, 0);  // 2.5 - 5 = -2.5 rounds up to -2
  EXPECT_EQ(translation()[0], -2);
  EXPECT_EQ(platform.random.draws, 4u);
}

TEST_F(CameraTest, FullTraumaShakesUpTo14PxPerAxisFromThePlatformSource) {
  camera.resize(800, 600);
  camera.trauma = 1;
  platform.random.values = {0.0, 0.999999};
  auto t = translation();
  EXPECT_EQ(t[0], 400 - 14);
  EXPECT_EQ(t[1], 300 + 14);

  camera.trauma = 0.45;  // a hit on the player: up to 2.84 px
  platform.random.values = {0.0, 0.5};
  t = translation();
  EXPECT_EQ(t[0], 397);  // 400 - 2.835 -> 397.165
  EXPECT_EQ(t[1], 300);
}

TEST_F(CameraTest, OffscreenRadiusIsHalfTheDiagonalPlusTheMargin) {
  camera.resize(600, 800);
  EXPECT_EQ(camera.offscreenRadius(0), 500);
  EXPECT_EQ(camera.offscreenRadius(), 580);
  EXPECT_EQ(camera.offscreenRadius(-180), 320);
}

}  // namespace
