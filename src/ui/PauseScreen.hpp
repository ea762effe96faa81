#pragma once
// The pause screen's elements.
#include <span>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct PauseElements {
  using Element = platform::Element;
  using E = PauseElements;

  Element screen = 0, title = 0, subtitle = 0;
  Element resumeBtn = 0, helpBtn = 0, optionsBtn = 0, abandonBtn = 0;

  static std::span<const IdBinding<PauseElements>> idBindings();
  static std::span<const SelectorBinding<PauseElements>> selectorBindings();
};

// The pause screen; closing it closes the consoles opened over it.
class PauseScreen : public PauseElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  PauseScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // The pad's list of its buttons.
  void focusButtons();
};

}  // namespace ui
