#pragma once
// The developer mode: only on the developer's own machine (a loopback host, outside the
// desktop host), switched by a stored flag.
#include <array>
#include <string_view>

namespace frame {

inline constexpr std::array<std::string_view, 3> LOCAL_HOSTS{"localhost", "127.0.0.1", "[::1]"};
inline constexpr std::string_view GOD_MODE_KEY = "zelmor_local_godmode";

bool isDebugEnabled(std::string_view hostname, bool insideDesktopHost);
// Whether the page runs inside the desktop host (its script bridge is present).
bool isDesktopRuntime();

struct DevMode {
  static bool available();
  static bool enabled();
  // Flips the stored switch; false (and nothing stored) when the mode is not available.
  static bool toggle();
  static bool unlocks(std::string_view unlockId);
};

}  // namespace frame
