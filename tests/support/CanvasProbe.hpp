#pragma once
// The canvas calls the game itself never makes, for the tests of what the canvas records.
#include "platform/Canvas2D.hpp"

namespace probe {

// The canvas names this as a friend.
struct CanvasAccess {
  static void setShadowOffset(platform::Canvas2D& c, double x, double y) { c.setShadowOffset(x, y); }
};

}  // namespace probe
