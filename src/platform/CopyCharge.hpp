#pragma once
// How the page's engine charges a copy of one canvas onto another: by the call (Chromium draws a
// copy clipped to a part at about the cost of the whole copy, so a layer is best copied whole, in
// one call) or by the pixels the copy lands on (copying only a layer's painted parts pays).
#include <cstdint>

namespace platform {

enum class CopyCharge : std::uint8_t { ByPixels, ByCall };

// The engine's, told by the page's canvas binding when it starts; natively (the tests' fake
// canvas) by the pixels.
inline CopyCharge& pageCopyCharge() {
  static CopyCharge charge = CopyCharge::ByPixels;
  return charge;
}

}  // namespace platform
