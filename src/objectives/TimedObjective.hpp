#pragma once
// The clock shared by the kinds that are won by holding out: a duration by floor and the
// world time elapsed since construction.
#include <algorithm>

#include "objectives/FloorObjective.hpp"

namespace objectives {

// 76 s plus 2 s a floor, at most 18 s more: the mirror, the inverted controls, the hazard waves.
inline double holdDurationFor(int floor) { return 76 + std::min(2 * floor, 18); }

// "{time} à tenir", the time left on the clock.
ObjectiveStatus holdStatus(std::string_view titleKey, std::string_view titleFallback, double timeLeft, double progress);

}  // namespace objectives
