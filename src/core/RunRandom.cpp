#include "core/RunRandom.hpp"

#include "platform/Platform.hpp"

namespace core {

namespace {
RandomSource runSource;
DrawObserver drawObserver;
}  // namespace

double random(const char* site) {
  if (drawObserver) drawObserver(site);
  if (runSource) return runSource();
  return platform::current().random.next();
}

void setRunRandom(RandomSource next) { runSource = std::move(next); }

void setDrawObserver(DrawObserver observer) { drawObserver = std::move(observer); }

}  // namespace core
