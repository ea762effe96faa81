#pragma once
// The floor transition's elements.
#include <span>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct FloorClearElements {
  using Element = platform::Element;
  using E = FloorClearElements;

  Element screen = 0, title = 0, subtitle = 0, record = 0;

  static std::span<const IdBinding<FloorClearElements>> idBindings();
  static std::span<const SelectorBinding<FloorClearElements>> selectorBindings();
};

// The floor transition: the floor's title, its record line, the boss floor's look.
class FloorClearScreen : public FloorClearElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  FloorClearScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // Fills it, in the floor-clear state (Navigator::showState shows it).
  void show(int floor, bool isTimeRecord = false, bool wasBossFloor = false);
};

}  // namespace ui
