#pragma once
// The local boards, the floor records and the player name. Every call reads the page's
// storage afresh and every change writes the whole value back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/StoredJson.hpp"

namespace platform {
class Clock;
class Storage;
}  // namespace platform

namespace records {

inline constexpr std::string_view LEADERBOARD_KEY = "zelmor_leaderboard_v1";
inline constexpr std::string_view DAILY_LEADERBOARD_KEY = "zelmor_daily_leaderboard_v1";
inline constexpr std::string_view FLOOR_RECORDS_KEY = "zelmor_floor_records_v1";
inline constexpr std::string_view PLAYER_NAME_KEY = "zelmor_player_name";
inline constexpr std::size_t LEADERBOARD_CAP = 100;
inline constexpr std::size_t DAILY_LEADERBOARD_CAP = 500;

// One finished run. A local entry stores name..dev then date; a daily entry name..dev, then
// daily, day and date; the score service gets name..dev alone.
struct RunEntry {
  std::string name;
  int floor = 1;
  int kills = 0;
  int eliteKills = 0;
  int bossKills = 0;
  int time = 0;  // whole seconds
  bool dev = false;
  bool daily = false;              // daily board only
  std::optional<std::string> day;  // daily board only
  std::optional<double> date;      // ms since the epoch, set when stored
};

// The stored form, members in their fixed order.
Json toJson(const RunEntry& entry);
// The score service's body: name, floor, kills, eliteKills, bossKills, time, dev.
Json toServiceJson(const RunEntry& entry);
// A stored record read back; members of another type take their defaults.
RunEntry runEntryFromJson(const Json& value);

// What the board is ranked by: one member of the entries, the higher first.
enum class BoardSort : std::uint8_t { Floor, Kills, EliteKills, BossKills, Time };

// The written key: the score service's sort parameter.
constexpr std::string_view boardSortName(BoardSort sort) {
  switch (sort) {
    case BoardSort::Floor: return "floor";
    case BoardSort::Kills: return "kills";
    case BoardSort::EliteKills: return "eliteKills";
    case BoardSort::BossKills: return "bossKills";
    case BoardSort::Time: return "time";
  }
  return "";
}

struct Bests {
  int floor = 0;
  int kills = 0;
  int eliteKills = 0;
};

struct FloorTimeRecord {
  std::string name;
  double time = 0;  // seconds, to the tenth
};

// Floor number (as decimal text) to its best time, in the stored record's order.
using FloorRecords = std::vector<std::pair<std::string, FloorTimeRecord>>;

// A place among the entries ranked, the running run included.
struct RankPosition {
  int rank = 1;
  int total = 1;
};

// Where an added entry ranks (from 1, before the cut) and whether it is on the stored board:
// within the cap and written.
struct BoardPlace {
  int rank = 1;
  bool stored = false;
};

class Leaderboard {
 public:
  // The boards kept in that storage; the clock dates the entries added.
  Leaderboard(platform::Storage& storage, platform::Clock& clock) : storage_(storage), clock_(clock) {}

  std::vector<RunEntry> load() const;
  // Writes the first 100 entries; false when the storage refused the write.
  bool save(const std::vector<RunEntry>& entries);
  // Stores a copy, stamping entry.date (unique on the board).
  BoardPlace add(RunEntry& entry);
  // The first n entries by that member, ties by floor, then in stored order.
  std::vector<RunEntry> top(int n = 5, BoardSort sort = BoardSort::Floor) const;
  RankPosition liveRank(int floor, int kills) const;

  FloorRecords floorRecords() const;
  std::optional<FloorTimeRecord> bestFloorTime(int floor) const;
  // True when the time is a new best for that floor (and is then stored).
  bool submitFloorTime(int floor, std::string_view name, double time);
  Bests bests() const;

  std::vector<RunEntry> dailyLoad() const;
  // Stores a copy with the day and a date; the 1-based rank within that day before the cut.
  int addDaily(std::string_view day, const RunEntry& entry);
  RankPosition dailyLiveRank(std::string_view day, int floor, int kills) const;
  std::vector<RunEntry> topDaily(std::string_view day, int n = 8) const;

  std::string getPlayerName() const;
  bool setPlayerName(std::string_view name);

 private:
  // Now on the wall clock, in whole milliseconds.
  double nowMs() const;
  // The records as last read, each kept while its stored text stays the same.
  const std::vector<RunEntry>& storedBoard() const;
  const std::vector<RunEntry>& storedDaily() const;
  const FloorRecords& storedFloors() const;

  platform::Storage& storage_;
  platform::Clock& clock_;
  mutable LastRead<std::vector<RunEntry>> board_, daily_;
  mutable LastRead<FloorRecords> floors_;
};

}  // namespace records
