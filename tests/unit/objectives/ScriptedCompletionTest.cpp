// Every kind can be won by a scripted player on the floor it first comes on, and once won
// its update does nothing at all: no run draw, no toast, no event, no harm.
#include <functional>
#include <string>

#include "ObjectiveFixture.hpp"
#include "ScriptedPlayer.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "support/GameProbe.hpp"

namespace {

class ScriptedCompletionTest : public objtest::ObjectiveFixture {};

struct KindCase {
  const char* id;
  int floor;
  double maxSeconds;
};

TEST_F(ScriptedCompletionTest, EachKindIsWonAndThenStaysStill) {
  const KindCase cases[] = {
      {"escort", 1, 200},
      {"zone", 2, 120},
      {"relay", 4, 60},
      {"rift", 5, 60},
  };
  for (const KindCase& c : cases) {
    toFloor(c.floor);
    seedDraws(2024);
    probe::player(*game).health.hp = probe::player(*game).health.maxHp;
    const objectives::ObjectiveDef* def = objectives::findObjectiveDef(c.id);
    ASSERT_TRUE(def) << c.id;
    auto objective = def->make(probe::floor(*game), c.floor);
    EXPECT_EQ(objective->kindId(), c.id);
    objtest::ScriptedPlayer player;
    const double dt = 1.0 / 60;
    double time = 0;
    while (!objective->completed && time < c.maxSeconds) {
      player.step(*game, *objective, time);
      objective->update(dt);
      probe::player(*game).health.update(dt);
      time += dt;
    }
    ASSERT_TRUE(objective->completed) << c.id;
    EXPECT_FALSE(probe::player(*game).health.isDead()) << c.id;

    // Won: from here on nothing moves, whatever the player does.
    int* draws = countDraws();
    auto damaged = record<core::ev::PlayerDamaged>();
    auto eliminated = record<core::ev::ZoneEliminated>();
    takeToast();
    const double hp = probe::player(*game).health.hp;
    const std::size_t enemies = probe::enemies(*game).size();
    const objectives::ObjectiveStatus before = objective->hudStatus();
    for (int i = 0; i < 120; ++i) {
      movePlayer({std::cos(i * 0.3) * 1400, std::sin(i * 0.3) * 1400});
      objective->update(dt);
    }
    EXPECT_EQ(*draws, 0) << c.id;
    EXPECT_TRUE(damaged->empty()) << c.id;
    EXPECT_TRUE(eliminated->empty()) << c.id;
    EXPECT_EQ(takeToast(), "") << c.id;
    EXPECT_EQ(probe::player(*game).health.hp, hp) << c.id;
    EXPECT_EQ(probe::enemies(*game).size(), enemies) << c.id;
    const objectives::ObjectiveStatus after = objective->hudStatus();
    EXPECT_EQ(after.detail, before.detail) << c.id;
    EXPECT_EQ(after.progress, before.progress) << c.id;
    EXPECT_TRUE(objective->completed) << c.id;
    core::setDrawObserver();
  }
}

}  // namespace
