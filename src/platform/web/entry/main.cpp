// The game module's entry: binds the browser platform and creates the one game object on the
// page's canvas "game". The game object lives as long as the page.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "audio/RhythmClock.hpp"
#include "core/Json.hpp"
#include "frame/DevMode.hpp"
#include "frame/GameManager.hpp"
#include "objectives/FloorObjective.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {
frame::GameManager* theGame = nullptr;
}

// For the browser's console on the developer's own machine only (see src/main.js).
extern "C" int kl_dev_available() { return frame::DevMode::available() ? 1 : 0; }
extern "C" const char* kl_game_state() { return theGame && kl_dev_available() ? theGame->state.c_str() : ""; }
extern "C" int kl_game_floor() { return theGame && kl_dev_available() ? theGame->run.floor : 0; }
extern "C" int kl_game_kills() { return theGame && kl_dev_available() ? theGame->run.kills : 0; }
extern "C" double kl_game_player_x() {
  return theGame && theGame->player && kl_dev_available() ? theGame->player->x : 0;
}
extern "C" void kl_game_gain_xp(double amount) {
  if (theGame && theGame->xpSystem && kl_dev_available()) theGame->xpSystem->gainXP(amount);
}
extern "C" void kl_game_start_run(const char* classId, const char* name, const char* powerId) {
  if (theGame && kl_dev_available()) theGame->startRun(classId, name, powerId);
}

// What the music does, as JSON: the current track, the beat clock's position and the bands.
extern "C" const char* kl_game_music() {
  static std::string out;
  if (!theGame || !kl_dev_available()) return "";
  audio::MusicManager& m = *theGame->music;
  platform::Platform& p = platform::current();
  core::js::Json j = core::js::Json::object();
  j["current"] = m.currentName.value_or("");
  j["state"] = m.currentState.value_or("");
  j["unlocked"] = m.unlocked;
  j["muted"] = m.muted;
  j["rate"] = m.rate;
  audio::TrackEntry* cur = m.current();
  j["playing"] = cur && !p.media.paused(cur->audio);
  j["position"] = cur ? p.media.currentTime(cur->audio) : 0;
  j["bpm"] = audio::rhythm.bpm();
  j["now"] = audio::rhythm.now();
  j["trackTime"] = audio::rhythm.trackTime();
  j["onBeat"] = audio::rhythm.isOnBeat();
  audio::MusicBands b = m.getBands(audio::rhythm.now());
  j["bands"] = {b.bass, b.mid, b.treble};
  j["raw"] = !b.raw.empty();
  out = core::js::stringify(j);
  return out.c_str();
}

namespace {
// The floor's task as a player sees it on screen, as the objective describes it: the survivor
// and its waypoint, the safe zone, the gate, the boss's wait. Other kinds give their id only.
class JsonSceneWriter final : public objectives::SceneWriter {
 public:
  explicit JsonSceneWriter(core::js::Json& j) : j_(j) {}
  void number(std::string_view key, double value) override { j_[std::string(key)] = value; }
  void flag(std::string_view key, bool value) override { j_[std::string(key)] = value; }
  void text(std::string_view key, std::string_view value) override { j_[std::string(key)] = std::string(value); }
  void record(std::string_view key, std::initializer_list<std::pair<std::string_view, double>> fields) override {
    core::js::Json r = core::js::Json::object();
    for (const auto& [name, value] : fields) r[std::string(name)] = value;
    j_[std::string(key)] = r;
  }

 private:
  core::js::Json& j_;
};

core::js::Json objectiveScene(const objectives::FloorObjective& o) {
  core::js::Json j = core::js::Json::object();
  j["kind"] = std::string(o.kindId());
  j["completed"] = o.completed;
  JsonSceneWriter writer(j);
  o.describe(writer);
  return j;
}
}  // namespace

// Where things stand, as JSON, for a scripted player to find its way: it reads, never acts.
extern "C" const char* kl_game_scene() {
  static std::string out;
  if (!theGame || !kl_dev_available()) return "";
  frame::GameManager& g = *theGame;
  core::js::Json j = core::js::Json::object();
  j["state"] = g.state;
  j["floor"] = g.run.floor;
  j["kills"] = g.run.kills;
  j["arenaRadius"] = g.plan.radius;
  j["bossFloor"] = g.plan.bossFloor;
  j["campTier"] = g.floorState.camping.tier;
  j["floorRule"] = g.floorState.floorModifier.value_or("");
  if (g.player) {
    j["player"] = {
        {"x", g.player->x}, {"y", g.player->y}, {"hp", g.player->health.hp}, {"maxHp", g.player->health.maxHp}};
  }
  if (g.xpSystem) j["level"] = g.xpSystem->level;
  core::js::Json cards = core::js::Json::array();
  for (const auto& c : g.levelUpChoices) cards.push_back(c.id);
  j["cards"] = cards;  // the level-up offer on screen, in its order
  core::js::Json foes = core::js::Json::array();
  for (const auto& e : g.enemies) {
    if (e && !e->dead) foes.push_back({{"x", e->x}, {"y", e->y}, {"r", e->radius}, {"boss", e->isBoss}});
  }
  j["enemies"] = foes;
  core::js::Json shots = core::js::Json::array();
  for (const auto& s : g.enemyProjectiles) {
    if (s && !s->dead) shots.push_back({{"x", s->x}, {"y", s->y}});
  }
  j["shots"] = shots;
  core::js::Json gems = core::js::Json::array();
  if (g.xpSystem) {
    for (const auto& c : g.xpSystem->crystals) {
      if (!c.dead) gems.push_back({{"x", c.x}, {"y", c.y}});
    }
  }
  j["crystals"] = gems;
  core::js::Json kits = core::js::Json::array();
  if (g.pickups) {
    for (const auto& m : g.pickups->items) {
      if (!m.dead) kits.push_back({{"x", m.x}, {"y", m.y}});
    }
  }
  j["medkits"] = kits;
  if (g.objective) j["objective"] = objectiveScene(*g.objective);
  out = core::js::stringify(j);
  return out.c_str();
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
