// The floor transition.
#include "ui/FloorClearScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = FloorClearElements;
}  // namespace

std::span<const IdBinding<FloorClearElements>> FloorClearElements::idBindings() {
  static const IdBinding<FloorClearElements> TABLE[] = {
      {"floorclear-screen", &E::screen},
      {"floorclear-title", &E::title},
      {"floorclear-record", &E::record},
  };
  return TABLE;
}

std::span<const SelectorBinding<FloorClearElements>> FloorClearElements::selectorBindings() {
  static const SelectorBinding<FloorClearElements> TABLE[] = {
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

void UIManager::showFloorClear(int, bool, bool) {
  // the floor transition fills this
}

void UIManager::hideFloorClear() {
  // the floor transition fills this
}

}  // namespace ui
