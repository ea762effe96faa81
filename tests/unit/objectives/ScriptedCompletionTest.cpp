// Every kind can be won by a scripted player on the floor it first comes on, and once won
// its update does nothing at all: no run draw, no toast, no event, no harm.
#include <functional>
#include <string>

#include "FakeFloorFixture.hpp"
#include "ScriptedPlayer.hpp"
#include "core/Events.hpp"
#include "objectives/ObjectiveDefs.hpp"

namespace {

class ScriptedCompletionTest : public objtest::FakeFloorFixture {};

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
    onFloor(c.floor);
    seedDraws(2024);
    const objectives::ObjectiveDef* def = objectives::findObjectiveDef(c.id);
    ASSERT_TRUE(def) << c.id;
    auto objective = def->make(floor(), c.floor);
    EXPECT_EQ(objective->kindId(), c.id);
    objtest::ScriptedPlayer scripted;
    const double dt = 1.0 / 60;
    double time = 0;
    while (!objective->completed && time < c.maxSeconds) {
      if (const auto at = scripted.where(*objective, time)) movePlayer(*at);
      objective->update(dt);
      time += dt;
    }
    ASSERT_TRUE(objective->completed) << c.id;
    EXPECT_FALSE(player().dead()) << c.id;

    // Won: from here on nothing moves, whatever the player does.
    int* draws = countDraws();
    auto damaged = record<core::ev::PlayerDamaged>();
    auto eliminated = record<core::ev::ZoneEliminated>();
    takeToast();
    const double hp = player().health;
    const std::size_t hits = player().hits.size();
    const std::size_t drains = floor().drains.size();
    const std::size_t enemies = floor().enemies().size();
    const int hordes = floor().hordes;
    const std::size_t shakes = floor().shakes.size();
    const std::size_t bursts = floor().bursts.size();
    const objectives::ObjectiveStatus before = objective->hudStatus();
    for (int i = 0; i < 120; ++i) {
      movePlayer({std::cos(i * 0.3) * 1400, std::sin(i * 0.3) * 1400});
      objective->update(dt);
    }
    EXPECT_EQ(*draws, 0) << c.id;
    EXPECT_TRUE(damaged->empty()) << c.id;
    EXPECT_TRUE(eliminated->empty()) << c.id;
    EXPECT_EQ(takeToast(), "") << c.id;
    EXPECT_EQ(player().health, hp) << c.id;
    EXPECT_EQ(player().hits.size(), hits) << c.id;
    EXPECT_EQ(floor().drains.size(), drains) << c.id;
    EXPECT_EQ(floor().enemies().size(), enemies) << c.id;
    EXPECT_EQ(floor().hordes, hordes) << c.id;
    EXPECT_EQ(floor().shakes.size(), shakes) << c.id;
    EXPECT_EQ(floor().bursts.size(), bursts) << c.id;
    const objectives::ObjectiveStatus after = objective->hudStatus();
    EXPECT_EQ(after.detail, before.detail) << c.id;
    EXPECT_EQ(after.progress, before.progress) << c.id;
    EXPECT_TRUE(objective->completed) << c.id;
    core::setDrawObserver();
  }
}

}  // namespace
