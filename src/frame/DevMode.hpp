#pragma once
// The developer mode: only on the developer's own machine (a loopback host, outside the
// desktop host), switched by a stored flag.
#include <array>
#include <string_view>

#include "platform/Storage.hpp"
#include "platform/Window.hpp"

namespace frame {

inline constexpr std::array<std::string_view, 3> LOCAL_HOSTS{"localhost", "127.0.0.1", "[::1]"};
inline constexpr std::string_view DEV_MODE_KEY = "zelmor_local_godmode";

bool isDebugEnabled(std::string_view hostname, bool insideDesktopHost);

class DevMode {
 public:
  // Reads the page's address and the stored switch through these.
  DevMode(platform::Window& window, platform::Storage& storage) : window_(window), storage_(storage) {}
  bool available() const;
  bool enabled() const;
  // Flips the stored switch; false (and nothing stored) when the mode is not available.
  bool toggle();
  bool unlocks(std::string_view unlockId) const;

 private:
  platform::Window& window_;
  platform::Storage& storage_;
};

}  // namespace frame
