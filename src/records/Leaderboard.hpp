#pragma once
// The local boards and floor records. Every call reads the page's storage afresh.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One finished run as the boards keep it.
struct RunEntry {
  std::string name;
  int floor = 1;
  int kills = 0;
  int eliteKills = 0;
  int bossKills = 0;
  double time = 0;
  bool dev = false;
  bool daily = false;
  std::string day;
  double date = 0;
};

struct Leaderboard {
  static constexpr std::string_view KEY = "zelmor_leaderboard_v1";
  static constexpr std::string_view DAILY_KEY = "zelmor_daily_leaderboard_v1";
  static constexpr std::string_view NAME_KEY = "zelmor_player_name";

  static std::vector<RunEntry> load();
  static std::vector<RunEntry> top(int n = 5, std::string_view sortKey = "floor");
  static Bests bests();
  // True when the time is a new best for that floor (and is then stored).
  static bool submitFloorTime(int floor, std::string_view name, double time);
  static std::optional<FloorTimeRecord> bestFloorTime(int floor);
  static std::vector<RunEntry> dailyLoad();
  static std::vector<RunEntry> topDaily(std::string_view day, int n = 8);
  static std::string getPlayerName();
  static void setPlayerName(std::string_view name);
};

struct LeagueDef {
  std::string id;
  std::string iconId;
  int minFloor = 0;
  std::optional<int> nextFloor;
  std::string color;
  std::string glyph;
};

struct LeagueStanding : LeagueDef {
  int index = 0;
  int floor = 0;
  double progress = 0;
  bool promoted = false;
  bool ranked = false;
};

extern const std::vector<LeagueDef> LEAGUES;

struct League {
  static LeagueStanding fromFloor(int floor);
  static LeagueStanding summary();
  static LeagueStanding summary(const std::vector<RunEntry>& entries);
};

}  // namespace records
