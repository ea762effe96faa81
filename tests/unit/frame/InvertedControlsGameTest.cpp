// Inverted controls on a real floor: the objective reaches the run's player through the floor,
// and the player's own movement reads the keys the other way round until it lets go.
#include <gtest/gtest.h>

#include "objectives/InvertedObjective.hpp"
#include "support/GameFixture.hpp"

namespace {

class InvertedControlsGameTest : public gametest::GameTest {};

TEST_F(InvertedControlsGameTest, ThePlayerWalksAgainstTheInput) {
  start();
  nextFloor();
  auto& player = this->player();
  objectives::InvertedObjective obj(floor(), 2);
  player.x = player.y = 0;
  key("KeyD");
  player.update(0.1);
  EXPECT_LT(player.x, 0);
  obj.dispose();
  player.x = player.y = 0;
  player.update(0.1);
  EXPECT_GT(player.x, 0);
}

}  // namespace
