#pragma once
// The seven boss types: the key of what the game keeps per boss (its music, its featured
// relic, its archive dossier), and the one table of their written names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// In the order of the floor rotation.
enum class BossType : std::uint8_t { Colossus, Eye, Hive, Mitosis, Prism, Citadel, Anchor };

struct BossTypeName {
  BossType type;
  std::string_view name;  // the boss's class name, as records and logs write it
};

// Every boss type once, in rotation order; a new type gets its row here first.
inline constexpr std::array<BossTypeName, 7> BOSS_TYPE_NAMES{{
    {BossType::Colossus, "Boss"},
    {BossType::Eye, "SniperBoss"},
    {BossType::Hive, "SummonerBoss"},
    {BossType::Mitosis, "SplitterBoss"},
    {BossType::Prism, "PrismBoss"},
    {BossType::Citadel, "CitadelBoss"},
    {BossType::Anchor, "AnchorBoss"},
}};

inline constexpr std::array<BossType, BOSS_TYPE_NAMES.size()> BOSS_TYPES = [] {
  std::array<BossType, BOSS_TYPE_NAMES.size()> types{};
  for (std::size_t i = 0; i < types.size(); ++i) types[i] = BOSS_TYPE_NAMES[i].type;
  return types;
}();

constexpr std::string_view bossTypeName(BossType type) {
  for (const auto& row : BOSS_TYPE_NAMES)
    if (row.type == type) return row.name;
  return {};
}

// None for a text that names no boss type.
constexpr std::optional<BossType> bossTypeNamed(std::string_view name) {
  for (const auto& row : BOSS_TYPE_NAMES)
    if (row.name == name) return row.type;
  return std::nullopt;
}

// Whether a table gives each boss type exactly one row; keyOf answers a row's boss type, if
// it has one. The tables keyed by boss type assert it, so a type without its row does not build.
template <class Rows, class KeyOf>
constexpr bool keysEachBossTypeOnce(const Rows& rows, KeyOf keyOf) {
  for (BossType type : BOSS_TYPES) {
    int count = 0;
    for (const auto& row : rows) {
      const std::optional<BossType> key = keyOf(row);
      if (key && *key == type) ++count;
    }
    if (count != 1) return false;
  }
  return true;
}

}  // namespace core
