// The developer panel.
#include "ui/DevPanelScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = DevPanelElements;
}  // namespace

std::span<const IdBinding<DevPanelElements>> DevPanelElements::idBindings() {
  static const IdBinding<DevPanelElements> TABLE[] = {
      {"god-panel", &E::panel},
      {"god-obj-cards", &E::objCards},
      {"god-close-btn", &E::closeBtn},
  };
  return TABLE;
}

void UIManager::hideGodPanel() {
  // the developer panel fills this
}

}  // namespace ui
