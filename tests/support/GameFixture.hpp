#pragma once
// A real game object on the fakes and the page's markup, for the whole-game scenarios: driven
// by frames, keys, clicks and bus events, read back from the page, the canvas, the music and
// (through the probe, by the names below) the run's state. One fixture for every such test.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"

namespace gametest {

// A text as a toast shows it: without the symbols in front of the words.
inline std::string words(const std::string& s) {
  std::size_t i = 0;
  // up to the first letter or digit; 0xC3 leads the accented Latin letters
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x80 && std::isalnum(c)) || c == 0xC3) break;
    ++i;
  }
  return s.substr(i);
}

class GameTest : public ::testing::Test {
 public:
  GameTest() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    platform.canvas.keepFrames = 1;
  }
  // The game is made on first use, so that a test may set up the save (or the page's address)
  // before.
  frame::GameManager& g() {
    if (!game) game = std::make_unique<frame::GameManager>(platform.bundle, platform.dom.getElementById("game"));
    return *game;
  }
  // A new game object on a clean bus (the last one's listeners go with it), on the fakes or on
  // the services given.
  frame::GameManager& remake(platform::Platform* services = nullptr) {
    game.reset();
    core::events.clear();
    game = std::make_unique<frame::GameManager>(services ? *services : platform.bundle,
                                                platform.dom.getElementById("game"));
    return *game;
  }
  void start(const std::string& cls = "gunner", const std::string& power = "magnet") {
    g().startRun(cls, "p", power);
    probe::clearArena(*game);
  }
  void frames(int n = 1) {
    g();
    for (int i = 0; i < n; ++i) platform.timers.runFrame(1000.0 / 60);
  }
  platform::Element id(const std::string& name) { return platform.dom.getElementById(name); }
  std::string text(const std::string& name) { return platform.dom.allText(id(name)); }
  bool hasClass(const std::string& name, const std::string& cls) { return platform.dom.hasClass(id(name), cls); }
  bool hidden(const std::string& name) { return hasClass(name, "hidden"); }
  std::string style(const std::string& name, const std::string& property) {
    const auto& s = platform.dom.el(id(name)).style;
    auto it = s.find(property);
    return it == s.end() ? "" : it->second;
  }
  bool contains(const std::string& name, const std::string& part) { return text(name).find(part) != std::string::npos; }
  std::vector<platform::Element> cards(const std::string& container, const std::string& selector) {
    return platform.dom.querySelectorAll(id(container), selector);
  }
  void clickFirst(const std::string& container, const std::string& selector) {
    auto found = cards(container, selector);
    ASSERT_FALSE(found.empty()) << selector;
    platform.dom.click(found.front());
  }
  void click(const std::string& name) { platform.dom.click(id(name)); }
  void key(const std::string& code, const std::string& type = "keydown") { platform.window.key(type, code); }
  // The floor clear, its 2.6 s, then the passage route of that id.
  void clearFloorAndTake(const std::string& route) {
    completeFloor();
    platform.timers.advance(2600);
    clickFirst("power-cards", ".risk-" + route);
  }
  void climbToBossFloor() {
    for (int i = 0; i < 3 && !floor().plan().bossFloor; ++i) clearFloorAndTake("climb");
    ASSERT_TRUE(floor().plan().bossFloor);
  }
  void levelUp() { xp().gainXP(xp().requiredXP()); }
  // The calls of the last drawn frame.
  const std::vector<fakes::CanvasCall>& lastFrame() {
    static const std::vector<fakes::CanvasCall> NONE;
    return platform.canvas.frames.empty() ? NONE : platform.canvas.frames.back();
  }
  // How many calls of the last frame name that string (a colour, a font, a text).
  long drew(const std::string& what) {
    const auto& calls = lastFrame();
    return std::count_if(calls.begin(), calls.end(), [&](const fakes::CanvasCall& c) { return c.text == what; });
  }
  // How many calls of the last frame are `name` with these leading numbers.
  long drewCall(const std::string& name, const std::vector<double>& numbers) {
    const auto& calls = lastFrame();
    return std::count_if(calls.begin(), calls.end(), [&](const fakes::CanvasCall& c) {
      if (c.name != name || c.numbers.size() < numbers.size()) return false;
      for (std::size_t i = 0; i < numbers.size(); ++i)
        if (std::abs(c.numbers[i] - numbers[i]) > 0.01) return false;
      return true;
    });
  }
  double hp() { return player().health.hp; }

  // ---- the game's insides, through the probe ----
  frame::GameState state() { return probe::state(g()); }
  void setState(frame::GameState s) { probe::setState(g(), s); }
  frame::Run& currentRun() { return probe::currentRun(g()); }
  frame::RunState& run() { return probe::run(g()); }
  frame::Floor& floor() { return probe::floor(g()); }
  player::PlayerController& player() { return probe::player(g()); }
  progression::XPSystem& xp() { return probe::xp(g()); }
  progression::UpgradeSystem& upgrades() { return probe::upgrades(g()); }
  weapons::WeaponList& weapons() { return probe::weapons(g()); }
  std::unique_ptr<objectives::FloorObjective>& objective() { return probe::objective(g()); }
  std::unique_ptr<enemies::EnemySpawner>& spawner() { return probe::spawner(g()); }
  arena::Camera& camera() { return probe::camera(g()); }
  std::unique_ptr<ui::UIManager>& ui() { return probe::ui(g()); }
  std::unique_ptr<audio::MusicManager>& music() { return probe::music(g()); }
  std::unique_ptr<input::Input>& input() { return probe::input(g()); }
  audio::RhythmClock& rhythm() { return probe::rhythm(g()); }
  // How hard the view shakes now (0: still).
  double shake() { return probe::shake(g()); }
  // The game's own steps.
  void update(double dt) { probe::update(g(), dt); }
  void nextFloor() { probe::nextFloor(g()); }
  void completeFloor() { probe::completeFloor(g()); }
  void togglePause() { probe::togglePause(g()); }
  // A player who outlives whatever the floor throws at a test about something else.
  void toughen() { probe::toughen(g()); }
  // A player without weapons, so that only the system under test strikes.
  void disarm() { probe::disarm(g()); }
  std::shared_ptr<enemies::Enemy> addEnemy(const enemies::EnemyOptions& o, bool ally = false) {
    return probe::addEnemy(g(), o, ally);
  }
  // Counts a bus event from now on.
  template <class Event>
  int& count() {
    auto n = std::make_shared<int>(0);
    counters.push_back(n);
    core::events.on<Event>([n](const Event&) { ++*n; });
    return *n;
  }

  fakes::FakePlatform platform;
  std::unique_ptr<frame::GameManager> game;
  std::vector<std::shared_ptr<int>> counters;
};

}  // namespace gametest
