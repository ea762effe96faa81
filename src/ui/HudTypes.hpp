#pragma once
// Records the game object hands to the interface.
#include "frame/BuffEntry.hpp"

namespace ui {

using frame::BuffEntry;

struct PowerChargeInfo {
  bool aReady = false;
  double aRatio = 0;
  bool eReady = false;
  double eRatio = 0;
};

}  // namespace ui
