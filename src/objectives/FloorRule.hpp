#pragma once
// The five floor rules by name. An id is text only where text is asked for: the translation
// keys floorMod.<id> and the developer scene's report.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace objectives {

// In the order of FLOOR_MODIFIERS, which the roll draws from.
enum class FloorRule : std::uint8_t { Frenzy, Armored, Goldrush, Explosive, Fog };

inline constexpr std::size_t FLOOR_RULE_COUNT = 5;

constexpr std::string_view floorRuleId(FloorRule rule) {
  constexpr std::array<std::string_view, FLOOR_RULE_COUNT> IDS = {"frenzy", "armored", "goldrush", "explosive", "fog"};
  return IDS[static_cast<std::size_t>(rule)];
}

}  // namespace objectives
