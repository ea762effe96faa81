// The game module's entry: binds the browser platform and creates the one game object on the
// page's canvas "game". The game object lives as long as the page.
#include <string>

#include "frame/DevMode.hpp"
#include "frame/GameManager.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {
frame::GameManager* theGame = nullptr;
}

// For the browser's console on the developer's own machine only (see src/main.js).
extern "C" int kl_dev_available() {
  platform::Platform& p = webplatform::webPlatform();
  return frame::DevMode(p.window, p.storage).available() ? 1 : 0;
}
extern "C" const char* kl_game_state() {
  return theGame && kl_dev_available() ? frame::gameStateName(theGame->currentState()).data() : "";
}
extern "C" int kl_game_floor() { return theGame && kl_dev_available() ? theGame->floorNumber() : 0; }
extern "C" int kl_game_kills() { return theGame && kl_dev_available() ? theGame->kills() : 0; }
extern "C" double kl_game_player_x() { return theGame && kl_dev_available() ? theGame->playerX() : 0; }
extern "C" void kl_game_gain_xp(double amount) {
  if (theGame && kl_dev_available()) theGame->gainXp(amount);
}
extern "C" void kl_game_start_run(const char* classId, const char* name, const char* powerId) {
  if (theGame && kl_dev_available()) theGame->startRun(classId, name, powerId);
}

// What the music does, as JSON: the current track, the beat clock's position and the bands.
extern "C" const char* kl_game_music() {
  static std::string out;
  if (!theGame || !kl_dev_available()) return "";
  out = theGame->musicJson();
  return out.c_str();
}

// Where things stand, as JSON, for a scripted player to find its way: it reads, never acts.
extern "C" const char* kl_game_scene() {
  static std::string out;
  if (!theGame || !kl_dev_available()) return "";
  out = theGame->sceneJson();
  return out.c_str();
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p, p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
