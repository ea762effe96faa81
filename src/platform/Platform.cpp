#include "platform/Platform.hpp"

#include <cstdlib>

namespace platform {

namespace {
Platform* g_platform = nullptr;
}

void install(Platform* p) { g_platform = p; }

Platform& current() {
  if (!g_platform) std::abort();  // the entry installs it first; anything else is a bug
  return *g_platform;
}

bool installed() { return g_platform != nullptr; }

}  // namespace platform
