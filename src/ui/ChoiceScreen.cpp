// The choice screen: the second power, the relics and the routes between floors.
#include "ui/ChoiceScreen.hpp"

#include "player/Powers.hpp"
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
  if (choice.screen) dom_.addClass(choice.screen, "hidden");
}

// The plainest form of the choice, one button per power, until the choice screen brings its own.
void UIManager::showPowerSelect(std::span<const player::PowerDef> powers, std::function<void(std::string_view)> onPick,
                                std::optional<std::string_view>) {
  if (menu.screen) dom_.addClass(menu.screen, "hidden");
  if (choice.screen) dom_.removeClass(choice.screen, "hidden");
  clearBuilt(powerCardsBuilt_);
  std::vector<Element> items;
  for (const auto& power : powers) {
    Element card = buildChild(powerCardsBuilt_, choice.powerCards, "button", "power-card");
    dom_.setAttribute(card, "type", "button");
    dom_.setAttribute(card, "data-power-id", power.id);
    dom_.setInnerHtml(card,
                      platform::SafeHtml::fill("{}<strong>{}</strong>",
                                               {iconHtml(power.iconId, power.icon),
                                                i18n::t("power." + std::string(power.id) + ".name", {}, power.name)}));
    listenBuilt(powerCardsBuilt_, card, "click", [onPick, id = std::string(power.id)](platform::DomEvent&) {
      auto pick = onPick;
      pick(id);
    });
    items.push_back(card);
  }
  setGamepadItems(items, 0);
}

void UIManager::showRiskChoice(const std::vector<RiskChoice>&, std::function<void(const RiskChoice&)>) {
  // the choice screen fills this
}

}  // namespace ui
