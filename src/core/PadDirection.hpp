#pragma once
// A step of the pad's focus: the direction pad or the stick read by the input, the arrow keys
// on a screen's cards.
#include <cstdint>

namespace core {

enum class PadDirection : std::uint8_t { Up, Down, Left, Right };

}  // namespace core
