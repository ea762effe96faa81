// The pause screen.
#include "ui/PauseScreen.hpp"

#include "ui/UIManager.hpp"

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

void UIManager::showPause() {
  if (pause.screen) dom_.removeClass(pause.screen, "hidden");
  setGamepadItems({pause.resumeBtn, pause.helpBtn, pause.optionsBtn, pause.abandonBtn}, 0);
}

void UIManager::hidePause() {
  if (pause.screen) dom_.addClass(pause.screen, "hidden");
  if (help.screen) dom_.addClass(help.screen, "hidden");
  if (options.screen) dom_.addClass(options.screen, "hidden");
  clearGamepadFocus();
}

}  // namespace ui
