#pragma once
// The title menu's elements: wordmark, class cards and the selected class, the player's name,
// the start button and the footer.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "player/ClassKind.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct MenuElements {
  using Element = platform::Element;
  using E = MenuElements;

  Element screen = 0, title = 0, wordmark = 0, subtitle = 0, classCards = 0;
  Element nameInput = 0, nameInputLabel = 0, classSelectTitle = 0, selectedClassImage = 0;
  Element selectedClassName = 0, selectedClassDesc = 0, startRunBtn = 0, startRunLabel = 0;
  // footer
  Element helpBtn = 0, optionsBtn = 0, lbToggle = 0, archivesBtn = 0;
  // the footer buttons' labels, which the language pass rewrites
  Element helpBtnLabel = 0, optionsBtnLabel = 0, lbToggleLabel = 0;
  // the daily row, which holds the daily popover
  Element dailyRow = 0;
  Element backdrop = 0;

  static std::span<const IdBinding<MenuElements>> idBindings();
  static std::span<const SelectorBinding<MenuElements>> selectorBindings();
};

// The title menu: the class cards (a locked one is bought from them), the selected class,
// the player's name and the start of a run.
class MenuScreen : public MenuElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  MenuScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // What the menu's neighbours draw again on each display of it, once its name field is
  // filled (the profile, the developer toggle); UIManager wires it.
  std::function<void()> onShow;

  using OnStart = std::function<void(std::string_view classId, std::string_view name)>;
  // Fills it; the menu state that follows shows it (Navigator::showState).
  void show(std::span<const player::ClassDef> classes, OnStart onStart);
  // Shown again from the same rows and callback (the developer mode switched).
  void showAgain();
  // The class cards the strip displays, in order: all but the selected one.
  std::vector<Element> unselectedCards() const;
  // The name field's text.
  std::string typedName() const;
  // The default name stands in the field until the player sets one: a language switch gives it
  // in the new language.
  void nameFollowsLanguage();
  void scrollToTop();
  void startSelectedClass();
  void renderSelectedClass();
  void updateClassSelectionState();
  platform::SafeHtml classIconHtml(std::string_view classId, bool locked) const;
  static std::string classPortraitPath(std::string_view classId);

  std::optional<std::string> selectedClassId;

 private:
  std::string classDisplayName(const player::ClassDef& def) const;
  std::string classDisplayDesc(const player::ClassDef& def) const;
  const player::ClassDef* selectedClass() const;
  void pickClassCard(const std::string& classId);
  // typed: the name to leave in the field, else the stored one.
  void display(std::span<const player::ClassDef> classes, OnStart onStart, std::optional<std::string> typed);

  std::vector<player::ClassDef> classes_;
  OnStart onStart_;
  BuiltElements cards_;
};

}  // namespace ui
