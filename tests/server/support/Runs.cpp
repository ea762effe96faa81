#include "Runs.hpp"

#include <algorithm>

namespace servertest {

const std::vector<RunCase>& implausibleRuns() {
  static const std::vector<RunCase> RUNS{
      {"floor 10000 in a second", 10000, 0, 0, 0, 1},
      {"ten million kills in a second", 1, 10'000'000, 0, 0, 1},
      {"more elite kills than kills", 5, 10, 500, 0, 600},
      {"bosses past the boss floors", 3, 6000, 0, 5000, 3000},
      {"a boss before the first boss floor", 2, 10, 0, 1, 300},
      {"no time for fifty floors", 50, 0, 0, 0, 0},
  };
  return RUNS;
}

const std::vector<RunCase>& realRuns() {
  static const std::vector<RunCase> RUNS{
      {"ended on the first floor at once", 1, 0, 0, 0, 0},
      {"the records test's deep run", 4, 50, 1, 1, 300},
      {"the game-over test's", 9, 140, 6, 3, 900},
      {"a short one", 2, 12, 0, 0, 80},
      {"both halves of a split boss", 12, 400, 20, 8, 1500},
      {"a quick climb", 10, 30, 2, 6, 18},
      {"all kills elite", 3, 5, 5, 0, 4},
  };
  return RUNS;
}

RunCase seededRun(std::int64_t i) {
  std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  std::int64_t floor = 1 + static_cast<std::int64_t>((h % 40) * ((h >> 8) % 40) / 40);
  std::int64_t kills = static_cast<std::int64_t>((h >> 16) % 900);
  return {"seeded", floor, kills, std::min(kills, static_cast<std::int64_t>((h >> 28) % 13)),
          // Boss kills are kills too.
          std::min({2 * (floor / 3), static_cast<std::int64_t>((h >> 36) % 3), kills}),
          std::max(2 * (floor - 1), 60 + static_cast<std::int64_t>((h >> 40) % 1800))};
}

}  // namespace servertest
