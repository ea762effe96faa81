#pragma once
// How the page's engine charges a copy of one canvas onto another: by the call (a layer is best
// copied whole, in one call), by the pixels the copy lands on (copying only a layer's painted parts
// pays), or, as Chromium without a GPU does, a stretched copy by its pixels (its smoothing costs by
// the pixel far more than a call does) and a copy at its own scale or smaller by the call.
#include <cstdint>

namespace platform {

enum class CopyCharge : std::uint8_t { ByPixels, ByCall, StretchByPixels };

// The engine's, told by the page's canvas binding when it starts; natively (the tests' fake
// canvas) by the pixels.
inline CopyCharge& pageCopyCharge() {
  static CopyCharge charge = CopyCharge::ByPixels;
  return charge;
}

}  // namespace platform
