#pragma once
// The floor rules: a special condition drawn (or forced by the passage choice) when a floor
// begins. A rule has no removal: the floor resets what rules set before the next draw.
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "objectives/FloorContext.hpp"
#include "objectives/FloorRule.hpp"
#include "objectives/ObjectiveStatus.hpp"

namespace objectives {

struct FloorModifierDef {
  FloorRule id;
  std::string_view iconId;
  std::string_view icon;
  std::string_view name;  // French fallback of floorMod.<id>.name
  std::string_view desc;  // French fallback of floorMod.<id>.desc
  void (*apply)(FloorContext& context);
};

inline constexpr int FLOOR_MODIFIER_COUNT = static_cast<int>(FLOOR_RULE_COUNT);
// One row per rule, in the rules' order.
extern const std::array<FloorModifierDef, FLOOR_MODIFIER_COUNT> FLOOR_MODIFIERS;

const FloorModifierDef& floorModifier(FloorRule rule);

// None on floor 1 and on boss floors (without a draw); else one draw against the floor's
// chance and, when it hits, one more for the rule.
const FloorModifierDef* rollFloorModifier(int floor, const std::function<double()>& random);

// The rule as the HUD shows it, in the current language.
FloorRuleStatus floorRuleStatus(const FloorModifierDef& def);

// The explosive rule's blast: 8 to a player closer than this to a wanderer's death.
inline constexpr double EXPLOSIVE_RADIUS = 80;
inline constexpr double EXPLOSIVE_DAMAGE = 8;

}  // namespace objectives
