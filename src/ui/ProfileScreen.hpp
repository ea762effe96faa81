#pragma once
// The menu's profile elements: the league standing, the player's name and the daily ascension
// with its rules popover.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/League.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct ProfileElements {
  using Element = platform::Element;
  using E = ProfileElements;

  Element leaguePanel = 0, leagueGlyph = 0, leagueName = 0, leagueDetail = 0, leagueProgress = 0;
  Element playerProfileName = 0, dailyAscensionBtn = 0, dailyInfoBtn = 0, dailySummary = 0;
  Element fragmentsLabel = 0;

  static std::span<const IdBinding<ProfileElements>> idBindings();
};

// The menu's profile: the league standing, the name shown, the daily ascension's popover.
class ProfileScreen : public ProfileElements, private ScreenBase {
 public:
  // Its fixed texts in the current language (the profile line from the name typed), set
  // again on each change of language.
  void applyLanguage(std::string_view typedName);
  // dailyModeDay: the day that daily runs use, set by the game object in the daily mode.
  ProfileScreen(ScreenShell& shell, Navigator& nav, const std::optional<std::string>& dailyModeDay)
      : ScreenBase(shell, nav), dailyModeDay_(dailyModeDay) {}
  // The profile's league standing; the language pass shows it again.
  void setLeague(const records::LeagueStanding& league);
  // setLeague again with the last standing shown, when there is one.
  void refreshLeague();
  // The name as the menu's field holds it (the default name when empty), in capitals.
  void renderPlayerProfileName(std::string_view typed);
  void renderDailySummary();
  // The fragments the player holds.
  void renderFragments();
  // The daily row (the menu's) holds the popover.
  void toggleDailyPopover(Element dailyRow);
  // A click anywhere in the page: closes the daily popover unless it fell inside its row.
  void closeDailyPopoverOutside(Element target, Element dailyRow);
  // A click inside the daily row, which reaches the row before the page's handler.
  void noteClickInsideDailyRow() { clickInsideDailyRow_ = true; }

 private:
  const std::optional<std::string>& dailyModeDay_;
  std::optional<records::LeagueStanding> currentLeague_;
  bool clickInsideDailyRow_ = false;
};

}  // namespace ui
