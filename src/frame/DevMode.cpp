#include "frame/DevMode.hpp"

#include <algorithm>

#include "platform/Platform.hpp"

namespace frame {

bool isDebugEnabled(std::string_view hostname, bool insideDesktopHost) {
  if (insideDesktopHost) return false;
  return std::find(LOCAL_HOSTS.begin(), LOCAL_HOSTS.end(), hostname) != LOCAL_HOSTS.end();
}

bool isDesktopRuntime() { return platform::current().window.insideDesktopHost(); }

bool DevMode::available() { return isDebugEnabled(platform::current().window.locationHostname(), isDesktopRuntime()); }

bool DevMode::enabled() {
  if (!available()) return false;
  return platform::current().storage.getItem(GOD_MODE_KEY) == "1";
}

bool DevMode::toggle() {
  if (!available()) return false;
  bool next = !enabled();
  platform::current().storage.setItem(GOD_MODE_KEY, next ? "1" : "0");
  return next;
}

bool DevMode::unlocks(std::string_view unlockId) { return enabled() && unlockId.starts_with("class:"); }

}  // namespace frame
