#pragma once
// The menu's profile elements: the league standing, the player's name and the daily ascension
// with its rules popover.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct ProfileElements {
  using Element = platform::Element;

  Element leaguePanel = 0, leagueGlyph = 0, leagueName = 0, leagueDetail = 0, leagueProgress = 0;
  Element playerProfileName = 0, dailyAscensionBtn = 0, dailyInfoBtn = 0, dailySummary = 0;
  Element fragmentsLabel = 0;

  static std::span<const IdBinding<ProfileElements>> idBindings();
};

}  // namespace ui
