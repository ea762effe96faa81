#pragma once
// The pause screen's elements.
#include <span>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct PauseElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, subtitle = 0;
  Element resumeBtn = 0, helpBtn = 0, optionsBtn = 0, abandonBtn = 0;

  static std::span<const IdBinding<PauseElements>> idBindings();
  static std::span<const SelectorBinding<PauseElements>> selectorBindings();
};

struct HelpElements;
struct OptionsElements;

// The pause screen; closing it closes the consoles opened over it.
class PauseScreen : public PauseElements, private ScreenBase {
 public:
  PauseScreen(ScreenShell& shell, const HelpElements& help, const OptionsElements& options)
      : ScreenBase(shell), help_(help), options_(options) {}
  // Shows it, the pad on its buttons.
  void show();
  void hide();
  // Only the pad's list of its buttons (a console closing over it).
  void focusButtons();
  bool isShowing() const;

 private:
  const HelpElements& help_;
  const OptionsElements& options_;
};

}  // namespace ui
