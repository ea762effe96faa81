// Inverted controls on a real floor: the objective reaches the run's player through the floor,
// and the player's own movement reads the keys the other way round until it lets go.
#include <gtest/gtest.h>

#include "objectives/InvertedObjective.hpp"
#include "support/GameProbe.hpp"
#include "unit/objectives/ObjectiveFixture.hpp"

namespace {

class InvertedControlsGameTest : public objtest::ObjectiveFixture {};

TEST_F(InvertedControlsGameTest, ThePlayerWalksAgainstTheInput) {
  toFloor(2);
  objectives::InvertedObjective obj(probe::floor(*game), 2);
  movePlayer({0, 0});
  probe::input(*game)->keys = {"KeyD"};
  probe::player(*game).update(0.1);
  EXPECT_LT(probe::player(*game).x, 0);
  obj.dispose();
  movePlayer({0, 0});
  probe::player(*game).update(0.1);
  EXPECT_GT(probe::player(*game).x, 0);
}

}  // namespace
