#pragma once
// The boss relics: the table, the offer of three after a boss floor, the displayed copy, each
// relic's effect, and the ember core's fire burst that the game object runs at every kill.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BossType.hpp"
#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "progression/RelicDef.hpp"

namespace progression {

extern const std::vector<RelicDef> RELICS;

// The relic each boss's offer features.
struct BossRelic {
  core::BossType bossType;
  std::string_view relicId;
};
inline constexpr std::array<BossRelic, 7> BOSS_RELICS{{
    {core::BossType::Colossus, "colossus-plating"},
    {core::BossType::Eye, "prism-lens"},
    {core::BossType::Hive, "ember-core"},
    {core::BossType::Mitosis, "prism-lens"},
    {core::BossType::Prism, "prism-lens"},
    {core::BossType::Citadel, "colossus-plating"},
    {core::BossType::Anchor, "ember-core"},
}};
static_assert(core::keysEachBossTypeOnce(BOSS_RELICS, [](const BossRelic& row) {
  return std::optional<core::BossType>(row.bossType);
}));

struct EmberCoreConstants {
  double chance = 0.18;
  double damage = 18;
  double radius = 150;
};
inline constexpr EmberCoreConstants EMBER_CORE{};

// Up to three distinct rows of the pool, in drawing order; one draw per row.
std::vector<RelicDef> pickRelics(const core::RandomSource& random, const std::vector<RelicDef>& pool = RELICS);
// The offer after the boss of that type, its featured relic first in the pool.
std::vector<RelicDef> pickBossRelics(core::BossType bossType, const core::RandomSource& random);
// A copy with the name and the description in the current language.
RelicDef displayRelic(const RelicDef& relic);

using BurstFn = std::function<void(double x, double y, int count, const std::string& color, double maxSpeed)>;

// The ember core at one kill: nothing (and no draw) without the relic or for a boss; else one
// draw, and below the chance a fire wave that hits every other live non-boss enemy in reach.
// A kill inside the wave emits enemy:died at once, so the chain may go on from there.
void emberCoreOnKill(bool relicEmberCore, const core::ev::EnemyDied& dead, const enemies::EnemyList& enemies,
                     const BurstFn& burst);

}  // namespace progression
