#pragma once
// Every standard enemy and elite as data, and the order in which the standard kinds are rolled.
#include <limits>
#include <string_view>

#include "enemies/EnemyKind.hpp"

namespace enemies {

struct EnemyDef {
  const char* id;
  const char* name;  // French, shown only by the developer mode
  const char* role;  // French, developer mode only
  EnemyKind kind;
  int appearsFloor = 1;
  double appearsAt = 0;  // seconds of effective time; 0 = never rolled
  double ramp = 240;
  double maxWeight = 0;
  double hpBase = 0;
  double hpPerMinute = 0;
  double speedBase = 0;
  double speedRandom = 0;
  double speedPerMinute = 0;
  double speedCap = std::numeric_limits<double>::infinity();
  double contactDamage = 0;
  double xpValue = 0;
  double radius = 0;
  const char* color = "";
  bool isElite = false;
};

inline constexpr EnemyDef BESTIARY[] = {
    {"walker", "Errant", "masse", EnemyKind::Chaser, 1, 0, 240, 1, 20, 8, 70, 20, 12, 60, 10, 1, 13, "#ff2e6e"},
    {"sprinter", "Sprinter", "pression", EnemyKind::Chaser, 1, 45, 240, 0.22, 8, 4, 150, 30, 10, 50, 6, 1, 10,
     "#ffd23e"},
    {"bomber", "Kamikaze", "zone explosive", EnemyKind::Bomber, 2, 60, 240, 0.12, 10, 3, 125, 0, 8, 40, 5, 2, 11,
     "#ff9f2a"},
    {"spitter", "Cracheur", "distance", EnemyKind::Spitter, 3, 90, 240, 0.16, 14, 5, 60, 0, 8, 40, 6, 2, 12, "#54ff8c"},
    {"relay", "Relais", "support", EnemyKind::Relay, 3, 120, 260, 0.08, 30, 9, 68, 0, 5, 28, 4, 4, 15, "#be7bff"},
    {"seeder", "Semeur", "contrôle terrain", EnemyKind::Seeder, 4, 150, 260, 0.09, 18, 6, 96, 0, 8, 42, 7, 3, 13,
     "#9cff3e"},
    {"sniper", "Sniper", "tir télégraphié", EnemyKind::Sniper, 4, 180, 280, 0.06, 16, 5, 58, 0, 5, 28, 5, 4, 14,
     "#ff6bd6"},
    {"demolisher", "Demolisseur", "bombe vivante", EnemyKind::Demolisher, 5, 180, 300, 0.07, 95, 28, 54, 8, 5, 26, 18,
     7, 22, "#ff5f38"},
};

inline constexpr EnemyDef ELITE_BESTIARY[] = {
    {"brute", "Brute", "élite de contact", EnemyKind::Chaser, 1, 0, 240, 0, 250, 120, 50, 0, 8, 40, 25, 12, 26,
     "#c96bff", true},
    {"spitterElite", "Cracheuse d'élite", "élite à distance", EnemyKind::Spitter, 1, 0, 240, 0, 160, 80, 55, 0, 6, 30,
     12, 10, 20, "#2affb0", true},
    {"guardian", "Gardien", "élite protectrice", EnemyKind::Guardian, 4, 0, 240, 0, 210, 105, 62, 0, 6, 32, 18, 11, 23,
     "#62a8ff", true},
    {"summoner", "Invocateur", "élite d'invocation", EnemyKind::Summoner, 7, 0, 240, 0, 175, 90, 58, 0, 5, 28, 12, 12,
     21, "#ff7b66", true},
};

// The walker is not rolled: it is what remains when the roll passes every weight.
inline constexpr const char* STANDARD_ENEMY_ORDER[] = {"spitter", "bomber", "demolisher", "relay",
                                                       "seeder",  "sniper", "sprinter"};

// The row's roll weight at this effective time on this floor.
double enemyWeight(const EnemyDef& def, double effectiveTime, int floor = std::numeric_limits<int>::max());

// The standard row with this id, or none.
const EnemyDef* findStandardDef(std::string_view id);
// The elite row with this id, or none.
const EnemyDef* findEliteDef(std::string_view id);
// A standard row first, else an elite row; none when neither table has the id.
const EnemyDef* findEnemyDef(std::string_view id);

}  // namespace enemies
