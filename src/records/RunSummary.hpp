#pragma once
// The digest of a finished run that the game-over screen shows.
#include <optional>
#include <string>
#include <vector>

#include "core/BuffEntry.hpp"

namespace records {

struct RunSummaryBuildItem {
  std::optional<std::string> id;  // only for a non-empty id
  std::string icon;
  std::string name;
  int count = 1;
};

struct RunSummaryRelic {
  std::optional<std::string> iconId;  // only for a non-empty icon id
  std::string icon;
  std::string name;
};

struct RunSummary {
  int floor = 1;
  int kills = 0;
  int eliteKills = 0;
  int bossKills = 0;
  int bestCombo = 0;
  std::vector<RunSummaryBuildItem> build;
  std::vector<RunSummaryRelic> relics;
};

// A relic as the run took it, for the summary.
struct TakenRelic {
  std::string iconId;
  std::string icon;
  std::string name;
};

// Every member optional; absent counters take the summary's defaults.
struct RunSummaryInput {
  std::optional<int> floor;
  std::optional<int> kills;
  std::optional<int> eliteKills;
  std::optional<int> bossKills;
  std::optional<int> bestCombo;
  std::vector<core::BuffEntry> build;
  std::vector<TakenRelic> relics;
};

RunSummary buildRunSummary(const RunSummaryInput& input = {});

}  // namespace records
