#include "frame/DevMode.hpp"

#include <algorithm>

namespace frame {

bool isDebugEnabled(std::string_view hostname, bool insideDesktopHost) {
  if (insideDesktopHost) return false;
  return std::find(LOCAL_HOSTS.begin(), LOCAL_HOSTS.end(), hostname) != LOCAL_HOSTS.end();
}

bool DevMode::available() const {
  // Inside the desktop host its script bridge is present.
  return isDebugEnabled(window_.locationHostname(), window_.insideDesktopHost());
}

bool DevMode::enabled() const {
  if (!available()) return false;
  return storage_.getItem(DEV_MODE_KEY) == "1";
}

bool DevMode::toggle() {
  if (!available()) return false;
  bool next = !enabled();
  storage_.setItem(DEV_MODE_KEY, next ? "1" : "0");
  return next;
}

bool DevMode::unlocks(std::string_view unlockId) const { return enabled() && unlockId.starts_with("class:"); }

}  // namespace frame
