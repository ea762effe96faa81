#pragma once
// The enemy rules that need the whole list, the player or the game's other lists at once:
// support auras, seeder pools and summons, the pools' effect on the player, separation,
// contact, mob fusion, the demolisher's death blast and the kill counters. The game object
// calls them from its frame update and its enemy:died listener with its own members.
#include <functional>
#include <string>
#include <vector>

#include "enemies/Enemy.hpp"

namespace arena {
class Camera;
}

namespace enemies {

class EnemySpawner;
class PlayerTarget;

// One seeder ground pool.
struct EnemyHazard {
  double x = 0;
  double y = 0;
  double radius = 58;
  double timer = 5.5;
  double maxTimer = 5.5;
  double tick = 0;  // seconds to the next allowed damage
};

using HazardList = std::vector<EnemyHazard>;

inline constexpr std::size_t MAX_ENEMY_HAZARDS = 18;
inline constexpr double FUSION_INTERVAL = 1.5;

// The effects' spawnBurst(x, y, count, color, maxSpeed); may be empty.
using BurstFn = std::function<void(double x, double y, int count, const std::string& color, double maxSpeed)>;

// World time, after the spawner: relay and guardian auras recomputed from nothing, seeder
// pools dropped, summoners' calls (walkers appended to `enemies`).
void updateEnemySupport(double dt, EnemyList& enemies, HazardList& hazards, const EnemySpawner& spawner, double runTime,
                        const BurstFn& burst = {});

// World time, right after the support pass: resets the player's ground slow, then each pool
// slows and stings the player on its own tick; spent pools leave.
void updateEnemyHazards(double dt, HazardList& hazards, PlayerTarget& player);

// World coordinates; animated on the page's clock.
void drawEnemyHazards(platform::Canvas2D& ctx, const HazardList& hazards, double time);  // time in seconds

// Pushes overlapping enemies apart through a grid of 32 px cells, in list order.
void resolveEnemySeparation(EnemyList& enemies);

// The contact damage an enemy deals on a touch, before the player's armour and window.
double contactDamageOf(const Enemy& enemy);

// Each live, hostile, non-beacon enemy overlapping the player touches it, in list order;
// stops as soon as `stillRunning` says the game left play (the player died).
void resolveEnemyContact(EnemyList& enemies, PlayerTarget& player, const std::function<bool()>& stillRunning = {});

// Real time. Every 1.5 s, up to three crowded 46 px cells of five or more small chasers each
// become one brute, silently (no kill, no crystal). Returns the number of brutes made.
int tryFuseMobs(double dt, double& fusionTimer, EnemyList& enemies);

// The game object's kill counting, on the run's counters: every emitted death is a kill,
// an elite (allies included) an elite kill, a boss a boss kill.
void countKill(const core::ev::EnemyDied& enemy, int& kills, int& eliteKills, int& bossKills);
// Camera shake of a kill: 0.55 for a boss, 0.14 for an elite, else 0.
double killShake(const core::ev::EnemyDied& enemy);

// What the game object shows and shakes when the enemies announce themselves.
struct EnemyAlert {
  const char* key;       // translation key
  const char* fallback;  // French default
  int durationMs;
  const char* iconId;
  double shake;
};
inline constexpr EnemyAlert ELITE_ALERT{"toast.eliteIncoming", "⚠️ Élite en approche", 2200, "alert.elite", 0.3};
inline constexpr EnemyAlert HORDE_ALERT{"toast.horde", "☠️ HORDE !", 2200, "alert.horde", 0.25};
inline constexpr EnemyAlert BOSS_ENRAGED_ALERT{"toast.bossEnraged", "🔥 LE COLOSSE S'ENRAGE", 2600, "alert.bossEnraged",
                                               0.5};
inline constexpr double BOMBER_EXPLODED_SHAKE = 0.2;
inline constexpr double DEMOLISHER_SHAKE = 0.34;

// The demolisher's death blast: hurts the player and every other live hostile non-boss
// enemy within its radius (a copy of `enemies` taken now is walked). Nested blasts run
// through the caller's enemy:died listener, which calls this again.
void explodeDemolisher(const core::ev::EnemyDied& demolisher, const EnemyList& enemies, PlayerTarget* player,
                       arena::Camera* camera);
// A floor's answer to a kill: a demolisher's death blasts that floor's enemies (the list as it
// stands at the death), that player and that view.
std::function<void(const core::ev::EnemyDied&)> demolisherRule(const EnemyList& enemies, PlayerTarget& player,
                                                               arena::Camera& camera);

}  // namespace enemies
