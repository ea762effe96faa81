#include "platform/Platform.hpp"

#include <cstdlib>

namespace platform {

namespace {
Platform* installedPlatform = nullptr;
}

void install(Platform* p) { installedPlatform = p; }

Platform& current() {
  if (!installedPlatform) std::abort();  // the entry installs it first; anything else is a bug
  return *installedPlatform;
}

bool installed() { return installedPlatform != nullptr; }

}  // namespace platform
