// The pause screen.
#include "ui/PauseScreen.hpp"

namespace ui {

std::span<const IdBinding<PauseElements>> PauseElements::idBindings() {
  // Static, since callers receive a view of this table and not a copy.
  static const IdBinding<PauseElements> TABLE[] = {
      {"pause-screen", &E::screen},          {"resume-btn", &E::resumeBtn},   {"pause-help-btn", &E::helpBtn},
      {"pause-options-btn", &E::optionsBtn}, {"abandon-btn", &E::abandonBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<PauseElements>> PauseElements::selectorBindings() {
  // Title and subtitle are found by selector under the screen's root, so screen has to be bound
  // first.
  static const SelectorBinding<PauseElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

void PauseScreen::focusButtons() { setGamepadItems({resumeBtn, helpBtn, optionsBtn, abandonBtn}, 0); }

// None of these texts depends on the screen's state, so no render pass follows as in the options
// console.
void PauseScreen::applyLanguage() {
  setText(title, t("pauseTitle"));
  setText(subtitle, t("pauseSubtitle"));
  setText(resumeBtn, t("resume"));
  setText(helpBtn, t("help"));
  setText(optionsBtn, t("options"));
  setText(abandonBtn, t("abandon"));
}

}  // namespace ui
