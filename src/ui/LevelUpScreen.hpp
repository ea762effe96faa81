#pragma once
// The level-up screen's elements.
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace progression {
struct UpgradeCard;
}  // namespace progression

namespace ui {

struct LevelUpElements {
  using Element = platform::Element;
  using E = LevelUpElements;

  Element screen = 0, title = 0, subtitle = 0, upgradeCards = 0;

  static std::span<const IdBinding<LevelUpElements>> idBindings();
  static std::span<const SelectorBinding<LevelUpElements>> selectorBindings();
};

// The level-up screen: one card per upgrade offered; each tap on one is a pick.
class LevelUpScreen : public LevelUpElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  LevelUpScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // Fills it; the level-up state that follows shows it (Navigator::showState).
  void show(const std::vector<progression::UpgradeCard>& choices,
            std::function<void(const progression::UpgradeCard&)> onSelect);
  // The pad's list of the cards, the first focused.
  void focusCards();

 private:
  BuiltElements cards_;
};

}  // namespace ui
