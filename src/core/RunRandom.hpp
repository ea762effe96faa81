#pragma once
// The run random source: every gameplay draw goes through random(), so a daily run can
// install a seeded generator and replay. Cosmetic scatter uses the platform's generator.
#include <functional>

namespace core {

using RandomSource = std::function<double()>;
// Sees every run draw with the name of the function that made it; only tests install one,
// to check the order of the draws against the game's rules.
using DrawObserver = std::function<void(const char* site)>;

// The next double in [0, 1) of the current source. `site` is filled in at the call.
double random(const char* site = __builtin_FUNCTION());
// The source of the unseeded runs (the platform's generator): the game object binds it when it
// is built, the fakes bind theirs.
void setPlatformRandom(RandomSource next);
// Installs a generator, or with none restores the platform's.
void setRunRandom(RandomSource next = nullptr);
void setDrawObserver(DrawObserver observer = nullptr);

}  // namespace core
