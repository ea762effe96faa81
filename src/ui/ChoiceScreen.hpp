#pragma once
// The choice screen's elements: the second power, then the relics and the routes between floors
// (the power texts stay in place whatever mode the screen is in).
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct ChoiceElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, subtitle = 0;
  Element powerBaseLabel = 0, powerBaseName = 0, powerBaseStatus = 0, powerBaseDesc = 0, powerBaseIcon = 0;
  Element powerSecondaryLabel = 0, powerSecondaryPrompt = 0, powerSecondaryRecharge = 0;
  Element controls = 0, powerCards = 0;

  static std::span<const IdBinding<ChoiceElements>> idBindings();
  static std::span<const SelectorBinding<ChoiceElements>> selectorBindings();
};

}  // namespace ui
