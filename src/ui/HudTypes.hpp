#pragma once
// Records the game object hands to the interface.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuffEntry.hpp"
#include "objectives/ObjectiveStatus.hpp"
#include "platform/SafeHtml.hpp"

namespace ui {

using core::BuffEntry;

struct PowerChargeInfo {
  bool aReady = false;
  double aRatio = 0;
  bool eReady = false;
  double eRatio = 0;
};

// A floor's stored best time, with its holder.
struct FloorBestInfo {
  std::string name;
  double time = 0;
};

// The live rank panel, built once a second from the local boards.
struct LiveRankInfo {
  int rank = 1;
  int total = 1;
  int bestFloor = 0;  // the local board's best floor at run start, 0 for an empty board
  int floor = 1;
  std::optional<FloorBestInfo> floorBest;
  double floorTime = 0;
  bool improved = false;  // the panel flashes
};

// The boss banner's record; a field left out takes its default, a null one stays null.
struct BossArrivalInfo {
  std::optional<std::string> icon = "☠";
  std::optional<std::string> iconId = "ui.bossArrival";
  std::string name;
  std::string sector;
};

// The dash button's two faces: the dash, or the shield charge of a class that charges.
enum class DashMode : std::uint8_t { Dash, Charge };

// The routes of the passage choice between floors.
enum class RiskRoute : std::uint8_t { Climb, Rest, Scavenge };

// The route's written id: a choice row's id, the cards' text keys and classes.
constexpr std::string_view riskRouteName(RiskRoute route) {
  switch (route) {
    case RiskRoute::Climb: return "climb";
    case RiskRoute::Rest: return "rest";
    case RiskRoute::Scavenge: return "scavenge";
  }
  return "";
}
// The route of a row's id; an id of no route goes as the climb does (no detour).
constexpr RiskRoute riskRouteOf(std::string_view id) {
  if (id == riskRouteName(RiskRoute::Rest)) return RiskRoute::Rest;
  if (id == riskRouteName(RiskRoute::Scavenge)) return RiskRoute::Scavenge;
  return RiskRoute::Climb;
}

// One route of the passage choice, by its id ("climb", "rest" or "scavenge").
struct RiskChoice {
  std::string id;
  std::string icon;
  std::string name;
  std::string desc;
};

// The three routes, in the order the choice shows them.
std::vector<RiskChoice> riskChoices();

// A route's two line drawings, as inline SVG markup.
struct RiskIcons {
  platform::SafeHtml main;  // 96-unit grid, the card's door
  platform::SafeHtml next;  // 32-unit grid, beside the next floor's cost
};

// One entry of the run summary's build.
struct RunBuildEntry {
  std::optional<std::string> id;
  std::string icon;
  std::string name;
  int count = 1;
};

// One relic of the run summary.
struct RunRelicEntry {
  std::string iconId;
  std::string icon;
  std::string name;
};

// The end-of-run digest shown on the game-over screen.
struct RunSummaryInfo {
  std::vector<RunBuildEntry> build;
  int bestCombo = 0;
  std::vector<RunRelicEntry> relics;
};

// The league reached after the run, as the game-over screen shows it.
struct LeagueResultInfo {
  std::string id;  // "iron" .. "eternal"
  std::string iconId;
  std::string glyph;
  std::string color;
  int floor = 0;  // the ranked best floor
  bool promoted = false;
  bool ranked = false;
};

// What the game-over screen shows, built by the game object at the run's end.
struct GameOverInfo {
  int floor = 1;
  double time = 0;
  int level = 1;
  int kills = 0;
  int eliteKills = 0;
  std::optional<int> rank;
  std::optional<double> entryDate;
  std::vector<std::string> records;
  int fragmentsEarned = 0;
  // The completed contract's reward paid at this run's end (0 when none was paid).
  int contractFragments = 0;
  // Given up from the pause screen rather than killed: the title says so.
  bool abandoned = false;
  std::optional<LeagueResultInfo> league;
  std::optional<std::string> dailyDay;
  std::optional<std::string> unrankedReason;
  std::optional<RunSummaryInfo> runSummary;
};

}  // namespace ui
