#pragma once
// Events the page's module sends on the window, by their names.
#include <string_view>

namespace platform {

// The title menu is whole (its pictures decoded, its fonts in, a frame drawn with them): what
// the desktop host waits for before it shows the page.
inline constexpr std::string_view TITLE_WHOLE_EVENT = "title:whole";

}  // namespace platform
