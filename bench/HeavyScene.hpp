#pragma once
// The heavy scene that the benchmarks measure, natively and in the page: a run on floor 1 with
// every weapon at its largest upgrade count, hundreds of enemies of every standard and elite kind around the player, a
// cloud of enemy shots, the particle budget full and a screen of damage numbers.
#include "frame/GameManager.hpp"

namespace bench {

struct SceneCounts {
  int enemies = 500;
  int shots = 300;
  int particles = 240;
  int texts = 60;
};

// Starts a gunner's run and lays the scene out the same way every time; the spawner and the
// arena's obstacles are taken away so that only the scene's own entities act.
void stageHeavyScene(frame::GameManager& game, const SceneCounts& counts = {});

// Tops the lists back up to their counts after a frame: the pistol kills, shots expire and
// particles fade. Enemies killed are put back where they were first laid.
void topUpHeavyScene(frame::GameManager& game, const SceneCounts& counts = {});

// Frames after which the scene is staged afresh, so that a long measurement keeps seeing the
// same crowd rather than one that has closed in on the player.
inline constexpr int SCENE_CYCLE = 60;

}  // namespace bench
