#pragma once
// Records the game object hands to the interface.
#include <string>

#include "core/BuffEntry.hpp"

namespace ui {

using core::BuffEntry;

struct PowerChargeInfo {
  bool aReady = false;
  double aRatio = 0;
  bool eReady = false;
  double eRatio = 0;
};

// One route of the passage choice between floors: "climb", "rest" or "scavenge".
struct RiskChoice {
  std::string id;
};

}  // namespace ui
