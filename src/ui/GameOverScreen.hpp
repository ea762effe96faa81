#pragma once
// The game over screen's elements.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct GameOverElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, runStats = 0, deathLeaderboard = 0, restartBtn = 0;

  static std::span<const IdBinding<GameOverElements>> idBindings();
  static std::span<const SelectorBinding<GameOverElements>> selectorBindings();
};

}  // namespace ui
