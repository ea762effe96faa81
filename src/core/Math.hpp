#pragma once
// The one vector type and the constants the game's geometry shares.
#include <numbers>

namespace core {

inline constexpr double PI = std::numbers::pi;
inline constexpr double TAU = 2 * PI;

struct Vec2 {
  double x = 0;
  double y = 0;
  bool operator==(const Vec2&) const = default;
};

}  // namespace core
