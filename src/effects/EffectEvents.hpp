#pragma once
// Payloads of the bus events that the combat effects hear. Entities travel as shared
// pointers to types declared elsewhere; the effects never look inside them themselves.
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

namespace effects {

struct EnemyHit {
  static constexpr const char* name = "enemy:hit";
  double x = 0;
  double y = 0;
  double amount = 0;
  std::string source = "generic";
  bool isElite = false;
  bool isBoss = false;
};

struct EnemyDied {
  static constexpr const char* name = "enemy:died";
  std::shared_ptr<enemies::Enemy> enemy;
};

struct PlayerDamaged {
  static constexpr const char* name = "player:damaged";
  double hp = 0;
  double maxHp = 0;
};

struct MobsFused {
  static constexpr const char* name = "mobs:fused";
  double x = 0;
  double y = 0;
};

struct BomberExploded {
  static constexpr const char* name = "bomber:exploded";
  double x = 0;
  double y = 0;
};

struct DemolisherExploded {
  static constexpr const char* name = "demolisher:exploded";
  double x = 0;
  double y = 0;
  double radius = 0;
};

struct ArenaObjectDestroyed {
  static constexpr const char* name = "arena-object:destroyed";
  std::shared_ptr<arena::ArenaObject> object;
};

struct PlayerDash {
  static constexpr const char* name = "player:dash";
  double x = 0;
  double y = 0;
  double dirX = 0;
  double dirY = 0;
  bool shield = false;
};

struct ShieldImpact {
  static constexpr const char* name = "shield:impact";
  double x = 0;
  double y = 0;
};

struct RelicEmberBurst {
  static constexpr const char* name = "relic:emberBurst";
  double x = 0;
  double y = 0;
  double radius = 0;
};

struct BossSpawned {
  static constexpr const char* name = "boss:spawned";
  std::shared_ptr<enemies::Boss> boss;
  double x = 0;
  double y = 0;
  std::string bossName;  // the payload's `name`; the struct's own `name` is the event's
  std::optional<std::string> color;
};

struct BossEnraged {
  static constexpr const char* name = "boss:enraged";
  double x = 0;
  double y = 0;
  std::optional<std::string> color;
};

struct BossSplit {
  static constexpr const char* name = "boss:split";
  double x = 0;
  double y = 0;
};

struct BossPrism {
  static constexpr const char* name = "boss:prism";
  double x = 0;
  double y = 0;
  std::optional<std::string> color;
};

struct BossCitadelOpen {
  static constexpr const char* name = "boss:citadel-open";
  double x = 0;
  double y = 0;
  std::optional<std::string> color;
};

struct BossAnchors {
  static constexpr const char* name = "boss:anchors";
  double x = 0;
  double y = 0;
  std::optional<std::string> color;
};

struct FloorCleared {
  static constexpr const char* name = "floor:cleared";
  int floor = 0;
  double x = 0;
  double y = 0;
  std::optional<std::string> color;
  bool boss = false;
};

}  // namespace effects
