// A daily run is seeded: the same minutes of play must come out the same, draw for draw.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/ReferenceFile.hpp"

namespace {

std::string playDailyRun(int seconds) {
  fakes::FakePlatform platform;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  platform.window.search = "?daily=1";
  platform.clock.nowMs = 5000;
  platform.canvas.keepFrames = 0;  // the drawing is not what this test reads
  frame::GameManager game(platform.bundle, platform.dom.getElementById("game"));
  game.startRun("gunner", "seed", "magnet");
  // circle the arena so the fight moves about
  platform.window.key("keydown", "KeyD", "d");
  std::ostringstream log;
  int maxEnemies = 0;
  for (int f = 0; f < seconds * 60; ++f) {
    if (f % 240 == 0) platform.window.key("keydown", f % 480 ? "KeyS" : "KeyW");
    if (f % 240 == 120) {
      platform.window.key("keyup", "KeyS");
      platform.window.key("keyup", "KeyW");
    }
    platform.timers.runFrame(1000.0 / 60);
    maxEnemies = std::max<int>(maxEnemies, static_cast<int>(probe::floor(game).enemies().size()));
    if (f % 600 == 0) {
      log << f << ':' << probe::floor(game).enemies().size() << ',' << probe::run(game).kills << ','
          << probe::run(game).eliteKills << ',' << std::round(probe::player(game).x * 1000) << ','
          << std::round(probe::player(game).y * 1000) << ',' << probe::player(game).health.hp << ','
          << probe::xp(game).level << ',' << probe::floor(game).projectiles().size() << ';';
      for (const auto& e : probe::floor(game).enemies())
        log << e->kind << '@' << std::round(e->x) << ',' << std::round(e->y) << ' ';
      log << '\n';
    }
  }
  log << "max " << maxEnemies << " kills " << probe::run(game).kills;
  return log.str();
}

TEST(SeededRun, MinutesOfADailyRunReplayIdentically) {
  std::string a = playDailyRun(150);
  std::string b = playDailyRun(150);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(fakes::matchesReference("seeded-run.txt", a));
  // the run really fought: enemies came and some fell
  EXPECT_NE(a.find(" kills "), std::string::npos);
  EXPECT_EQ(a.find("kills 0"), std::string::npos) << a.substr(a.size() - 200);
}

}  // namespace
