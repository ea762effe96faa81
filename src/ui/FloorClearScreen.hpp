#pragma once
// The floor transition's elements.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct FloorClearElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, subtitle = 0, record = 0;

  static std::span<const IdBinding<FloorClearElements>> idBindings();
  static std::span<const SelectorBinding<FloorClearElements>> selectorBindings();
};

}  // namespace ui
