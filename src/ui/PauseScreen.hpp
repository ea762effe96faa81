#pragma once
// The pause screen's elements.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct PauseElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, subtitle = 0;
  Element resumeBtn = 0, helpBtn = 0, optionsBtn = 0, abandonBtn = 0;

  static std::span<const IdBinding<PauseElements>> idBindings();
  static std::span<const SelectorBinding<PauseElements>> selectorBindings();
};

}  // namespace ui
