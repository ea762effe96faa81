#include "records/DailySeed.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DailySeed, UtcDayIsTheCalendarDateOfTheInstant) {
  struct Case {
    double ms;
    const char* day;
  };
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
