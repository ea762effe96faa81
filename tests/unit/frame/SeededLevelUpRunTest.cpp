// A seeded daily run through several floors, taking a card by a fixed rule at every level and
// the first relic after the boss floor, must replay identically, the cards offered included.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/ReferenceFile.hpp"

namespace {

// Plays a daily run against a fake platform and writes what happened into a text log, so that two
// plays can be compared as strings. playDailyRun steps frames at 60 a second, clicks one upgrade
// card whenever the game stops for a level, then completes the floor by probe and takes either the
// first relic or the climb. The test plays it twice, compares both logs with each other, and then
// one with a stored reference. Everything that steers a play is fixed inside playDailyRun, so a
// difference between logs comes from the game.
struct Played {
  std::string log;
  int levelUps = 0;
  int floors = 0;
};

// A relic card names its relic by its class "relic-<id>".
std::string relicClass(fakes::FakeDom& dom, platform::Element card) {
  // The shared class "relic-card" has the same prefix, so it must be ruled out by name or it could
  // be returned in place of the relic's own class.
  for (const auto& cls : dom.el(card).classes)
    if (cls.rfind("relic-", 0) == 0 && cls != "relic-card") return cls;
  ADD_FAILURE() << "a relic card without its relic's class";
  return {};
}

Played playDailyRun(int floors, int secondsPerFloor) {
  fakes::FakePlatform platform;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  platform.window.search = "?daily=1";
  platform.clock.nowMs = 5000;
  platform.canvas.keepFrames = 0;
  frame::GameManager game(platform.bundle, platform.dom.getElementById("game"));
  game.startRun("gunner", "seed", "magnet");
  // the test is about the offers, not about surviving
  probe::player(game).health.maxHp = probe::player(game).health.hp = 1e9;
  Played out;
  std::ostringstream log;
  for (int floor = 1; floor <= floors; ++floor) {
    for (int f = 0; f < secondsPerFloor * 60; ++f) {
      // A phase of 480 frames is eight seconds: a key is held for the first four and released for
      // the rest. Frame 0 presses KeyD, frame 480 KeyA, frame 960 KeyD again.
      const int phase = f % 480;
      if (phase == 0) platform.window.key("keydown", f % 960 ? "KeyA" : "KeyD");
      if (phase == 240) {
        platform.window.key("keyup", "KeyA");
        platform.window.key("keyup", "KeyD");
      }
      platform.timers.runFrame(1000.0 / 60);
      if (probe::state(game) != frame::GameState::LevelUp) continue;
      // the rule: the card at the level's place among those offered
      ++out.levelUps;
      const auto& cards = probe::currentRun(game).levelUp.cards();
      log << "L" << probe::xp(game).level << "@" << probe::run(game).floor << ":";
      for (const auto& c : cards) log << c.id << ',';
      // The level modulo the number offered keeps the index in range: level 4 among three cards
      // takes index 1. The card is copied before the click, and the button below uses the same
      // index, so the log names the clicked card only while buttons and cards share their order.
      const auto picked = cards[static_cast<std::size_t>(probe::xp(game).level) % cards.size()];
      log << '>' << picked.id << '\n';
      const auto buttons = platform.dom.querySelectorAll(platform.dom.getElementById("upgrade-cards"), ".upgrade-card");
      platform.dom.click(buttons[static_cast<std::size_t>(probe::xp(game).level) % buttons.size()]);
      EXPECT_EQ(probe::state(game), frame::GameState::Running);
    }
    log << "F" << probe::run(game).floor << ' ' << probe::run(game).kills << ' ' << std::round(probe::player(game).x)
        << ',' << std::round(probe::player(game).y) << ' ' << probe::weapons(game).size() << ' '
        << probe::player(game).stats.damage << '\n';
    // The floor is completed by force after its fixed time. The relics are looked for only once
    // the 2600 ms of timers have run.
    probe::completeFloor(game);
    platform.timers.advance(2600);
    if (probe::floor(game).plan().bossFloor) {
      const auto relics = platform.dom.querySelectorAll(platform.dom.getElementById("power-cards"), ".relic-card");
      for (auto r : relics) log << "R " << relicClass(platform.dom, r) << '\n';
      EXPECT_FALSE(relics.empty()) << "no relic offered after the boss floor " << probe::run(game).floor;
      if (!relics.empty()) platform.dom.click(relics.front());
    } else {
      probe::pickRisk(game, ui::RiskRoute::Climb);
    }
    out.floors = probe::run(game).floor;
  }
  for (const auto& row : probe::progressionBuffs(game)) log << row.name << 'x' << row.count << ';';
  out.log = log.str();
  return out;
}

TEST(SeededLevelUpRun, ADailyRunTakingACardAtEveryLevelReplaysIdentically) {
  // Four floors of 45 seconds, 2700 frames each, end on floor 5 and pass a boss floor, which gives
  // the "R " line looked for below.
  const Played a = playDailyRun(4, 45);
  const Played b = playDailyRun(4, 45);
  EXPECT_EQ(a.log, b.log);
  EXPECT_TRUE(fakes::matchesReference("seeded-level-up-run.txt", a.log));
  EXPECT_EQ(a.floors, 5);
  EXPECT_GE(a.levelUps, 4) << a.log;
  EXPECT_NE(a.log.find("R "), std::string::npos) << a.log;
}

}  // namespace
