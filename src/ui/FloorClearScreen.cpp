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

void UIManager::showFloorClear(int floor, bool isTimeRecord, bool wasBossFloor) {
  if (floorClear.title) dom_.setTextContent(floorClear.title, t("floorComplete", {{"floor", floor}}));
  if (floorClear.record) {
    dom_.toggleClass(floorClear.record, "hidden", !isTimeRecord);
    if (isTimeRecord)
      dom_.setInnerHtml(
          floorClear.record,
          iconHtml("alert.record", "", "game-picto--inline") +
              platform::SafeHtml::fill(" {}", {stripLeadingSymbols(t("floorTimeRecord", {{"floor", floor}}))}));
  }
  if (floorClear.screen) {
    dom_.toggleClass(floorClear.screen, "boss-clear", wasBossFloor);
    dom_.removeClass(floorClear.screen, "hidden");
  }
}

void UIManager::hideFloorClear() {
  if (floorClear.screen) dom_.addClass(floorClear.screen, "hidden");
}

}  // namespace ui
