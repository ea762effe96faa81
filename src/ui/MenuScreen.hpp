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

struct HudElements;
struct HelpElements;
struct OptionsElements;
struct DrawerElements;
struct JukeboxElements;
class ProfileScreen;
class DevPanelScreen;
class ToastScreen;

// The title menu: the class cards (a locked one is bought from them), the selected class,
// the player's name and the start of a run.
class MenuScreen : public MenuElements, private ScreenBase {
 public:
  struct Neighbours {
    const HudElements& hud;
    const HelpElements& help;
    const OptionsElements& options;
    const DrawerElements& drawers;
    const JukeboxElements& jukebox;
    ProfileScreen& profile;
    DevPanelScreen& devPanel;
    ToastScreen& toasts;
  };
  MenuScreen(ScreenShell& shell, const Neighbours& neighbours) : ScreenBase(shell), nb_(neighbours) {}

  using OnStart = std::function<void(std::string_view classId, std::string_view name)>;
  void show(std::span<const player::ClassDef> classes, OnStart onStart);
  void hide();
  // The menu's focus list, starting on the start button.
  void showFocus();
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

  Neighbours nb_;
  std::vector<player::ClassDef> classes_;
  OnStart onStart_;
  BuiltElements cards_;
};

}  // namespace ui
