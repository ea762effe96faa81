// The choice screen: the second power, the relics and the routes between floors.
#include "ui/ChoiceScreen.hpp"

#include <memory>

#include "progression/RelicDef.hpp"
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
  // the choice screen fills the rest
  if (choice.screen) dom_.addClass(choice.screen, "hidden");
  clearGamepadFocus();
}

// The smallest stand-in until the choice screen comes: one button per relic, named.
void UIManager::showRelicSelect(const std::vector<progression::RelicDef>& relics,
                                std::function<void(const progression::RelicDef&)> onPick) {
  if (!choice.screen || !choice.powerCards) return;
  for (Element old : dom_.querySelectorAll(choice.powerCards, ".relic-card")) {
    dom_.removeElement(old);
    dom_.release(old);
  }
  std::vector<Element> buttons;
  for (const auto& relic : relics) {
    Element b = dom_.createElement("button");
    dom_.setAttribute(b, "type", "button");
    dom_.setAttribute(b, "data-id", relic.id);
    dom_.addClass(b, "relic-card");
    dom_.addClass(b, "relic-" + relic.id);
    dom_.setTextContent(b, relic.name);
    dom_.appendChild(choice.powerCards, b);
    buttons.push_back(b);
  }
  auto offered = std::make_shared<const std::vector<progression::RelicDef>>(relics);
  for (std::size_t i = 0; i < buttons.size() && i < offered->size(); ++i)
    listen(buttons[i], "click", [offered, i, onPick](platform::DomEvent&) { onPick((*offered)[i]); });
  dom_.removeClass(choice.screen, "hidden");
  setGamepadItems(buttons);
}

void UIManager::showRiskChoice(const std::vector<RiskChoice>&, std::function<void(const RiskChoice&)>) {
  // the choice screen fills this
}

}  // namespace ui
