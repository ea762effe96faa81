#pragma once
// The leagues: the best floor on the local board (developer runs left out) gives the league.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "records/Leaderboard.hpp"

namespace records {

struct LeagueDef {
  std::string_view id;
  std::string_view iconId;
  int minFloor = 0;
  std::optional<int> nextFloor;  // none for the last league
  std::string_view color;
  std::string_view glyph;
};

inline constexpr std::array<LeagueDef, 7> LEAGUES{{
    {"iron", "league.iron", 0, 6, "#b8c0c8", "◇"},
    {"bronze", "league.bronze", 6, 12, "#d28a5c", "◆"},
    {"silver", "league.silver", 12, 18, "#bde6ff", "⬡"},
    {"gold", "league.gold", 18, 24, "#ffd866", "✦"},
    {"platinum", "league.platinum", 24, 32, "#7ee0ff", "◈"},
    {"neon", "league.neon", 32, 45, "#d890ff", "✧"},
    {"eternal", "league.eternal", 45, std::nullopt, "#8aff5f", "⬢"},
}};

// A league row with its place and the way to the next; at a run's end the game object adds
// promoted and ranked.
struct LeagueStanding : LeagueDef {
  int index = 0;
  int floor = 0;
  double progress = 0;
  bool promoted = false;
  bool ranked = false;
};

struct League {
  // The league of a floor, with index and floor (progress left at 0).
  static LeagueStanding fromFloor(int floor);
  // The standing of the local board's entries.
  static LeagueStanding summary(const std::vector<RunEntry>& entries);
};

}  // namespace records
