#pragma once
// Tags and synergies: each pick counts toward its tag; a tag at its threshold, or a class with
// its condition, unlocks a synergy for the run, announced once and given once.
#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progression/UpgradeCard.hpp"
#include "progression/UpgradeContext.hpp"
#include "weapons/Tunables.hpp"

namespace progression {

using TagCounts = std::map<std::string, int, std::less<>>;

// A synergy's effect on one kind of weapon, given once to each held weapon of that kind.
struct WeaponEffect {
  weapons::WeaponKind kind{};
  void (*give)(weapons::Tunables&) = nullptr;
};

struct SynergyDef {
  const char* id;
  const char* iconId;
  const char* tag;  // none for the two class synergies
  const char* label;
  int threshold;  // 0 for the two class synergies
  const char* icon;
  const char* name;  // French default
  const char* desc;  // French default
  // The class synergies' own test; none means the tag's count against the threshold.
  bool (*condition)(const UpgradeContext&, const TagCounts&) = nullptr;
  // The one-time effect on the player, or none, given once per run under its mark; when
  // playerTakes is given, only to a run it holds for.
  void (*playerEffect)(UpgradeContext&) = nullptr;
  const char* playerMark = nullptr;
  bool (*playerTakes)(const UpgradeContext&) = nullptr;
  // The effects on the weapon kinds that take one; the unused places have no give.
  std::array<WeaponEffect, 4> weaponEffects{};
};

inline constexpr std::size_t SYNERGY_COUNT = 7;
extern const std::array<SynergyDef, SYNERGY_COUNT> SYNERGY_DEFS;

const SynergyDef* findSynergy(std::string_view id);
// The tag synergy of a tag, or none.
const SynergyDef* synergyForTag(std::string_view tag);

TagProgress tagProgress(std::string_view tag, const TagCounts& counts);

// The ring an active synergy draws around the player.
struct SynergyRing {
  std::string color;
  double radius = 0;  // added to the player's radius
  double speed = 0;   // dash drift; the sign gives the direction
};

// One ring per active synergy, in table order whatever the unlock order.
std::vector<SynergyRing> getSynergyVisuals(std::span<const std::string> activeSynergies);

}  // namespace progression
