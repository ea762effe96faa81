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

  Element screen = 0, title = 0, subtitle = 0, upgradeCards = 0;

  static std::span<const IdBinding<LevelUpElements>> idBindings();
  static std::span<const SelectorBinding<LevelUpElements>> selectorBindings();
};

// The level-up screen: one card per upgrade offered, picked once per showing.
class LevelUpScreen : public LevelUpElements, private ScreenBase {
 public:
  explicit LevelUpScreen(ScreenShell& shell) : ScreenBase(shell) {}
  void show(std::vector<progression::UpgradeCard> choices, std::function<int(std::string_view id)> stackCountFn,
            std::function<void(const progression::UpgradeCard&)> onSelect);
  void hide();
  // Hidden without touching the pad's list (the game over screen takes it).
  void close();

 private:
  BuiltElements cards_;
  int showing_ = 0;
  bool picked_ = false;
};

}  // namespace ui
