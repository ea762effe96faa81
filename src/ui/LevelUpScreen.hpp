#pragma once
// The level-up screen's elements.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct LevelUpElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, subtitle = 0, upgradeCards = 0;

  static std::span<const IdBinding<LevelUpElements>> idBindings();
  static std::span<const SelectorBinding<LevelUpElements>> selectorBindings();
};

}  // namespace ui
