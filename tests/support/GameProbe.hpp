#pragma once
// The one place where tests reach into the game object's run and floor: what they read back
// after driving it through frames, events and the page, and the few things they set up
// before. When the game object's insides move, only this file follows them.
#include <memory>
#include <string>
#include <vector>

#include "audio/RhythmClock.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/bosses/Boss.hpp"
#include "frame/GameManager.hpp"
#include "objectives/EscortObjective.hpp"
#include "records/Contracts.hpp"

namespace probe {

using frame::GameManager;

// The game object and its floor name this as a friend: the probe's functions below are the
// only code outside them that reaches their private parts.
struct Access {
  static frame::Floor& floor(GameManager& g) { return g.floor_; }
  static const frame::Floor& floor(const GameManager& g) { return g.floor_; }
  static std::unique_ptr<objectives::FloorObjective>& objective(frame::Floor& f) { return f.objective_; }
  static std::unique_ptr<enemies::EnemySpawner>& spawner(frame::Floor& f) { return f.spawner_; }
  static arena::ArenaObjectList& arenaObjects(frame::Floor& f) { return f.arenaObjects_; }
  static enemies::HazardList& enemyHazards(frame::Floor& f) { return f.enemyHazards_; }
  static std::optional<objectives::FloorRuleStatus>& ruleStatus(frame::Floor& f) { return f.ruleStatus_; }
  static core::Unsubscribe& ruleRelease(frame::Floor& f) { return f.ruleRelease_; }
};

// ---- the floor ----

// The floor as its strategies see it, with its steps of the frame.
inline frame::Floor& floor(GameManager& g) { return Access::floor(g); }
inline frame::FloorState& floorState(GameManager& g) { return Access::floor(g).state(); }
inline const arena::FloorPlan& plan(const GameManager& g) { return Access::floor(g).plan(); }
inline std::unique_ptr<objectives::FloorObjective>& objective(GameManager& g) {
  return Access::objective(Access::floor(g));
}
inline std::unique_ptr<enemies::EnemySpawner>& spawner(GameManager& g) { return Access::spawner(Access::floor(g)); }
inline arena::ArenaObjectList& arenaObjects(GameManager& g) { return Access::arenaObjects(Access::floor(g)); }
inline enemies::HazardList& enemyHazards(GameManager& g) { return Access::enemyHazards(Access::floor(g)); }
inline weapons::ProjectileList& projectiles(GameManager& g) { return Access::floor(g).projectiles(); }
inline enemies::EnemyProjectileList& enemyProjectiles(GameManager& g) { return Access::floor(g).enemyProjectiles(); }
inline std::vector<player::BastionZone>& bastionZones(GameManager& g) { return Access::floor(g).bastionZones(); }
// The floor rule as the HUD shows it, and what releases the rule's listener.
inline std::optional<objectives::FloorRuleStatus>& floorRuleStatus(GameManager& g) {
  return Access::ruleStatus(Access::floor(g));
}
inline core::Unsubscribe& floorRuleRelease(GameManager& g) { return Access::ruleRelease(Access::floor(g)); }
// The floor's boss brought in by hand (at a run-random point around the player unless one is
// given) and tracked until the fight is won.
inline std::shared_ptr<enemies::Boss> placeBoss(GameManager& g, std::optional<core::Vec2> at = std::nullopt) {
  return Access::floor(g).placeBoss(g.run.floor, at);
}

// ---- the run ----

inline const std::string& state(const GameManager& g) { return g.state; }
inline player::PlayerController& player(GameManager& g) { return *g.player; }
inline enemies::EnemyList& enemies(GameManager& g) { return Access::floor(g).enemies(); }
inline double cameraX(const GameManager& g) { return g.camera.x; }
// Where the music's playback rate is heading.
inline double musicRateTarget(const GameManager& g) { return g.music->rateTarget; }
inline const std::vector<progression::UpgradeCard>& offeredCards(const GameManager& g) { return g.levelUpChoices; }
inline int floorNumber(const GameManager& g) { return g.run.floor; }
inline bool bossFloor(const GameManager& g) { return Access::floor(g).plan().bossFloor; }
inline progression::XPSystem& xp(GameManager& g) { return *g.xpSystem; }
inline progression::UpgradeSystem& upgrades(GameManager& g) { return *g.upgradeSystem; }
inline std::vector<player::Medkit>& medkits(GameManager& g) { return g.pickups->items; }
inline const std::vector<player::BastionZone>& bastionZones(const GameManager& g) {
  return Access::floor(g).bastionZones();
}
inline int campTier(const GameManager& g) { return Access::floor(g).state().camping.tier; }
inline const std::vector<progression::RelicDef>& relics(const GameManager& g) { return g.run.relics; }
inline const std::optional<std::string>& defeatedBossType(const GameManager& g) {
  return Access::floor(g).state().defeatedBossType;
}
// The floor's escort objective, or null on a floor with another objective.
inline objectives::EscortObjective* escort(GameManager& g) {
  return dynamic_cast<objectives::EscortObjective*>(Access::floor(g).objective());
}

// ---- set-up ----

// An empty arena: no enemies and no arena objects in the way.
inline void clearArena(GameManager& g) {
  enemies(g).clear();
  arenaObjects(g).clear();
}
inline std::shared_ptr<enemies::Enemy> addEnemy(GameManager& g, const enemies::EnemyOptions& o, bool ally = false) {
  auto e = std::make_shared<enemies::Enemy>(o);
  e->isAlly = ally;
  // a converted elite serves for a while; one whose time is up leaves at its first step
  if (ally) e->allyTimer = 60;
  enemies(g).push_back(e);
  return e;
}
// The floor's boss, brought in as the developer tools do.
inline std::shared_ptr<enemies::Boss> bringBoss(GameManager& g, core::Vec2 at) { return placeBoss(g, at); }
// A player without weapons, so that only the system under test strikes.
inline void disarm(GameManager& g) { g.weapons.clear(); }
// A synergy in play, as the cards that make it would leave it.
inline void activateSynergy(GameManager& g, const std::string& id) { g.upgradeSystem->activeSynergies.push_back(id); }
// A player who outlives whatever the floor throws at a test about something else.
inline void toughen(GameManager& g) { g.player->health.maxHp = g.player->health.hp = 1e9; }

// ---- read and set for the wiring tests (tests/unit/frame/Wiring*) ----

// The music's chosen track state and its context ("run:<sector>", "menu:main", "boss:<type>").
inline std::string musicState(const GameManager& g) {
  return g.music->currentState.value_or("") + ":" + g.music->currentContext.value_or("");
}
inline double musicRate(const GameManager& g) { return g.music->playbackRate(); }
// Whether the music's current track is heard (its media element playing).
inline bool musicPlaying(GameManager& g) {
  const audio::TrackEntry* t = g.music->current();
  return t && !platform::current().media.paused(t->audio);
}
inline double cameraY(const GameManager& g) { return g.camera.y; }
inline double timeScale(const GameManager& g) { return g.timeScale; }
inline int heldLevelUps(const GameManager& g) { return g.run.heldLevelUps; }
inline double runTime(const GameManager& g) { return Access::floor(g).state().runTime; }
inline double floorSpeedMult(const GameManager& g) { return Access::floor(g).state().floorSpeedMult; }
inline bool fogActive(const GameManager& g) { return Access::floor(g).state().fogActive; }
inline void setFog(GameManager& g, bool on) { Access::floor(g).state().fogActive = on; }
inline const std::optional<std::string>& floorRule(const GameManager& g) {
  return Access::floor(g).state().floorModifier;
}
// The next floor's rule, as the passage choice would force it.
inline void forceNextFloorRule(GameManager& g, const std::string& id) { g.run.pendingFloorModifier = id; }
inline int powerAKillsNeeded(const GameManager& g) { return Access::floor(g).state().powerAKillsNeeded; }
inline void chargePowers(GameManager& g) {
  g.run.powerAKills = Access::floor(g).state().powerAKillsNeeded;
  g.run.powerEHitless = Access::floor(g).state().powerEHitlessNeeded;
}

// The run's contract, as if the run had drawn row `index` of the table.
inline void setContract(GameManager& g, std::size_t index) {
  g.run.contract = records::displayContract(records::CONTRACTS[index]);
}
inline std::string accent(const GameManager& g) { return Access::floor(g).plan().theme.accent; }
inline int bestCombo() { return audio::rhythm.bestCombo; }

// How hard the view shakes now (0: still).
inline double shake(const GameManager& g) { return g.camera.trauma; }
inline std::size_t particles(const GameManager& g) { return g.effects ? g.effects->particles.size() : 0; }
inline void addArenaObject(GameManager& g, const arena::ArenaObjectOptions& o) {
  arenaObjects(g).push_back(std::make_shared<arena::ArenaObject>(o));
}

// The analyser of the track now playing (0 before the first gesture).
inline platform::AudioNodeId musicAnalyser(GameManager& g) {
  const audio::TrackEntry* t = g.music->current();
  return t ? t->analyser : 0;
}

// The media element of the track now playing (0 before the first gesture).
inline platform::MediaId musicMedia(GameManager& g) {
  const audio::TrackEntry* t = g.music->current();
  return t ? t->audio : 0;
}

inline std::string objectiveIntro(const GameManager& g) {
  const auto* o = Access::floor(g).objective();
  return o ? o->intro : std::string();
}

// The run as if it held the ember core relic.
inline void setEmberCore(GameManager& g, bool on) { g.run.relicEmberCore = on; }
// The effects' sparks of that colour.
inline long particlesOf(const GameManager& g, const std::string& colour) {
  if (!g.effects) return 0;
  long n = 0;
  for (const auto& p : g.effects->particles) n += p.color == colour;
  return n;
}

}  // namespace probe
