// The level-up screen.
#include "ui/LevelUpScreen.hpp"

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

void UIManager::hideLevelUp() {
  // the level-up screen fills this
}

}  // namespace ui
