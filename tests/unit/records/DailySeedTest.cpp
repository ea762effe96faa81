/*
 * Checks the chain from an instant to a day's random sequence: the UTC date text is hashed to a
 * 32-bit seed, and the seed starts a generator that gives the same numbers for the same day.
 */
#include <vector>

#include <gtest/gtest.h>

#include "records/DailySeed.hpp"

namespace {

TEST(DailySeed, UtcDayIsTheCalendarDateOfTheInstant) {
  struct Case {
    double ms;
    const char* day;
  };
  // A day ends one millisecond before the next multiple of 86,400,000, and -1 falls on the day
  // before the epoch.
  const Case cases[] = {
      {0, "1970-01-01"},
      {86'400'000.0 - 1, "1970-01-01"},
      {951'782'400'000.0, "2000-02-29"},
      {1'765'843'199'999.0, "2025-12-15"},
      {1'765'843'200'000.0, "2025-12-16"},
      {-1, "1969-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(records::utcDay(c.ms), c.day) << c.ms;
}

}  // namespace

namespace {

TEST(DailySeed, SeedIsFnv1aOfTheDayText) {
  EXPECT_EQ(records::dailySeed("2025-01-01"), 0x8E67C926u);
  EXPECT_EQ(records::dailySeed(""), 2166136261u);
}

TEST(DailySeed, SeededRandomIsMulberry32AndRestartsFromItsSeed) {
  auto a = records::seededRandom(records::dailySeed("2025-01-01"));
  auto b = records::seededRandom(records::dailySeed("2025-01-01"));
  auto c = records::seededRandom(records::dailySeed("2025-01-02"));
  std::vector<double> sa, sb, sc;
  for (int i = 0; i < 64; ++i) {
    sa.push_back(a());
    sb.push_back(b());
    sc.push_back(c());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  for (double v : sa) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
  }
  // the steps worked out in 32-bit JavaScript arithmetic, from seed 0
  auto zero = records::seededRandom(0);
  // Scaling by 2^32 is exact in a double and brings back the generator's 32-bit integer.
  EXPECT_EQ(zero() * 4294967296.0, 1144304738.0);
  EXPECT_EQ(zero() * 4294967296.0, 1416247.0);
}

}  // namespace
