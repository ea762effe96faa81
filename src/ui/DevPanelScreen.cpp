// The developer panel.
#include "ui/DevPanelScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = DevPanelElements;
}  // namespace

std::span<const IdBinding<DevPanelElements>> DevPanelElements::idBindings() {
  static const IdBinding<DevPanelElements> table[] = {
      {"god-panel", &E::panel},
      {"god-obj-cards", &E::objCards},
      {"god-close-btn", &E::closeBtn},
  };
  return table;
}

void UIManager::hideGodPanel() {
  // the developer panel fills this
}

}  // namespace ui
