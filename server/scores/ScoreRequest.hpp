#pragma once
// What the service accepts: the submitted run checked member by member, the top list's query.
#include <optional>
#include <string>
#include <string_view>

#include "ScoreStore.hpp"

namespace scores {

inline constexpr std::size_t MAX_BODY_BYTES = 4096;
inline constexpr std::size_t MAX_NAME_CHARS = 16;  // the game's name field takes as many
inline constexpr std::int64_t MAX_FLOOR = 10000;
inline constexpr std::int64_t MAX_COUNT = 10'000'000;  // kills of each kind
inline constexpr std::int64_t MAX_TIME = 31'536'000;   // a year of play, in seconds
inline constexpr int DEFAULT_LIMIT = 8;
inline constexpr int MAX_LIMIT = 100;

// What a run of the game can hold, by the tower's own rules: a boss guards every third floor
// (and the Mitosis's two halves are counted as two at most), elite and boss kills are kills,
// and every floor left behind took the ascension gate's 2.5 s inside it. The kill rate is far
// past any horde the spawner makes.
inline constexpr std::int64_t BOSS_KILLS_PER_BOSS_FLOOR = 2;
inline constexpr std::int64_t LEAST_SECONDS_PER_FLOOR = 2;
inline constexpr std::int64_t MOST_KILLS_PER_SECOND = 200;

// Either the entry or the reason it was refused, a fixed text that never echoes the input:
// `status` 400 for a body that is no submission, 422 for a run the game cannot make.
struct Submission {
  std::optional<ScoreEntry> entry;
  std::string error;
  int status = 400;
};

// The body must be one JSON record with exactly the members name, floor, kills, eliteKills,
// bossKills, time and dev (false), whole numbers within range and a name that is not empty once
// cleaned; and a run the game can make (`implausibility`).
Submission parseSubmission(std::string_view body);

// Why the game can never make this run, or empty when it can.
std::string implausibility(const ScoreEntry& entry);

// Control and direction-override characters removed, surrounding spaces trimmed, the rest
// cut after MAX_NAME_CHARS characters. The input is valid UTF-8.
std::string cleanName(std::string_view name);

struct TopQuery {
  SortKey sort = SortKey::Floor;
  int limit = DEFAULT_LIMIT;
  std::string error;  // empty when the query is usable
};

// `sort` absent means "floor"; `limit` absent means DEFAULT_LIMIT and is otherwise clamped to
// 1..MAX_LIMIT; a sort outside the three keys or a limit that is not an integer is refused.
TopQuery parseTopQuery(const std::optional<std::string>& sort, const std::optional<std::string>& limit);

}  // namespace scores
