#pragma once
// The one place where tests reach into the game object's run and floor: what they read back
// after driving it through frames, events and the page, and the few things they set up
// before. When the game object's insides move, only this file follows them.
#include <memory>
#include <string>
#include <vector>

#include "BossTypeText.hpp"
#include "audio/AudioManager.hpp"
#include "audio/MusicManager.hpp"
#include "audio/RhythmClock.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/bosses/Boss.hpp"
#include "frame/GameManager.hpp"
#include "input/Input.hpp"
#include "objectives/BossObjective.hpp"
#include "objectives/EscortObjective.hpp"
#include "player/Pickups.hpp"
#include "records/Contracts.hpp"
#include "ui/UIManager.hpp"
#include "weapons/Pistol.hpp"

namespace probe {

using frame::GameManager;

// The game object and its floor name this as a friend: the probe's functions below are the
// only code outside them that reaches their private parts.
struct Access {
  // The game object's own members, by their names without the private mark.
  template <class G>
  static auto& gameOverInfo(G& g) {
    return g.gameOverInfo_;
  }
  template <class G>
  static auto& globalRank(G& g) {
    return g.globalRank_;
  }
  template <class G>
  static auto& liveRankInfo(G& g) {
    return g.liveRankInfo_;
  }
  template <class G>
  static auto& liveRankRefreshes(G& g) {
    return g.liveRankRefreshes_;
  }
  template <class G>
  static auto& ctx(G& g) {
    return g.ctx_;
  }
  template <class G>
  static auto& input(G& g) {
    return g.input_;
  }
  template <class G>
  static auto& camera(G& g) {
    return g.camera_;
  }
  template <class G>
  static auto& rhythm(G& g) {
    return g.rhythm_;
  }
  template <class G>
  static auto& ui(G& g) {
    return g.ui_;
  }
  template <class G>
  static auto& music(G& g) {
    return g.music_;
  }
  template <class G>
  static frame::GameState state(const G& g) {
    return g.state_;
  }
  template <class G>
  static auto& dailyMode(G& g) {
    return g.dailyMode_;
  }
  template <class G>
  static auto& dailyDay(G& g) {
    return g.dailyDay_;
  }
  template <class G>
  static auto& lastFrame(G& g) {
    return g.lastFrame_;
  }
  template <class G>
  static auto& pulse(G& g) {
    return g.pulse_;
  }
  template <class G>
  static auto& impact(G& g) {
    return g.impact_;
  }
  template <class G>
  static auto& energyRatio(G& g) {
    return g.energyRatio_;
  }
  template <class G>
  static auto& tempo(G& g) {
    return g.tempo_;
  }
  template <class G>
  static auto& renderer(G& g) {
    return g.renderer_;
  }
  template <class G>
  static auto& run(G& g) {
    return g.run_->record;
  }
  template <class G>
  static auto& timeScale(G& g) {
    return g.timeScale_;
  }
  template <class G>
  static auto& player(G& g) {
    return g.run_->player;
  }
  template <class G>
  static auto& weapons(G& g) {
    return g.run_->weapons;
  }
  template <class G>
  static auto& effects(G& g) {
    return g.run_->effects;
  }
  template <class G>
  static auto& traceStep(G& g) {
    return g.traceStep_;
  }

