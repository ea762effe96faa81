#include "records/DailySeed.hpp"

#include <cmath>
#include <cstdio>

namespace records {

std::string utcDay(double epochMs) {
  // Civil date from days since 1970-01-01 (proleptic Gregorian), without the C library's
  // time zone handling.
  long long days = static_cast<long long>(std::floor(epochMs / 86'400'000.0));
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long doe = days - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char buf[64];  // room for any three numbers the arithmetic can give, signs and dashes
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", y, m, d);
  return buf;
}

}  // namespace records

namespace records {

std::uint32_t dailySeed(std::string_view day) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : day) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::function<double()> seededRandom(std::uint32_t seed) {
  return [state = seed]() mutable {
    state += 0x6d2b79f5u;
    std::uint32_t z = state;
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    return static_cast<double>(z ^ (z >> 14)) / 4294967296.0;
  };
}

}  // namespace records
