// The run random source's draws, labelled by the function that made each, against the order
// the game's rules give: a daily run is the same run for every player only if they hold.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace {

class DrawOrderTest : public gametest::GameTest {
 protected:
  DrawOrderTest() {
    platform.window.search = "?daily=1";
    platform.clock.nowMs = 5000;
    platform.canvas.keepFrames = 0;
    g();
    core::setDrawObserver([this](const char* site) { draws.emplace_back(site); });
  }
  ~DrawOrderTest() override { core::setDrawObserver(); }

  // Consecutive draws of one site as one entry with its count: "site x3".
  static std::vector<std::string> runs(const std::vector<std::string>& sites) {
    std::vector<std::string> out;
    std::string last;
    int count = 0;
    auto flush = [&] {
      if (count) out.push_back(last + " x" + std::to_string(count));
    };
    for (const auto& s : sites) {
      if (s != last) {
        flush();
        last = s;
        count = 0;
      }
      ++count;
    }
    flush();
    return out;
  }
  static std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += s + "\n";
    return out;
  }

  std::vector<std::string> draws;
};

TEST_F(DrawOrderTest, ARunStartDrawsItsContractFirstThenBuildsTheFloor) {
  game->startRun("gunner", "seed", "magnet");
  ASSERT_FALSE(draws.empty());
  // The contract is the run's first draw and its only one in the start itself.
  EXPECT_EQ(draws[0], "startRun");
  EXPECT_EQ(std::count(draws.begin(), draws.end(), std::string("startRun")), 1);
  // Then the floor build: the arena objects' placement and shapes, the objective's own draws,
  // then the music player's choice of track (floor 1 rolls no rule).
  const auto r = runs({draws.begin() + 1, draws.end()});
  ASSERT_GE(r.size(), 2u) << joined(runs(draws));
  EXPECT_EQ(r.front().rfind("generateArenaObjects", 0), 0u) << joined(runs(draws));
  EXPECT_EQ(r.back(), "play x1") << joined(runs(draws));
  for (std::size_t i = 1; i + 1 < r.size(); ++i) {
    EXPECT_EQ(r[i].rfind("generateArenaObjects", 0), std::string::npos) << joined(r);
    EXPECT_EQ(r[i].rfind("rollFloorModifier", 0), std::string::npos) << joined(r);
  }
}

TEST_F(DrawOrderTest, AFloorBuildDrawsArenaObjectsThenTheObjectiveThenTheRuleRollThenTheTrack) {
  game->startRun("gunner", "seed", "magnet");
  for (int floor = 2; floor <= 8; ++floor) {
    draws.clear();
    nextFloor();
    ASSERT_EQ(run().floor, floor);
    const auto r = runs(draws);
    ASSERT_GE(r.size(), 2u) << "floor " << floor << "\n" << joined(r);
    EXPECT_EQ(r.front().rfind("generateArenaObjects", 0), 0u) << "floor " << floor << "\n" << joined(r);
    EXPECT_EQ(r.back(), "play x1") << "floor " << floor << "\n" << joined(r);
    // the rule's roll, last before the track: one draw, two when it gives a rule; none on a
    // boss floor
    const bool bossFloor = floor % 3 == 0;
    const std::string& roll = r[r.size() - 2];
    if (bossFloor) {
      EXPECT_EQ(std::count(draws.begin(), draws.end(), std::string("rollFloorModifier")), 0) << joined(r);
    } else {
      const std::string expected = this->floor().ruleStatus() ? "rollFloorModifier x2" : "rollFloorModifier x1";
      EXPECT_EQ(roll, expected) << "floor " << floor << "\n" << joined(r);
    }
    // the kinds placed as they are built draw between them (the boss and the hazard waves
    // draw later, as they come)
    const std::string kind(objective()->kindId());
    if (!bossFloor && kind != "hazard") EXPECT_GE(r.size(), 4u) << "floor " << floor << "\n" << joined(r);
    // between the arena objects and the roll, only the objective's own construction draws
    for (std::size_t i = 1; i + (bossFloor ? 1 : 2) < r.size(); ++i) {
      EXPECT_EQ(r[i].rfind("generateArenaObjects", 0), std::string::npos) << joined(r);
      EXPECT_EQ(r[i].rfind("rollFloorModifier", 0), std::string::npos) << joined(r);
      EXPECT_EQ(r[i].rfind("play", 0), std::string::npos) << joined(r);
    }
  }
}

TEST_F(DrawOrderTest, TheGateDrawsItsPlaceThenItsHorde) {
  game->startRun("gunner", "seed", "magnet");
  draws.clear();
  probe::beginAscension(*game);
  const auto r = runs(draws);
  ASSERT_GE(r.size(), 2u) << joined(r);
  // two draws per random attempt, one more for a sweep or the last step
  EXPECT_EQ(r[0].rfind("randomObjectivePointInArena x", 0), 0u) << joined(r);
  for (std::size_t i = 1; i < r.size(); ++i)
    EXPECT_EQ(r[i].rfind("randomObjectivePointInArena", 0), std::string::npos) << joined(r);
  EXPECT_NE(std::find(draws.begin(), draws.end(), std::string("spawnHorde")), draws.end()) << joined(r);
}

TEST_F(DrawOrderTest, EachFrameOfADailyRunDrawsInTheOrderOfItsSteps) {
  game->startRun("gunner", "seed", "magnet");
  platform.window.key("keydown", "KeyD", "d");
  // The rank of each drawing site in the frame's fixed order of steps: the spawner, the
  // enemies' support, the enemies, the player's shots. An enemy's constructor draws within
  // whichever step makes it (a spawn, a summon, a split), so it has no rank of its own.
  const std::map<std::string, int> rank{
      {"update", 10},      {"offscreenPos", 10},       {"spawnOne", 10},   {"spawnElite", 10}, {"spawnHorde", 10},
      {"makeFromDef", 10}, {"updateEnemySupport", 11}, {"stepSniper", 12}, {"checkHit", 13},   {"levelUpOffer", 16},
  };
  std::map<std::string, int> seen;
  int enemiesMade = 0;
  for (int f = 0; f < 20 * 60; ++f) {
    draws.clear();
    platform.timers.runFrame(1000.0 / 60);
    int last = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
      const auto& site = draws[i];
      ++seen[site];
      // drawn within whichever step makes the enemy or the kill
      if (site == "Enemy" || site == "medkitDrop" || site == "spawn") continue;
      auto it = rank.find(site);
      ASSERT_NE(it, rank.end()) << "a draw from an unexpected place: " << site << "\n" << joined(runs(draws));
      EXPECT_GE(it->second, last) << "frame " << f << "\n" << joined(runs(draws));
      last = it->second;
    }
    // An enemy's constructor makes its five draws together, in one block.
    for (const auto& entry : runs(draws))
      if (entry.rfind("Enemy x", 0) == 0) {
        EXPECT_EQ(std::stoi(entry.substr(7)) % 5, 0) << entry;
        enemiesMade += std::stoi(entry.substr(7)) / 5;
      }
  }
  EXPECT_GT(enemiesMade, 5);
}

}  // namespace