  // The game object's own steps, as its frame, its page or its screens call them.
  static void loop(GameManager& g, double now) { g.loop(now); }
  static void update(GameManager& g, double dt) { g.update(dt); }
  static void render(GameManager& g, double t) { g.render(t); }
  static void updateMusicTempo(GameManager& g, double dt) { g.updateMusicTempo(dt); }
  static void togglePause(GameManager& g) { g.togglePause(); }
  static void setState(GameManager& g, frame::GameState state) { g.setState(state); }
  static void setStateWithoutScreens(GameManager& g, frame::GameState state) { g.state_ = state; }
  static void handleResize(GameManager& g) { g.handleResize(); }
  static void handleGamepadInput(GameManager& g) { g.handleGamepadInput(); }
  static void showMenu(GameManager& g) { g.showMenu(); }
  static void nextFloor(GameManager& g) { g.nextFloor(); }
  static void beginAscension(GameManager& g) { g.beginAscension(); }
  static void completeFloor(GameManager& g) { g.completeFloor(); }
  static void offerRelicChoice(GameManager& g) { g.offerRelicChoice(); }
  static void enterLevelUp(GameManager& g) { g.enterLevelUp(); }
  static void pickRisk(GameManager& g, ui::RiskRoute route) { g.pickRisk(route); }
  static void pickUpgrade(GameManager& g, int offer, const progression::UpgradeCard& card) {
    g.pickUpgrade(offer, card);
  }
  static void pickRelic(GameManager& g, const progression::RelicDef& relic) { g.pickRelic(relic); }
  static std::vector<core::BuffEntry> progressionBuffs(GameManager& g) { return g.progressionBuffs(); }
  static double arenaRadius(GameManager& g) { return g.arenaRadius(); }
  static void enterGameOver(GameManager& g, frame::RunEnd how) { g.enterGameOver(how); }
  static void updateSuperPowers(GameManager& g, double dt) { g.updateSuperPowers(dt); }
  static void handleShieldChargeHits(GameManager& g, core::Vec2 from) { g.handleShieldChargeHits(from); }
  static void updateBastionZones(GameManager& g, double dt) { g.updateBastionZones(dt); }
  static void openGodPanel(GameManager& g) { g.openGodPanel(); }
  static void forceObjective(GameManager& g, const std::string& id) { g.forceObjective(id); }

  static bool hasRun(const GameManager& g) { return g.run_ != nullptr; }
  // The run as a whole, as its floor serves it.
  static frame::Run& currentRun(GameManager& g) { return *g.run_; }

