#pragma once
// The title menu's elements: wordmark, class cards and the selected class, the player's name,
// the start button and the footer.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct MenuElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, wordmark = 0, subtitle = 0, classCards = 0;
  Element nameInput = 0, nameInputLabel = 0, classSelectTitle = 0, selectedClassImage = 0;
  Element selectedClassName = 0, selectedClassDesc = 0, startRunBtn = 0, startRunLabel = 0;
  // footer
  Element helpBtn = 0, optionsBtn = 0, lbToggle = 0, archivesBtn = 0, godToggleBtn = 0;
  // the footer buttons' labels, which the language pass rewrites
  Element helpBtnLabel = 0, optionsBtnLabel = 0, lbToggleLabel = 0;
  // the daily row, which holds the daily popover
  Element dailyRow = 0;
  Element backdrop = 0;

  static std::span<const IdBinding<MenuElements>> idBindings();
  static std::span<const SelectorBinding<MenuElements>> selectorBindings();
};

}  // namespace ui
