#include "core/RunRandom.hpp"

#include "platform/Platform.hpp"

namespace core {

namespace {
RandomSource runSource;
}

double random() {
  if (runSource) return runSource();
  return platform::current().random.next();
}

void setRunRandom(RandomSource next) { runSource = std::move(next); }

}  // namespace core
