// The run random source's draws, labelled by the function that made each, against the order
// the game's rules give: a daily run is the same run for every player only if they hold.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"

namespace {

class DrawOrderTest : public ::testing::Test {
 protected:
  DrawOrderTest() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.window.search = "?daily=1";
    platform.clock.nowMs = 5000;
    platform.canvas.keepFrames = 0;
    game = std::make_unique<frame::GameManager>(platform.dom.getElementById("game"));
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

  fakes::FakePlatform platform;
  std::unique_ptr<frame::GameManager> game;
  std::vector<std::string> draws;
};

TEST_F(DrawOrderTest, ARunStartDrawsItsContractFirstThenBuildsTheFloor) {
  game->startRun("gunner", "seed", "magnet");
  ASSERT_FALSE(draws.empty());
  // The contract is the run's first draw and its only one in the start itself.
  EXPECT_EQ(draws[0], "startRun");
  EXPECT_EQ(std::count(draws.begin(), draws.end(), std::string("startRun")), 1);
  // Then the floor build: the arena objects' placement and shapes, then the music player's
  // choice of track (the objective and the rule roll draw between them once they exist).
  const auto r = runs({draws.begin() + 1, draws.end()});
  ASSERT_EQ(r.size(), 2u) << joined(runs(draws));
  EXPECT_EQ(r[0].rfind("generateArenaObjects", 0), 0u) << joined(runs(draws));
  EXPECT_EQ(r[1], "play x1") << joined(runs(draws));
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
