// A test-only module: the real page and stylesheet with the game object built as the page
// builds it, and one entry that takes a run to a chosen floor, plays a few seconds of its
// objective (or opens its ascension gate) and then holds the picture still, so that a browser
// test can take its screenshot.
#include <string>

#include "frame/GameManager.hpp"
#include "objectives/BossObjective.hpp"
#include "platform/web/WebPlatform.hpp"
#include "support/GameProbe.hpp"

namespace {
frame::GameManager* theGame = nullptr;
}

// The kind id of the floor's objective ("" for the gate), after the steps.
extern "C" const char* kl_objectives_show(int floor, int openGate) {
  static std::string kind;
  auto& game = *theGame;
  // A fresh run for every picture: the same floor always starts from the same place.
  game.startRun("gunner", "shot", "magnet");
  probe::player(game).health.maxHp = probe::player(game).health.hp = 1e6;
  while (probe::run(game).floor < floor) probe::nextFloor(game);
  if (auto* boss = dynamic_cast<objectives::BossObjective*>(probe::objective(game).get())) boss->delay = 0.5;
  // a few seconds of the floor, so that what the objective places and times is under way
  for (int i = 0; i < 4 * 60 && probe::state(game) == frame::GameState::Running; ++i) probe::update(game, 1.0 / 60);
  if (openGate) probe::beginAscension(game);
  for (int i = 0; i < 30 && probe::state(game) == frame::GameState::Running; ++i) probe::update(game, 1.0 / 60);
  // Held still: the frames go on drawing, but nothing moves and no screen comes up.
  probe::setStateWithoutScreens(game, frame::GameState::LevelUp);
  kind = probe::objective(game) ? std::string(probe::objective(game)->kindId()) : "";
  return kind.c_str();
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p, p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
