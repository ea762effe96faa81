// The floor transition.
#include "ui/FloorClearScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = FloorClearElements;
}  // namespace

std::span<const IdBinding<FloorClearElements>> FloorClearElements::idBindings() {
  static const IdBinding<FloorClearElements> table[] = {
      {"floorclear-screen", &E::screen},
      {"floorclear-title", &E::title},
      {"floorclear-record", &E::record},
  };
  return table;
}

std::span<const SelectorBinding<FloorClearElements>> FloorClearElements::selectorBindings() {
  static const SelectorBinding<FloorClearElements> table[] = {
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return table;
}

void UIManager::showFloorClear(int, bool, bool) {
  // the floor transition fills this
}

void UIManager::hideFloorClear() {
  // the floor transition fills this
}

}  // namespace ui
