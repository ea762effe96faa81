// The level-up screen.
#include "ui/LevelUpScreen.hpp"

#include <memory>

#include "progression/UpgradeCard.hpp"
#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = LevelUpElements;
}  // namespace

std::span<const IdBinding<LevelUpElements>> LevelUpElements::idBindings() {
  static const IdBinding<LevelUpElements> TABLE[] = {
      {"levelup-screen", &E::screen},
      {"upgrade-cards", &E::upgradeCards},
  };
  return TABLE;
}

std::span<const SelectorBinding<LevelUpElements>> LevelUpElements::selectorBindings() {
  static const SelectorBinding<LevelUpElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

// The smallest stand-in until the level-up screen comes: one button per card, named.
void UIManager::showLevelUp(const std::vector<progression::UpgradeCard>& choices, std::function<int(std::string_view)>,
                            std::function<void(const progression::UpgradeCard&)> onSelect) {
  if (!levelUp.screen || !levelUp.upgradeCards) return;
  for (Element old : dom_.querySelectorAll(levelUp.upgradeCards, ".upgrade-card")) {
    dom_.removeElement(old);
    dom_.release(old);
  }
  std::vector<Element> buttons;
  for (const auto& card : choices) {
    Element b = dom_.createElement("button");
    dom_.setAttribute(b, "type", "button");
    dom_.setAttribute(b, "data-id", card.id);
    dom_.addClass(b, "upgrade-card");
    dom_.setTextContent(b, card.name);
    dom_.appendChild(levelUp.upgradeCards, b);
    buttons.push_back(b);
  }
  auto cards = std::make_shared<const std::vector<progression::UpgradeCard>>(choices);
  for (std::size_t i = 0; i < buttons.size() && i < cards->size(); ++i)
    listen(buttons[i], "click", [cards, i, onSelect](platform::DomEvent&) { onSelect((*cards)[i]); });
  dom_.removeClass(levelUp.screen, "hidden");
  setGamepadItems(buttons);
}

void UIManager::hideLevelUp() {
  // the level-up screen fills the rest
  if (levelUp.screen) dom_.addClass(levelUp.screen, "hidden");
  clearGamepadFocus();
}

}  // namespace ui
