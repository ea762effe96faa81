// A seeded daily run played from floor 1 to floor 6 by a scripted player that does each
// floor's objective, fights the two bosses and takes every ascension gate: it must replay
// identically, floor for floor.
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../objectives/ScriptedPlayer.hpp"
#include "frame/GameManager.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/BossObjective.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/ReferenceFile.hpp"
#include "weapons/Pistol.hpp"

namespace {

// Drives a whole game from floor 1 until floor 7 is reached, and returns a text log of each
// objective, gate and clear. Every frame first places the player where the current objective needs
// him, then runs the game, then answers whatever choice that frame opened. Positions are written
// straight into the player, so no key presses are involved. The test plays this twice, compares
// the logs, checks one against a stored reference and searches it for the milestones.
std::string playFloorsOneToSix() {
  fakes::FakePlatform platform;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  platform.window.search = "?daily=1";
  platform.clock.nowMs = 5000;
  platform.canvas.keepFrames = 0;
  frame::GameManager game(platform.bundle, platform.dom.getElementById("game"));
  game.startRun("gunner", "seed", "magnet");
  // a sturdy player with a strong pistol beside the daily blade, so that the bosses fall
  probe::player(game).health.maxHp = probe::player(game).health.hp = 50000;
  auto pistol = std::make_shared<weapons::Pistol>(probe::player(game));
  pistol->damage = 45;
  pistol->fireRate = 6;
  pistol->range = 900;
  probe::weapons(game).push_back(pistol);

  std::ostringstream log;
  objtest::ScriptedPlayer scripted;
  double floorTime = 0;  // world seconds on this floor, for the kinds that keep moving
  int builtFloor = probe::run(game).floor;
  // Captures by reference, so each call reads the floor and objective of that moment. It writes
  // lines such as "F1 escort rule -", with the dash when the floor has no modifier.
  auto describe = [&] {
    const auto& rule = probe::floor(game).state().floorModifier;
    log << "F" << probe::run(game).floor << ' ' << probe::objective(game)->kindId() << " rule "
        << (rule ? objectives::floorRuleId(*rule) : "-") << '\n';
  };
  describe();
  // 72000 frames, twenty minutes at 60 a second. A run that gets stuck ends here, and its last
  // line then lacks the "end floor 7" the test looks for.
  const int maxFrames = 60 * 60 * 20;
  int f = 0;
  for (; f < maxFrames && probe::run(game).floor <= 6 && probe::state(game) != frame::GameState::GameOver; ++f) {
    // A choice made at the end of one pass can change the floor, so the change is picked up here,
    // before the player is placed. The floor's clock has to restart too, since the scripted
    // positions depend on it.
    if (probe::run(game).floor != builtFloor) {
      builtFloor = probe::run(game).floor;
      floorTime = 0;
      describe();
    }
    if (probe::state(game) == frame::GameState::Running) {
      // A borrowed pointer, used only until the frame runs. The frame may replace the objective,
      // which is why the code below asks the game for it again.
      auto* objective = probe::objective(game).get();
      if (auto* gate = dynamic_cast<objectives::AscensionGate*>(objective)) {
        // into the gate; on even floors stay for the rare cache, on odd ones leave once secured
        const bool leave = gate->secured && probe::run(game).floor % 2 == 1;
        probe::player(game).x = gate->gate.x + (leave ? 200 : 0);
        probe::player(game).y = gate->gate.y;
      } else if (dynamic_cast<objectives::BossObjective*>(objective)) {
        // hold the centre and let the pistol work
        probe::player(game).x = 0;
        probe::player(game).y = 0;
      } else {
        // With no position returned, the player stays where the last frame left him.
        if (const auto at = scripted.where(*objective, floorTime)) {
          probe::player(game).x = at->x;
          probe::player(game).y = at->y;
        }
      }
      // Scaled by the game's time scale to stay in step with the world: at half speed a frame adds
      // 1/120 of a second. It stands still while a choice is open.
      floorTime += (1.0 / 60) * probe::timeScale(game);
    }
    // Noted before the frame and compared after it, so the "done" line is written once, on the
    // frame where the gate takes the objective's place.
    const bool wasGate = dynamic_cast<objectives::AscensionGate*>(probe::objective(game).get()) != nullptr;
    platform.timers.runFrame(1000.0 / 60);
    if (!wasGate && dynamic_cast<objectives::AscensionGate*>(probe::objective(game).get())) {
      const auto* gate = dynamic_cast<objectives::AscensionGate*>(probe::objective(game).get());
      log << "  done at " << f << " gate " << std::round(gate->gate.x) << ',' << std::round(gate->gate.y) << " kills "
          << probe::run(game).kills << " hp " << std::round(probe::player(game).health.hp) << " boss "
          << testing_support::bossTypeText(probe::floor(game).state().defeatedBossType) << '\n';
    }
    if (probe::state(game) == frame::GameState::LevelUp)
      probe::pickUpgrade(game, probe::currentRun(game).levelUp.number(),
                         probe::currentRun(game).levelUp.cards().front());
    // The state alone doesn't tell which choice is open, so the floor's flags decide between the
    // route here and the relic below. Both log lines start with "cleared" and the floor number,
    // which lets the test search for either in the same way.
    if (probe::state(game) == frame::GameState::FloorClear && probe::floor(game).state().riskChoiceOpen) {
      const auto* gate = dynamic_cast<objectives::AscensionGate*>(probe::objective(game).get());
      log << "  cleared " << probe::run(game).floor << " at " << f << " caches "
          << probe::upgrades(game).extractionRareCaches << " secured " << (gate && gate->secured) << '\n';
      probe::pickRisk(game, ui::RiskRoute::Climb);
    }
    if (probe::state(game) == frame::GameState::FloorClear && probe::floor(game).state().relicChoiceOpen) {
      log << "  cleared " << probe::run(game).floor << " at " << f << " caches "
          << probe::upgrades(game).extractionRareCaches << " relic\n";
      const auto relics = platform.dom.querySelectorAll(platform.dom.getElementById("power-cards"), ".relic-card");
      // Without a relic to click the floor could not be left by this script, so the loop stops and
      // the last line shows the floor reached.
      if (relics.empty()) break;
      platform.dom.click(relics.front());
    }
  }
  log << "end floor " << probe::run(game).floor << " state " << frame::gameStateName(probe::state(game)) << " frames "
      << f << " kills " << probe::run(game).kills << " bossKills " << probe::run(game).bossKills;
  return log.str();
}

TEST(SeededObjectiveRun, FloorsOneToSixReplayIdentically) {
  const std::string a = playFloorsOneToSix();
  const std::string b = playFloorsOneToSix();
  // The two plays are compared first, then the reference: a change that alters both plays alike
  // would pass the first check and only show in the second.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(fakes::matchesReference("seeded-objective-run.txt", a));
  // the run got through its six floors, in their kinds, with both bosses beaten
  EXPECT_NE(a.find("end floor 7 state running"), std::string::npos) << a;
  for (const char* floor : {"F1 escort", "F2 zone", "F3 boss", "F4 relay", "F5 rift", "F6 boss"})
    EXPECT_NE(a.find(floor), std::string::npos) << floor << "\n" << a;
  // The defeated boss's type follows "boss " in the "done" line. An objective line such as "F3
  // boss rule" can't satisfy this search, nor can "boss SniperBoss".
  EXPECT_NE(a.find("boss Boss"), std::string::npos) << a;
  EXPECT_NE(a.find("boss SniperBoss"), std::string::npos) << a;
  EXPECT_NE(a.find("bossKills 2"), std::string::npos) << a;
  // The space after the number closes it, so "cleared 1 " would not be found in a line about floor
  // 10.
  for (int floor = 1; floor <= 6; ++floor)
    EXPECT_NE(a.find("cleared " + std::to_string(floor) + " "), std::string::npos) << floor << "\n" << a;
}

}  // namespace
