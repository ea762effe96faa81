#pragma once
// The local boards and floor records. Every call reads the page's storage afresh.
#include <optional>
#include <string>
#include <string_view>

namespace records {

struct Bests {
  int floor = 0;
  int kills = 0;
  int eliteKills = 0;
};

struct FloorTimeRecord {
  std::string name;
  double time = 0;
};

struct Leaderboard {
  static Bests bests();
  // True when the time is a new best for that floor (and is then stored).
  static bool submitFloorTime(int floor, std::string_view name, double time);
  static std::optional<FloorTimeRecord> bestFloorTime(int floor);
};

}  // namespace records
