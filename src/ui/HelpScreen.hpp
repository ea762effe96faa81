#pragma once
// The help console's elements.
#include <span>
#include <string_view>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct HelpElements {
  using Element = platform::Element;
  using E = HelpElements;

  Element screen = 0, title = 0, signal = 0, subtitle = 0, panel = 0, backBtn = 0;
  Element backLabel = 0;  // inside the back button, rewritten by the language pass

  static std::span<const IdBinding<HelpElements>> idBindings();
  static std::span<const SelectorBinding<HelpElements>> selectorBindings();
};

// The help console: one section per topic, over the title menu or the pause screen.
class HelpScreen : public HelpElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  HelpScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  void show();
  void hide() { nav().close(Console::Help); }
  void render();
  void focusBack() { setGamepadItems({backBtn}, 0); }
};

}  // namespace ui
