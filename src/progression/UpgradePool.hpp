#pragma once
// The pool of upgrades a level-up offers, in the order the offer's roulette walks it, and the
// class-flavoured names of some of them.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progression/UpgradeContext.hpp"

namespace progression {

// A rare row is drawn 0.22 times as often and can come from an extraction cache.
enum class Rarity { Common, Rare };

using UpgradeTest = bool (*)(const UpgradeContext&);
using UpgradeEffect = void (*)(UpgradeContext&);

struct UpgradeDef {
  const char* id;
  const char* name;  // French default
  const char* desc;  // French default
  const char* icon;  // shown where the atlas has no picture
  std::array<const char*, 1> tags;
  Rarity rarity = Rarity::Common;
  int maxStacks = 0;  // 0: no limit
  // Whether the row may be offered (none: always). `requires` is a keyword here.
  UpgradeTest requiresFn = nullptr;
  // Whether the build list marks the row maxed although picks remain (none: never).
  UpgradeTest isMaxed = nullptr;
  UpgradeEffect apply = nullptr;
};

inline constexpr std::size_t UPGRADE_COUNT = 35;
extern const std::array<UpgradeDef, UPGRADE_COUNT> UPGRADE_POOL;

// The row of that id, or none.
const UpgradeDef* findUpgrade(std::string_view id);

// The class-flavoured French name of an upgrade, or an empty text when the class has none.
std::string_view classUpgradeLabel(player::PlayerClass playerClass, std::string_view upgradeId);

// The stat cap test: at least the cap less one millionth.
bool statAtCap(double value, double cap);

}  // namespace progression
