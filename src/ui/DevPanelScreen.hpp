#pragma once
// The developer panel's elements.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct DevPanelElements {
  using Element = platform::Element;

  Element panel = 0, objCards = 0, closeBtn = 0;

  static std::span<const IdBinding<DevPanelElements>> idBindings();
};

}  // namespace ui
