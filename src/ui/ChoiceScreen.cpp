// The choice screen: the second power, the relics and the routes between floors.
#include "ui/ChoiceScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = ChoiceElements;
}  // namespace

std::span<const IdBinding<ChoiceElements>> ChoiceElements::idBindings() {
  static const IdBinding<ChoiceElements> TABLE[] = {
      {"power-select-screen", &E::screen},
      {"base-power-label", &E::powerBaseLabel},
      {"base-power-name", &E::powerBaseName},
      {"base-power-status", &E::powerBaseStatus},
      {"base-power-desc", &E::powerBaseDesc},
      {"base-power-icon", &E::powerBaseIcon},
      {"secondary-power-label", &E::powerSecondaryLabel},
      {"secondary-power-prompt", &E::powerSecondaryPrompt},
      {"secondary-power-recharge", &E::powerSecondaryRecharge},
      {"power-select-controls", &E::controls},
      {"power-cards", &E::powerCards},
  };
  return TABLE;
}

std::span<const SelectorBinding<ChoiceElements>> ChoiceElements::selectorBindings() {
  static const SelectorBinding<ChoiceElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

void UIManager::hidePowerSelect() {
  // the choice screen fills this
}

void UIManager::showRiskChoice(const std::vector<RiskChoice>&, std::function<void(const RiskChoice&)>) {
  // the choice screen fills this
}

}  // namespace ui
