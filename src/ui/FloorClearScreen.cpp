// The floor transition.
#include "ui/FloorClearScreen.hpp"

#include "ui/TextCase.hpp"

namespace ui {

// Writes a finished floor's result into the transition's elements, which are found through one
// table of ids and one of selectors. show sets the title, the record line and the boss look for
// each floor, while applyLanguage sets the subtitle alone, so text from show changes language only
// at the next show.
std::span<const IdBinding<FloorClearElements>> FloorClearElements::idBindings() {
  static const IdBinding<FloorClearElements> TABLE[] = {
      {"floorclear-screen", &E::screen},
      {"floorclear-title", &E::title},
      {"floorclear-record", &E::record},
  };
  return TABLE;
}

// The subtitle is looked up inside screen, so screen's own id row has to be resolved first.
std::span<const SelectorBinding<FloorClearElements>> FloorClearElements::selectorBindings() {
  static const SelectorBinding<FloorClearElements> TABLE[] = {
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

void FloorClearScreen::show(int floor, bool isTimeRecord, bool wasBossFloor) {
  if (title) dom().setTextContent(title, t("floorComplete", {{"floor", floor}}));
  if (record) {
    // Toggled both ways because the element is reused: without a record, an earlier floor's text
    // stays in it but hidden.
    dom().toggleClass(record, "hidden", !isTimeRecord);
    if (isTimeRecord)
      dom().setInnerHtml(
          record, iconHtml("alert.record", "", "game-picto--inline") +
                      platform::SafeHtml::fill(" {}", {stripLeadingSymbols(t("floorTimeRecord", {{"floor", floor}}))}));
  }
  if (screen) dom().toggleClass(screen, "boss-clear", wasBossFloor);
}

void FloorClearScreen::applyLanguage() { setText(subtitle, t("floorSubtitle")); }

}  // namespace ui
