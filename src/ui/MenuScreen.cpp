// The title menu: its elements, the class choice and the start of a run.
#include "ui/MenuScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = MenuElements;
}  // namespace

std::span<const IdBinding<MenuElements>> MenuElements::idBindings() {
  static const IdBinding<MenuElements> TABLE[] = {
      {"menu-screen", &E::screen},
      {"menu-wordmark", &E::wordmark},
      {"class-cards", &E::classCards},
      {"player-name", &E::nameInput},
      {"player-name-label", &E::nameInputLabel},
      {"class-select-title", &E::classSelectTitle},
      {"selected-class-image", &E::selectedClassImage},
      {"selected-class-name", &E::selectedClassName},
      {"selected-class-desc", &E::selectedClassDesc},
      {"start-run-btn", &E::startRunBtn},
      {"start-run-label", &E::startRunLabel},
      {"help-btn", &E::helpBtn},
      {"options-btn", &E::optionsBtn},
      {"lb-toggle", &E::lbToggle},
      {"archives-btn", &E::archivesBtn},
      {"god-toggle-btn", &E::godToggleBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<MenuElements>> MenuElements::selectorBindings() {
  static const SelectorBinding<MenuElements> TABLE[] = {
      {&E::screen, "h1", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
      {&E::helpBtn, "span", &E::helpBtnLabel},
      {&E::optionsBtn, "span", &E::optionsBtnLabel},
      {&E::lbToggle, "span", &E::lbToggleLabel},
  };
  return TABLE;
}

// The title menu's focus list: the developer button when shown, the class cards (starting on
// the selected one), the menu's buttons, then the jukebox's transport and tracks.
void UIManager::showMenuFocus() {
  std::vector<Element> items;
  if (menu.godToggleBtn && !dom_.hasClass(menu.godToggleBtn, "hidden")) items.push_back(menu.godToggleBtn);
  const int cardsStart = static_cast<int>(items.size());
  std::vector<Element> cards =
      menu.classCards ? dom_.querySelectorAll(menu.classCards, ".class-card") : std::vector<Element>{};
  int defaultIndex = cardsStart;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (menuSelectedClassId && dom_.getAttribute(cards[i], "data-class-id") == *menuSelectedClassId) {
      defaultIndex = cardsStart + static_cast<int>(i);
      break;
    }
  }
  items.insert(items.end(), cards.begin(), cards.end());
  for (Element el : {menu.startRunBtn, profile.dailyAscensionBtn, profile.dailyInfoBtn, menu.helpBtn, menu.optionsBtn,
                     menu.lbToggle, menu.archivesBtn, jukebox.prevBtn, jukebox.playBtn, jukebox.nextBtn})
    items.push_back(el);
  if (jukebox.trackList) {
    auto tracks = dom_.querySelectorAll(jukebox.trackList, "button");
    items.insert(items.end(), tracks.begin(), tracks.end());
  }
  setGamepadItems(items, defaultIndex);
}

void UIManager::showMenu(std::span<const player::ClassDef>, std::function<void(std::string_view, std::string_view)>) {
  // the title menu fills this
}

void UIManager::hideMenu() {
  // the title menu fills this
}

void UIManager::startSelectedClass() {
  // the title menu fills this
}

void UIManager::renderSelectedClass() {
  // the title menu fills this
}

}  // namespace ui
