#pragma once
// The daily mode's day.
#include <string>

namespace records {

// The UTC calendar date of a wall-clock instant (milliseconds since the epoch), "YYYY-MM-DD".
std::string utcDay(double epochMs);

}  // namespace records

#include <cstdint>
#include <functional>
#include <string_view>

namespace records {

// FNV-1a, 32 bits, over the day text's octets.
std::uint32_t dailySeed(std::string_view day);
// Mulberry32 started from the seed: every call gives the next number in [0, 1).
std::function<double()> seededRandom(std::uint32_t seed);

}  // namespace records