  // The floor's.
  static frame::Floor& floor(GameManager& g) { return *g.floor_; }
  static const frame::Floor& floor(const GameManager& g) { return *g.floor_; }
  static std::unique_ptr<objectives::FloorObjective>& objective(frame::Floor& f) { return f.objective_; }
  static std::unique_ptr<enemies::EnemySpawner>& spawner(frame::Floor& f) { return f.spawner_; }
  static arena::ArenaObjectList& arenaObjects(frame::Floor& f) { return f.arenaObjects_; }
  static enemies::HazardList& enemyHazards(frame::Floor& f) { return f.enemyHazards_; }
  // Seconds until the pistol's next volley; below zero while it waits for a target.
  static double cooldownLeft(const weapons::Pistol& p) { return p.cooldown_; }
  // The bus's live listeners of one event.
  static std::size_t listenerCount(const core::EventBus& bus, std::string_view event) {
    return bus.listenerCount(event);
  }
};

inline double cooldownLeft(const weapons::Pistol& p) { return Access::cooldownLeft(p); }
inline std::size_t listenerCount(std::string_view event) { return Access::listenerCount(core::events, event); }

// ---- the game object's steps ----

// Each as the frame, the page or a screen calls it.
inline void loop(GameManager& g, double now) { Access::loop(g, now); }
inline void update(GameManager& g, double dt) { Access::update(g, dt); }
inline void render(GameManager& g, double t) { Access::render(g, t); }
inline void updateMusicTempo(GameManager& g, double dt) { Access::updateMusicTempo(g, dt); }
inline void togglePause(GameManager& g) { Access::togglePause(g); }
// The state as the game sets it: with the screen of that state.
inline void setState(GameManager& g, frame::GameState state) { Access::setState(g, state); }
// The state alone, the screens left as they stand: for the page benchmark, which keeps the
// game's loop out of the frames it times, and the pictures that hold the world still.
inline void setStateWithoutScreens(GameManager& g, frame::GameState state) { Access::setStateWithoutScreens(g, state); }
inline void handleResize(GameManager& g) { Access::handleResize(g); }
inline void handleGamepadInput(GameManager& g) { Access::handleGamepadInput(g); }
inline void showMenu(GameManager& g) { Access::showMenu(g); }
inline void nextFloor(GameManager& g) { Access::nextFloor(g); }
inline void beginAscension(GameManager& g) { Access::beginAscension(g); }
inline void completeFloor(GameManager& g) { Access::completeFloor(g); }
inline void offerRelicChoice(GameManager& g) { Access::offerRelicChoice(g); }
inline void enterLevelUp(GameManager& g) { Access::enterLevelUp(g); }
inline void pickRisk(GameManager& g, ui::RiskRoute route) { Access::pickRisk(g, route); }
inline void pickUpgrade(GameManager& g, int offer, const progression::UpgradeCard& card) {
  Access::pickUpgrade(g, offer, card);
}
inline void pickRelic(GameManager& g, const progression::RelicDef& relic) { Access::pickRelic(g, relic); }
inline std::vector<core::BuffEntry> progressionBuffs(GameManager& g) { return Access::progressionBuffs(g); }
inline double arenaRadius(GameManager& g) { return Access::arenaRadius(g); }
inline void enterGameOver(GameManager& g, frame::RunEnd how = frame::RunEnd::Death) { Access::enterGameOver(g, how); }
inline void updateSuperPowers(GameManager& g, double dt) { Access::updateSuperPowers(g, dt); }
inline void handleShieldChargeHits(GameManager& g, core::Vec2 from) { Access::handleShieldChargeHits(g, from); }
inline void updateBastionZones(GameManager& g, double dt) { Access::updateBastionZones(g, dt); }
inline void openGodPanel(GameManager& g) { Access::openGodPanel(g); }
inline void forceObjective(GameManager& g, const std::string& id) { Access::forceObjective(g, id); }

// ---- the game object's members ----

// Each member as it stands, to read or to set.
inline auto& gameOverInfo(GameManager& g) { return Access::gameOverInfo(g); }
inline auto& globalRank(GameManager& g) { return Access::globalRank(g); }
inline auto& liveRankInfo(GameManager& g) { return Access::liveRankInfo(g); }
inline auto& liveRankRefreshes(GameManager& g) { return Access::liveRankRefreshes(g); }
inline auto& ctx(GameManager& g) { return Access::ctx(g); }
inline auto& input(GameManager& g) { return Access::input(g); }
inline auto& camera(GameManager& g) { return Access::camera(g); }
// The game's beat clock: the combo and the music's position.
inline auto& rhythm(GameManager& g) { return Access::rhythm(g); }
inline auto& ui(GameManager& g) { return Access::ui(g); }
inline auto& music(GameManager& g) { return Access::music(g); }
inline auto& dailyMode(GameManager& g) { return Access::dailyMode(g); }
inline auto& dailyDay(GameManager& g) { return Access::dailyDay(g); }
inline auto& lastFrame(GameManager& g) { return Access::lastFrame(g); }
inline auto& pulse(GameManager& g) { return Access::pulse(g); }
inline auto& impact(GameManager& g) { return Access::impact(g); }
inline auto& energyRatio(GameManager& g) { return Access::energyRatio(g); }
inline auto& tempo(GameManager& g) { return Access::tempo(g); }
inline auto& renderer(GameManager& g) { return Access::renderer(g); }
inline auto& run(GameManager& g) { return Access::run(g); }
inline auto& weapons(GameManager& g) { return Access::weapons(g); }
inline auto& effects(GameManager& g) { return Access::effects(g); }
inline auto& traceStep(GameManager& g) { return Access::traceStep(g); }
inline double& timeScale(GameManager& g) { return Access::timeScale(g); }

// ---- the floor ----

// Whether a run is on: from its start to the menu after its end.
inline bool hasRun(const GameManager& g) { return Access::hasRun(g); }
// The run as its floor serves it.
inline frame::Run& currentRun(GameManager& g) { return Access::currentRun(g); }
// The floor as its strategies see it, with its steps of the frame.
inline frame::Floor& floor(GameManager& g) { return Access::floor(g); }
inline std::unique_ptr<objectives::FloorObjective>& objective(GameManager& g) {
  return Access::objective(Access::floor(g));
}
inline std::unique_ptr<enemies::EnemySpawner>& spawner(GameManager& g) { return Access::spawner(Access::floor(g)); }
inline arena::ArenaObjectList& arenaObjects(GameManager& g) { return Access::arenaObjects(Access::floor(g)); }
inline enemies::HazardList& enemyHazards(GameManager& g) { return Access::enemyHazards(Access::floor(g)); }

// ---- the run ----

inline frame::GameState state(const GameManager& g) { return Access::state(g); }
inline player::PlayerController& player(GameManager& g) { return *Access::player(g); }
// Where the music's playback rate is heading.
inline double musicRateTarget(const GameManager& g) { return Access::music(g)->rateTarget; }
inline progression::XPSystem& xp(GameManager& g) { return *Access::currentRun(g).xp; }
inline progression::UpgradeSystem& upgrades(GameManager& g) { return *Access::currentRun(g).upgrades; }

// ---- set-up ----

// An empty arena: no enemies and no arena objects in the way.
inline void clearArena(GameManager& g) {
  Access::floor(g).enemies().clear();
  arenaObjects(g).clear();
}
inline std::shared_ptr<enemies::Enemy> addEnemy(GameManager& g, const enemies::EnemyOptions& o, bool ally = false) {
  auto e = std::make_shared<enemies::Enemy>(o);
  e->isAlly = ally;
  // a converted elite serves for a while; one whose time is up leaves at its first step
  if (ally) e->allyTimer = 60;
  Access::floor(g).enemies().push_back(e);
  return e;
}
// The floor's boss, brought in as the developer panel does: the boss objective forced on the
// floor, its wait over, so that its boss arrives at a run-random point around the player; then
// it stands where a test puts it, before its first step.
inline std::shared_ptr<enemies::Boss> bringBoss(GameManager& g) {
  forceObjective(g, "boss");
  auto* fight = dynamic_cast<objectives::BossObjective*>(Access::floor(g).objective());
  if (!fight) return nullptr;
  fight->delay = 0;
  fight->update(0);
  return fight->boss;
}
inline std::shared_ptr<enemies::Boss> bringBoss(GameManager& g, core::Vec2 at) {
  std::shared_ptr<enemies::Boss> boss = bringBoss(g);
  if (boss) {
    boss->x = at.x;
    boss->y = at.y;
  }
  return boss;
}
// The forced boss objective's fight: none once its gate has replaced it.
inline objectives::BossObjective* bossFight(GameManager& g) {
  return dynamic_cast<objectives::BossObjective*>(Access::floor(g).objective());
}
// A player without weapons, so that only the system under test strikes.
inline void disarm(GameManager& g) { Access::weapons(g).clear(); }
// A player who outlives whatever the floor throws at a test about something else.
inline void toughen(GameManager& g) { Access::player(g)->health.maxHp = Access::player(g)->health.hp = 1e9; }

// ---- read and set for the wiring tests (tests/unit/frame/Wiring*) ----

// The music's chosen track state and its context ("run:<sector>", "menu:main", "boss:<type>").
inline std::string musicState(const GameManager& g) {
  std::string text;
  if (const auto& context = Access::music(g)->currentContext) {
    if (const auto* boss = std::get_if<core::BossType>(&*context)) text = core::bossTypeName(*boss);
    else if (const auto* sector = std::get_if<audio::HeldSector>(&*context)) text = sector->id;
    else if (const auto* section = std::get_if<audio::MenuSection>(&*context))
      text = *section == audio::MenuSection::Main      ? "main"
             : *section == audio::MenuSection::Loadout ? "loadout"
                                                       : "archive";
  }
  const auto& state = Access::music(g)->currentState;
  return (state ? std::string(audio::musicStateName(*state)) : std::string()) + ":" + text;
}
// Whether the music's current track is heard (its media element playing).
inline bool musicPlaying(GameManager& g) {
  const audio::TrackEntry* t = Access::music(g)->current();
  return t && !platform::current().media.paused(t->audio);
}
inline double timeScale(const GameManager& g) { return Access::timeScale(g); }
inline void chargePowers(GameManager& g) {
  Access::run(g).powerAKills = Access::floor(g).state().powerAKillsNeeded;
  Access::run(g).powerEHitless = Access::floor(g).state().powerEHitlessNeeded;
}

// How hard the view shakes now (0: still).
inline double shake(const GameManager& g) { return Access::camera(g).trauma; }
inline std::size_t particles(const GameManager& g) {
  return Access::effects(g) ? Access::effects(g)->particles.size() : 0;
}
inline void addArenaObject(GameManager& g, const arena::ArenaObjectOptions& o) {
  arenaObjects(g).push_back(std::make_shared<arena::ArenaObject>(o));
}

// The analyser of the track now playing (0 before the first gesture).
inline platform::AudioNodeId musicAnalyser(GameManager& g) {
  const audio::TrackEntry* t = Access::music(g)->current();
  return t ? t->analyser : 0;
}

// The media element of the track now playing (0 before the first gesture).
inline platform::MediaId musicMedia(GameManager& g) {
  const audio::TrackEntry* t = Access::music(g)->current();
  return t ? t->audio : 0;
}

// The effects' sparks of that colour.
inline long particlesOf(const GameManager& g, const std::string& colour) {
  if (!Access::effects(g)) return 0;
  long n = 0;
  for (const auto& p : Access::effects(g)->particles) n += p.color == colour;
  return n;
}

}  // namespace probe
