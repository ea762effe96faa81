#pragma once
// The floor's scheduler and factory: a steady trickle just off screen, an elite on the first
// beat after each of its marks and a horde on the first bar after each of its marks. Time on
// the floor and the floor number both raise the difficulty.
#include <memory>
#include <optional>
#include <string>

#include "enemies/Bestiary.hpp"
#include "enemies/Enemy.hpp"

namespace arena {
class Camera;
}
namespace audio {
class RhythmClock;
}

namespace enemies {

class PlayerTarget;

// What the camping pressure asks of new enemies; neutral by default.
struct CampPressure {
  int tier = 0;
  double health = 1;
  double speed = 1;
  double damage = 1;
  double spawn = 1;
};

struct SpawnPos {
  double x = 0;
  double y = 0;
};

class EnemySpawner {
 public:
  // The beat clock times the elites (on a beat) and the hordes (on a bar).
  EnemySpawner(const arena::Camera* camera, const audio::RhythmClock& beat, int floor = 1);

  double effectiveTime(double runTime) const { return runTime + timeOffset; }
  double currentInterval(double runTime) const;

  // `dt` is world time, `runTime` the floor clock; appends to `enemies`.
  void update(double dt, double runTime, const PlayerTarget& player, EnemyList& enemies);

  // Just beyond the screen's corners around the player; the margin is drawn when absent.
  SpawnPos offscreenPos(const PlayerTarget& player, std::optional<double> margin = std::nullopt) const;

  std::shared_ptr<Enemy> makeFromDef(const EnemyDef& def, double x, double y, double minutes, double hpScale = 1) const;
  std::shared_ptr<Enemy> makeWalker(double x, double y, double minutes, double hpScale = 1) const;
  std::shared_ptr<Enemy> makeSprinter(double x, double y, double minutes) const;
  std::shared_ptr<Enemy> makeRelay(double x, double y, double minutes) const;

  std::shared_ptr<Enemy> spawnOne(double runTime, const PlayerTarget& player) const;
  std::shared_ptr<Enemy> spawnElite(double runTime, const PlayerTarget& player) const;
  // Appends a whole horde whatever the cap, and announces nothing.
  void spawnHorde(double runTime, const PlayerTarget& player, EnemyList& enemies) const;

  const arena::Camera* camera;
  int floor;
  double hpMult;
  double timeOffset;
  double baseInterval = 1.15;
  double minInterval = 0.34;
  double rampDuration = 300;
  std::size_t maxEnemies = 105;
  double timer = 0.5;
  double eliteInterval = 55;
  double nextEliteAt = 52;
  double hordeInterval = 80;
  double nextHordeAt = 55;
  bool bossPhase = false;
  std::optional<std::string> forcedEnemyId;
  CampPressure campPressure;
  bool eliteArmed = false;
  bool hordeArmed = false;

 private:
  double offscreenRadius(double margin) const;

  const audio::RhythmClock& beat_;
};

}  // namespace enemies
