// The pause screen.
#include "ui/PauseScreen.hpp"

#include "ui/HelpScreen.hpp"
#include "ui/OptionsScreen.hpp"

namespace ui {

namespace {
using E = PauseElements;
}  // namespace

std::span<const IdBinding<PauseElements>> PauseElements::idBindings() {
  static const IdBinding<PauseElements> TABLE[] = {
      {"pause-screen", &E::screen},          {"resume-btn", &E::resumeBtn},   {"pause-help-btn", &E::helpBtn},
      {"pause-options-btn", &E::optionsBtn}, {"abandon-btn", &E::abandonBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<PauseElements>> PauseElements::selectorBindings() {
  static const SelectorBinding<PauseElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

void PauseScreen::show() {
  if (screen) dom().removeClass(screen, "hidden");
  focusButtons();
}

void PauseScreen::focusButtons() { setGamepadItems({resumeBtn, helpBtn, optionsBtn, abandonBtn}, 0); }

bool PauseScreen::isShowing() const { return screen && !dom().hasClass(screen, "hidden"); }

void PauseScreen::hide() {
  if (screen) dom().addClass(screen, "hidden");
  if (help_.screen) dom().addClass(help_.screen, "hidden");
  if (options_.screen) dom().addClass(options_.screen, "hidden");
  clearGamepadFocus();
}

}  // namespace ui
