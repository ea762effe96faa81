#pragma once
// Events sent on the window from outside the game's own code, by their names.
#include <string_view>

namespace platform {

// The desktop host has shown the page: its title menu is whole (pictures decoded, fonts in, a
// frame drawn with them) and the cover over it is gone. Sent by the host alone.
inline constexpr std::string_view HOST_SHOWN_EVENT = "host:shown";

}  // namespace platform
