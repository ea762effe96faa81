#pragma once
// The boss relics: the table, the offer of three after a boss floor, the displayed copy, each
// relic's effect, and the ember core's fire burst that the game object runs at every kill.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RunRandom.hpp"
#include "enemies/Enemy.hpp"
#include "progression/RelicDef.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class PlayerController;
}

namespace progression {

extern const std::vector<RelicDef> RELICS;

// Boss-type id to the id of the relic its offer features.
struct BossRelic {
  const char* bossType;
  const char* relicId;
};
extern const std::vector<BossRelic> BOSS_RELICS;

struct EmberCoreConstants {
  double chance = 0.18;
  double damage = 18;
  double radius = 150;
};
inline constexpr EmberCoreConstants EMBER_CORE{};

// Up to three distinct rows of the pool, in drawing order; one draw per row.
std::vector<RelicDef> pickRelics(const core::RandomSource& random, const std::vector<RelicDef>& pool = RELICS);
// The offer after the boss of that type, its featured relic first in the pool.
std::vector<RelicDef> pickBossRelics(std::string_view bossType, const core::RandomSource& random);
// A copy with the name and the description in the current language.
RelicDef displayRelic(const RelicDef& relic);

using BurstFn = std::function<void(double x, double y, int count, const std::string& color, double maxSpeed)>;

// The ember core at one kill: nothing (and no draw) without the relic or for a boss; else one
// draw, and below the chance a fire wave that hits every other live non-boss enemy in reach.
// A kill inside the wave emits enemy:died at once, so the chain may go on from there.
void emberCoreOnKill(bool relicEmberCore, const enemies::Enemy& dead, const enemies::EnemyList& enemies,
                     const BurstFn& burst);

}  // namespace progression
