#pragma once
// Every event of the game's bus, one payload struct per event name. Emitters and listeners
// all use these structs: a name has exactly one payload type.
#include <memory>
#include <optional>
#include <string>

namespace enemies {
class Enemy;
class Boss;
}  // namespace enemies
namespace arena {
class ArenaObject;
}  // namespace arena

namespace core::ev {

struct ArenaObjectDestroyed {
  static constexpr const char* name = "arena-object:destroyed";
  std::shared_ptr<arena::ArenaObject> object;
};
struct BomberExploded {
  static constexpr const char* name = "bomber:exploded";
  double x = 0, y = 0;
};
struct BossAnchors {
  static constexpr const char* name = "boss:anchors";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossCitadelOpen {
  static constexpr const char* name = "boss:citadel-open";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossEnraged {
  static constexpr const char* name = "boss:enraged";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossImpact {
  static constexpr const char* name = "boss:impact";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossPrism {
  static constexpr const char* name = "boss:prism";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossSpawned {
  static constexpr const char* name = "boss:spawned";
  std::shared_ptr<enemies::Boss> boss;
  double x = 0, y = 0;
  std::string bossName;  // the payload's `name`; the struct's own `name` is the event's
  std::optional<std::string> color;
};
struct BossSplit {
  static constexpr const char* name = "boss:split";
  double x = 0, y = 0;
};
struct BossSummoned {
  static constexpr const char* name = "boss:summoned";
  double x = 0, y = 0;
};
struct DemolisherExploded {
  static constexpr const char* name = "demolisher:exploded";
  double x = 0, y = 0, radius = 0;
};
struct EliteSpawned {
  static constexpr const char* name = "elite:spawned";
};
struct EnemyDied {
  static constexpr const char* name = "enemy:died";
  std::shared_ptr<enemies::Enemy> enemy;
};
struct EnemyHit {
  static constexpr const char* name = "enemy:hit";
  double x = 0, y = 0, amount = 0;
  std::string source = "generic";
  bool isElite = false;
  bool isBoss = false;
};
struct FloorCleared {
  static constexpr const char* name = "floor:cleared";
  int floor = 0;
  double x = 0, y = 0;
  std::optional<std::string> color;
  bool boss = false;
};
struct GamePaused {
  static constexpr const char* name = "game:paused";
};
struct HordeSpawned {
  static constexpr const char* name = "horde:spawned";
};
struct MenuSection {
  static constexpr const char* name = "menu:section";
  std::string section;  // "main" or "archive"
};
struct MineExploded {
  static constexpr const char* name = "mine:exploded";
  double x = 0, y = 0;
};
struct MobsFused {
  static constexpr const char* name = "mobs:fused";
  double x = 0, y = 0;
};
struct MolotovIgnited {
  static constexpr const char* name = "molotov:ignited";
};
struct MolotovThrown {
  static constexpr const char* name = "molotov:thrown";
};
struct PauseToggle {
  static constexpr const char* name = "pause:toggle";
};
struct PlayerDamaged {
  static constexpr const char* name = "player:damaged";
  double hp = 0, maxHp = 0;
};
struct PlayerDash {
  static constexpr const char* name = "player:dash";
  double x = 0, y = 0, dirX = 0, dirY = 0;
  bool shield = false;
};
struct PlayerDied {
  static constexpr const char* name = "player:died";
};
struct PlayerHealed {
  static constexpr const char* name = "player:healed";
  double hp = 0, maxHp = 0;
};
struct PlayerLevelUp {
  static constexpr const char* name = "player:levelup";
  int level = 0;
};
struct PowerAdrenaline {
  static constexpr const char* name = "power:adrenaline";
};
struct PowerAlly {
  static constexpr const char* name = "power:ally";
};
struct PowerBulletTime {
  static constexpr const char* name = "power:bulletTime";
};
struct PowerMagnet {
  static constexpr const char* name = "power:magnet";
};
struct PowerShockwave {
  static constexpr const char* name = "power:shockwave";
};
struct RageEnded {
  static constexpr const char* name = "rage:ended";
};
struct RageStarted {
  static constexpr const char* name = "rage:started";
  int tier = 0;
};
struct RecordBeaten {
  static constexpr const char* name = "record:beaten";
};
struct RelicEmberBurst {
  static constexpr const char* name = "relic:emberBurst";
  double x = 0, y = 0, radius = 0;
};
struct RhythmCombo {
  static constexpr const char* name = "rhythm:combo";
  int combo = 0;
};
struct RiftClosed {
  static constexpr const char* name = "rift:closed";
};
struct RunAbandon {
  static constexpr const char* name = "run:abandon";
};
struct RunRestart {
  static constexpr const char* name = "run:restart";
};
struct ShieldBulwark {
  static constexpr const char* name = "shield:bulwark";
  double x = 0, y = 0, duration = 0;
};
struct ShieldImpact {
  static constexpr const char* name = "shield:impact";
  double x = 0, y = 0;
};
struct SynergyUnlocked {
  static constexpr const char* name = "synergy:unlocked";
  std::string id, icon, iconId;
  std::string synergyName;  // the payload's `name`
  std::string desc, label;
};
struct WeaponFired {
  static constexpr const char* name = "weapon:fired";
};
struct WordLetter {
  static constexpr const char* name = "word:letter";
};
struct XpGained {
  static constexpr const char* name = "xp:gained";
  double amount = 0;  // negative for a dash's cost
  double current = 0, required = 0;
  bool fullHealthBonus = false;
};
struct XpPickup {
  static constexpr const char* name = "xp:pickup";
};
struct ZoneEliminated {
  static constexpr const char* name = "zone:eliminated";
};

}  // namespace core::ev
