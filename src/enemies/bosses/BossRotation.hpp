#pragma once
// The seven boss types in their floor rotation, and the one way to build a boss.
#include <array>

#include "enemies/bosses/Boss.hpp"

namespace enemies {

struct BossVariant {
  core::BossType bossType;
  BossPtr (*make)(const BossOptions& options, const audio::RhythmClock& beat);
};

// Colossus, Eye, Hive, Mitosis, Prism, Citadel, Anchor.
extern const std::array<BossVariant, 7> BOSS_VARIANTS;

// max(0, round(floor / 3) - 1) modulo 7, halves up.
std::size_t bossVariantIndex(int floor);

// The floor's boss, built from a copy of the options with the floor added.
BossPtr makeBoss(int floor, const BossOptions& options, const audio::RhythmClock& beat);

}  // namespace enemies
