#include "core/RunRandom.hpp"

#include "platform/Platform.hpp"

namespace core {

namespace {
RandomSource g_source;
}

double random() {
  if (g_source) return g_source();
  return platform::current().random.next();
}

void setRunRandom(RandomSource next) { g_source = std::move(next); }

}  // namespace core
