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

// Either the entry or the reason it was refused, a fixed text that never echoes the input.
struct Submission {
  std::optional<ScoreEntry> entry;
  std::string error;
};

// The body must be one JSON record with exactly the members name, floor, kills, eliteKills,
// bossKills, time and dev (false), whole numbers within range and a name that is not empty once
// cleaned.
Submission parseSubmission(std::string_view body);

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
