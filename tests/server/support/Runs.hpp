#pragma once
// Runs the service is sent in the tests and the benchmarks: those the game can never make, and
// real ones (the browser tests' and the seeded board's kinds).
#include <cstdint>
#include <vector>

namespace servertest {

struct RunCase {
  const char* what;
  std::int64_t floor, kills, eliteKills, bossKills, time;
};

// Each to be refused with 422.
const std::vector<RunCase>& implausibleRuns();

// Runs the game makes, the browser tests' among them: each to be taken.
const std::vector<RunCase>& realRuns();

// The `i`th run of a seeded board: floors and kills spread like many players' runs, most of them
// short, each one the game can make.
RunCase seededRun(std::int64_t i);

}  // namespace servertest
