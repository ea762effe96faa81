#pragma once
// The help console's elements.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct HelpElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, signal = 0, subtitle = 0, panel = 0, backBtn = 0;
  Element backLabel = 0;  // inside the back button, rewritten by the language pass

  static std::span<const IdBinding<HelpElements>> idBindings();
  static std::span<const SelectorBinding<HelpElements>> selectorBindings();
};

}  // namespace ui
