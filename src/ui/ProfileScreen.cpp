// The menu's profile: the league standing, the player's name and the daily ascension.
#include "ui/ProfileScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = ProfileElements;
}  // namespace

std::span<const IdBinding<ProfileElements>> ProfileElements::idBindings() {
  static const IdBinding<ProfileElements> TABLE[] = {
      {"league-panel", &E::leaguePanel},
      {"league-glyph", &E::leagueGlyph},
      {"league-name", &E::leagueName},
      {"league-detail", &E::leagueDetail},
      {"league-progress", &E::leagueProgress},
      {"player-profile-name", &E::playerProfileName},
      {"daily-ascension-btn", &E::dailyAscensionBtn},
      {"daily-info-btn", &E::dailyInfoBtn},
      {"daily-summary", &E::dailySummary},
  };
  return TABLE;
}

void UIManager::renderPlayerProfileName() {
  // the profile fills this
}

void UIManager::renderDailySummary() {
  // the profile fills this
}

void UIManager::refreshLeague() {
  // the profile fills this
}

void UIManager::toggleDailyPopover() {
  // the profile fills this
}

void UIManager::closeDailyPopoverOutside(Element) {
  // the profile fills this
}

}  // namespace ui
