// The level-up screen.
#include "ui/LevelUpScreen.hpp"

#include <memory>

#include "progression/UpgradeCard.hpp"

namespace ui {

std::span<const IdBinding<LevelUpElements>> LevelUpElements::idBindings() {
  static const IdBinding<LevelUpElements> TABLE[] = {
      {"levelup-screen", &E::screen},
      {"upgrade-cards", &E::upgradeCards},
  };
  return TABLE;
}

// The title and subtitle are looked up by selector inside the screen element, which the id table
// supplies.
std::span<const SelectorBinding<LevelUpElements>> LevelUpElements::selectorBindings() {
  static const SelectorBinding<LevelUpElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
  };
  return TABLE;
}

void LevelUpScreen::show(const std::vector<progression::UpgradeCard>& choices,
                         std::function<void(const progression::UpgradeCard&)> onSelect) {
  using platform::SafeHtml;
  // The cards of the previous offer go first, so cards_ holds only the present choices for
  // focusCards.
  releaseCards(cards_);
  // Each tap passes on: the game's offer knows which pick counts.
  auto pick = std::make_shared<std::function<void(const progression::UpgradeCard&)>>(std::move(onSelect));
  for (const auto& card : choices) {
    const bool rare = card.rarity == progression::Rarity::Rare;
    const int stacks = card.stacks;
    bool completes = false;
    // One tag that this pick would complete is enough to mark the whole card.
    for (const auto& tag : card.displayTags) completes = completes || tag.willComplete;

    std::string classes = "upgrade-card";
    if (rare) classes += " rare";
    if (completes) classes += " synergy-ready";
    SafeHtml inner;
    if (rare) inner += SafeHtml::fill("<div class=\"rarity\">{}</div>", {t("rare")});
    if (completes) inner += SafeHtml::fill("<div class=\"synergy-ribbon\">{}</div>", {t("synergy")});
    inner += SafeHtml::fill("<div class=\"icon upgrade-picto-slot\">{}</div>", {upgradeIconHtml(card.id, card.icon)});
    SafeHtml text = SafeHtml::fill("<div class=\"name\">{}</div>", {card.name});
    if (!card.displayTags.empty()) {
      SafeHtml pills;
      for (const auto& tag : card.displayTags) {
        std::string cls = "tag-pill";
        if (tag.active) cls += " active";
        if (tag.willComplete) cls += " ready";
        // The pill shows next against threshold: 2 and 3 read "2/3".
        pills += SafeHtml::fill("<span class=\"{}\">{} {}/{}</span>",
                                {cls, tag.label, std::to_string(tag.next), std::to_string(tag.threshold)});
      }
      text += SafeHtml::fill("<div class=\"tag-row\">{}</div>", {pills});
    }
    text += SafeHtml::fill("<div class=\"desc\">{}</div>", {card.desc});
    // An upgrade not yet taken has 0 stacks and gets no such line.
    if (stacks > 0) text += SafeHtml::fill("<div class=\"stacks\">{}</div>", {t("alreadyTaken", {{"count", stacks}})});
    inner += SafeHtml::fill("<div class=\"text\">{}</div>", {text});

    Element el = makeCard(cards_, upgradeCards, classes, inner);
    // The card is captured by copy because choices is only borrowed for this call and a tap comes
    // later. An empty callback makes the tap do nothing.
    onActivate(cards_, el, false, [card, pick] {
      if (*pick) (*pick)(card);
    });
  }
}

// Call it after show, which builds the cards it hands over.
void LevelUpScreen::focusCards() { setGamepadItems(cards_.elements, 0); }

void LevelUpScreen::applyLanguage() {
  setText(title, t("levelTitle"));
  setText(subtitle, t("levelSubtitle"));
}

}  // namespace ui
