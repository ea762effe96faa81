// A test-only module: the real page and stylesheet with the game object built as the page
// builds it, and a few entries that stand in for a player's luck, so that a browser test can
// take a run through a card, two floors and a boss floor's relic to its end on screen.
#include <string>

#include "frame/GameManager.hpp"
#include "platform/web/WebPlatform.hpp"
#include "support/GameProbe.hpp"

namespace {
frame::GameManager* theGame = nullptr;
}

extern "C" const char* kl_gameover_state() {
  return theGame ? frame::gameStateName(probe::state(*theGame)).data() : "";
}
extern "C" int kl_gameover_floor() { return theGame ? probe::run(*theGame).floor : 0; }
extern "C" int kl_gameover_level() { return theGame && probe::hasRun(*theGame) ? probe::xp(*theGame).level : 0; }

// A run that the floor's enemies cannot end before the test does.
extern "C" void kl_gameover_start(const char* name) {
  theGame->startRun("gunner", name, "bulletTime");
  probe::player(*theGame).health.maxHp = probe::player(*theGame).health.hp = 1e6;
}

extern "C" void kl_gameover_gain_xp(double amount) {
  if (probe::hasRun(*theGame)) probe::xp(*theGame).gainXP(amount);
}

// The floor ends as its gate ends it; the choice after it comes up on the page's own timer.
extern "C" void kl_gameover_clear_floor() {
  if (probe::state(*theGame) == frame::GameState::Running) probe::completeFloor(*theGame);
}

// A last hit that the player does not survive.
extern "C" void kl_gameover_die() {
  if (!probe::hasRun(*theGame)) return;
  probe::player(*theGame).health.hp = 1;
  probe::player(*theGame).health.takeDamage(50);
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p, p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
