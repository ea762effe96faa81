#include "core/RunRandom.hpp"

#include <cstdlib>

namespace core {

namespace {
RandomSource platformSource;
RandomSource runSource;
DrawObserver drawObserver;
}  // namespace

double random(const char* site) {
  if (drawObserver) drawObserver(site);
  if (runSource) return runSource();
  if (!platformSource) std::abort();  // the game object binds it first; anything else is a bug
  return platformSource();
}

void setPlatformRandom(RandomSource next) { platformSource = std::move(next); }

void setRunRandom(RandomSource next) { runSource = std::move(next); }

void setDrawObserver(DrawObserver observer) { drawObserver = std::move(observer); }

}  // namespace core
