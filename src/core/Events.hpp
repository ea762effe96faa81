/*
 * Gives emitters and listeners typed data in place of loose values: each event is a plain struct
 * whose NAME holds the event's text and whose other members, if it has them, hold the data. NAME
 * belongs to the type, so it can be read without an instance and takes no room in a payload.
 * Numbers, flags and enums start from a set value, while strings and optionals start empty, so a
 * member left out is still defined. There are no methods here: an emitter fills a struct and its
 * listeners read it.
 */
#pragma once
// Every event of the game's bus, one payload struct per event name. Emitters and listeners
// all use these structs: a name has exactly one payload type.
#include <optional>
#include <string>

#include "core/BossType.hpp"
#include "core/DamageSource.hpp"
#include "core/EnemyKind.hpp"
#include "core/MenuSection.hpp"

namespace core::ev {

struct ArenaObjectDestroyed {
  static constexpr const char* NAME = "arena-object:destroyed";
  double x = 0, y = 0;  // where the object stood
};
struct BomberExploded {
  static constexpr const char* NAME = "bomber:exploded";
  double x = 0, y = 0;
};
struct BossAnchors {
  static constexpr const char* NAME = "boss:anchors";
  double x = 0, y = 0;
  // An empty optional means that no colour was given, which an empty string would not make plain.
  // The other optional colours below read the same way.
  std::optional<std::string> color;
};
struct BossCitadelOpen {
  static constexpr const char* NAME = "boss:citadel-open";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossEnraged {
  static constexpr const char* NAME = "boss:enraged";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossImpact {
  static constexpr const char* NAME = "boss:impact";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossPrism {
  static constexpr const char* NAME = "boss:prism";
  double x = 0, y = 0;
  std::optional<std::string> color;
};
struct BossSpawned {
  static constexpr const char* NAME = "boss:spawned";
  // Stands before x and y, unlike in the other boss events, so a positional braced list that fits
  // BossImpact does not fit here.
  std::optional<BossType> bossType;  // the key of its track
  double x = 0, y = 0;
  std::string bossName;  // the payload's `name`; the struct's own `name` is the event's
  std::optional<std::string> color;
};
struct BossSplit {
  static constexpr const char* NAME = "boss:split";
  double x = 0, y = 0;
};
struct BossSummoned {
  static constexpr const char* NAME = "boss:summoned";
  double x = 0, y = 0;
};
struct DemolisherExploded {
  static constexpr const char* NAME = "demolisher:exploded";
  // A radius goes with the position here; BomberExploded has the position alone.
  double x = 0, y = 0, radius = 0;
};
// No data: the event itself is the whole message. The same holds for the other structs that have
// NAME alone.
struct EliteSpawned {
  static constexpr const char* NAME = "elite:spawned";
};
// A demolisher's death blast: its reach and what it deals; none for the other kinds.
struct DeathBlast {
  // No NAME, as this is a part of EnemyDied and not an event. The player and the enemies have
  // separate damage values, so one blast can deal a different amount to each.
  double radius = 0, playerDamage = 0, enemyDamage = 0;
};
// The dead enemy as it was when it fell.
struct EnemyDied {
  static constexpr const char* NAME = "enemy:died";
  // Plain values with no pointer to the enemy, so the payload stays readable once the enemy is
  // gone. This radius is the enemy's own; that of the blast is blast->radius.
  double x = 0, y = 0, radius = 0;
  std::string color;
  EnemyKind kind = EnemyKind::Chaser;
  // Three separate flags: the type lets more than one be true, so test each by itself.
  bool isElite = false, isBoss = false, isAlly = false;
  double xpValue = 0;
  // Check that it holds a value before reading it: dereferencing an empty optional is undefined
  // behaviour.
  std::optional<DeathBlast> blast;
};
struct EnemyHit {
  static constexpr const char* NAME = "enemy:hit";
  double x = 0, y = 0, amount = 0;
  DamageSource source = DamageSource::Generic;
  bool isElite = false;
  bool isBoss = false;
};
struct FloorCleared {
  static constexpr const char* NAME = "floor:cleared";
  int floor = 0;
  double x = 0, y = 0;
  std::optional<std::string> color;
  bool boss = false;
};
struct GamePaused {
  static constexpr const char* NAME = "game:paused";
};
struct HordeSpawned {
  static constexpr const char* NAME = "horde:spawned";
};
struct MenuSection {
  static constexpr const char* NAME = "menu:section";
  // The core:: prefix is needed: inside this struct a plain MenuSection names the struct itself,
  // which hides the enum.
  core::MenuSection section = core::MenuSection::Main;  // the main menu or the archive
};
struct MineExploded {
  static constexpr const char* NAME = "mine:exploded";
  double x = 0, y = 0;
};
struct MobsFused {
  static constexpr const char* NAME = "mobs:fused";
  double x = 0, y = 0;
};
struct MolotovIgnited {
  static constexpr const char* NAME = "molotov:ignited";
};
struct MolotovThrown {
  static constexpr const char* NAME = "molotov:thrown";
};
struct PauseToggle {
  static constexpr const char* NAME = "pause:toggle";
};
struct PlayerDamaged {
  static constexpr const char* NAME = "player:damaged";
  // Health and its maximum, not the amount lost. Both start at 0, and 0 / 0 in doubles is NaN, so
  // a ratio needs a maxHp that was filled in.
  double hp = 0, maxHp = 0;
};
struct PlayerDash {
  static constexpr const char* NAME = "player:dash";
  // A direction left at its default is (0, 0), which has no length to divide by when normalising.
  double x = 0, y = 0, dirX = 0, dirY = 0;
  bool shield = false;
};
struct PlayerDied {
  static constexpr const char* NAME = "player:died";
};
struct PlayerHealed {
  static constexpr const char* NAME = "player:healed";
  double hp = 0, maxHp = 0;
};
struct PlayerLevelUp {
  static constexpr const char* NAME = "player:levelup";
  int level = 0;
};
struct PowerAdrenaline {
  static constexpr const char* NAME = "power:adrenaline";
};
struct PowerAlly {
  static constexpr const char* NAME = "power:ally";
};
struct PowerBulletTime {
  // Capitals count when texts are compared: this one has bulletTime, while player:levelup is all
  // lower case. Taking the text from NAME avoids a mismatch.
  static constexpr const char* NAME = "power:bulletTime";
};
struct PowerMagnet {
  static constexpr const char* NAME = "power:magnet";
};
struct PowerShockwave {
  static constexpr const char* NAME = "power:shockwave";
};
struct RageEnded {
  static constexpr const char* NAME = "rage:ended";
};
struct RageStarted {
  static constexpr const char* NAME = "rage:started";
  int tier = 0;
};
struct RecordBeaten {
  static constexpr const char* NAME = "record:beaten";
};
struct RelicEmberBurst {
  static constexpr const char* NAME = "relic:emberBurst";
  double x = 0, y = 0, radius = 0;
};
struct RhythmCombo {
  static constexpr const char* NAME = "rhythm:combo";
  int combo = 0;
};
struct RiftClosed {
  static constexpr const char* NAME = "rift:closed";
};
struct RunAbandon {
  static constexpr const char* NAME = "run:abandon";
};
struct RunRestart {
  static constexpr const char* NAME = "run:restart";
};
struct ShieldBulwark {
  static constexpr const char* NAME = "shield:bulwark";
  double x = 0, y = 0, duration = 0;
};
struct ShieldImpact {
  static constexpr const char* NAME = "shield:impact";
  double x = 0, y = 0;
};
struct SynergyUnlocked {
  static constexpr const char* NAME = "synergy:unlocked";
  // The payload owns its strings, so a copy of the struct does not depend on the emitter's data.
  std::string id, icon, iconId;
  std::string synergyName;  // the payload's `name`
  std::string desc, label;
};
struct WeaponFired {
  static constexpr const char* NAME = "weapon:fired";
};
struct WordLetter {
  static constexpr const char* NAME = "word:letter";
};
struct XpGained {
  static constexpr const char* NAME = "xp:gained";
  double amount = 0;  // negative for a dash's cost
  // As with maxHp, required starts at 0, so check it before dividing current by it.
  double current = 0, required = 0;
  bool fullHealthBonus = false;
};
struct XpPickup {
  static constexpr const char* NAME = "xp:pickup";
};
struct ZoneEliminated {
  static constexpr const char* NAME = "zone:eliminated";
};

}  // namespace core::ev
