#pragma once
// The run random source: every gameplay draw goes through random(), so a daily run can
// install a seeded generator and replay. Cosmetic scatter uses the platform's generator.
#include <functional>

namespace core {

using RandomSource = std::function<double()>;

// The next double in [0, 1) of the current source.
double random();
// Installs a generator, or with none restores the platform's own.
void setRunRandom(RandomSource next = nullptr);

}  // namespace core
