#pragma once
// The one place where tests reach into the game object's run and floor: what they read back
// after driving it through frames, events and the page, and the few things they set up
// before. When the game object's insides move, only this file follows them.
#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy.hpp"
#include "enemies/bosses/Boss.hpp"
#include "frame/GameManager.hpp"
#include "objectives/EscortObjective.hpp"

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

}  // namespace probe
