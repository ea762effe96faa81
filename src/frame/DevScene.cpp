// What the page's console reads on the developer's own machine: the music's state and where
// things stand in the run, as JSON. It reads, never acts.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "audio/RhythmClock.hpp"
#include "core/Json.hpp"
#include "frame/GameManager.hpp"
#include "objectives/FloorRule.hpp"
#include "player/Pickups.hpp"

namespace frame {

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

double GameManager::playerX() const { return run_ ? run_->player->x : 0; }

void GameManager::gainXp(double amount) {
  if (run_) run_->xp->gainXP(amount);
}

std::string GameManager::musicJson() const {
  audio::MusicManager& m = *music_;
  platform::Platform& p = services_;
  core::js::Json j = core::js::Json::object();
  j["current"] = m.currentName.value_or("");
  j["state"] = m.currentState ? std::string(audio::musicStateName(*m.currentState)) : std::string();
  j["unlocked"] = m.unlocked;
  j["muted"] = m.muted;
  j["rate"] = m.rate;
  audio::TrackEntry* cur = m.current();
  j["playing"] = cur && !p.media.paused(cur->audio);
  j["position"] = cur ? p.media.currentTime(cur->audio) : 0;
  j["bpm"] = rhythm_.bpm();
  j["now"] = rhythm_.now();
  j["trackTime"] = rhythm_.trackTime();
  j["onBeat"] = rhythm_.isOnBeat();
  audio::MusicBands b = m.getBands(rhythm_.now());
  j["bands"] = {b.bass, b.mid, b.treble};
  j["raw"] = !b.raw.empty();
  return core::js::stringify(j);
}

std::string GameManager::sceneJson() const {
  core::js::Json j = core::js::Json::object();
  j["state"] = std::string(gameStateName(state_));
  if (!run_) {
    // The menu: no run, nothing on the arena.
    j["floor"] = 0;
    j["kills"] = 0;
    for (const char* list : {"cards", "enemies", "shots", "crystals", "medkits"}) j[list] = core::js::Json::array();
    return core::js::stringify(j);
  }
  const FloorState& floorState = floor_->state();
  const arena::FloorPlan& plan = floor_->plan();
  j["floor"] = run_->record.floor;
  j["kills"] = run_->record.kills;
  j["arenaRadius"] = plan.radius;
  j["bossFloor"] = plan.bossFloor;
  j["campTier"] = floorState.camping.tier;
  j["floorRule"] = std::string(floorState.floorModifier ? objectives::floorRuleId(*floorState.floorModifier) : "");
  j["player"] = {{"x", run_->player->x},
                 {"y", run_->player->y},
                 {"hp", run_->player->health.hp},
                 {"maxHp", run_->player->health.maxHp}};
  j["level"] = run_->xp->level;
  core::js::Json cards = core::js::Json::array();
  for (const auto& c : run_->levelUp.cards()) cards.push_back(c.id);
  j["cards"] = cards;  // the level-up offer on screen, in its order
  core::js::Json foes = core::js::Json::array();
  for (const auto& e : floor_->enemies()) {
    if (e && !e->dead) foes.push_back({{"x", e->x}, {"y", e->y}, {"r", e->radius}, {"boss", e->isBoss}});
  }
  j["enemies"] = foes;
  core::js::Json shots = core::js::Json::array();
  for (const auto& s : floor_->enemyProjectiles()) {
    if (s && !s->dead) shots.push_back({{"x", s->x}, {"y", s->y}});
  }
  j["shots"] = shots;
  core::js::Json gems = core::js::Json::array();
  for (const auto& c : floor_->crystals()) {
    if (!c.dead) gems.push_back({{"x", c.x}, {"y", c.y}});
  }
  j["crystals"] = gems;
  core::js::Json kits = core::js::Json::array();
  for (const auto& m : floor_->medkits()) {
    if (!m.dead) kits.push_back({{"x", m.x}, {"y", m.y}});
  }
  j["medkits"] = kits;
  if (const objectives::FloorObjective* objective = floor_->objective()) j["objective"] = objectiveScene(*objective);
  return core::js::stringify(j);
}

}  // namespace frame
