// The help console.
#include "ui/HelpScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = HelpElements;
}  // namespace

std::span<const IdBinding<HelpElements>> HelpElements::idBindings() {
  static const IdBinding<HelpElements> TABLE[] = {
      {"help-screen", &E::screen},     {"help-title", &E::title}, {"help-signal", &E::signal},
      {"help-subtitle", &E::subtitle}, {"help-panel", &E::panel}, {"help-back-btn", &E::backBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<HelpElements>> HelpElements::selectorBindings() {
  static const SelectorBinding<HelpElements> TABLE[] = {
      {&E::backBtn, ".utility-close-label", &E::backLabel},
  };
  return TABLE;
}

void UIManager::showHelp(std::string_view) {
  // the help console fills this
}

void UIManager::hideHelp() {
  // the help console fills this
}

void UIManager::renderHelp() {
  // the help console fills this
}

}  // namespace ui
