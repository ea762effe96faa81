#pragma once
// Records the game object hands to the interface.
#include <optional>
#include <string>
#include <vector>

#include "core/BuffEntry.hpp"
#include "records/Leaderboard.hpp"
#include "records/League.hpp"
#include "records/RunSummary.hpp"

namespace ui {

using core::BuffEntry;

struct PowerChargeInfo {
  bool aReady = false;
  double aRatio = 0;
  bool eReady = false;
  double eRatio = 0;
};

// The live rank panel: the running run's place on its board, refreshed once a second.
struct LiveRankInfo {
  int rank = 1;
  int total = 1;
  int bestFloor = 0;  // the local board's best floor at the run's start
  int floor = 0;
  std::optional<records::FloorTimeRecord> floorBest;
  double floorTime = 0;
  bool improved = false;
};

// Everything the game-over screen shows of a finished run.
struct GameOverInfo {
  int floor = 1;
  double time = 0;  // seconds, unrounded
  int level = 1;
  int kills = 0;
  int eliteKills = 0;
  std::optional<int> rank;          // none for a developer run
  std::optional<double> entryDate;  // the run's row on the local board, when kept
  std::vector<std::string> records;
  int fragmentsEarned = 0;
  std::optional<records::LeagueStanding> league;
  std::optional<std::string> dailyDay;
  std::optional<std::string> unrankedReason;
  std::optional<records::RunSummary> runSummary;
};

// One route of the passage choice between floors: "climb", "rest" or "scavenge".
struct RiskChoice {
  std::string id;
};

}  // namespace ui
