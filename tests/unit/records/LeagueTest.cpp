#include <gtest/gtest.h>

#include "records/League.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::League;
using records::RunEntry;

RunEntry at(int floor, bool dev = false) {
  RunEntry e;
  e.floor = floor;
  e.dev = dev;
  return e;
}

TEST(League, TheBestFloorGivesTheLeagueAndItsProgress) {
  struct Case {
    int floor;
    const char* id;
    int index;
    double progress;
  };
  const Case cases[] = {
      {0, "iron", 0, 0},          {5, "iron", 0, 5.0 / 6}, {6, "bronze", 1, 0},
      {17, "silver", 2, 5.0 / 6}, {18, "gold", 3, 0},      {31, "platinum", 4, 7.0 / 8},
      {44, "neon", 5, 12.0 / 13}, {45, "eternal", 6, 1},   {90, "eternal", 6, 1},
  };
  for (const auto& c : cases) {
    auto s = League::summary({at(1), at(c.floor)});
    EXPECT_EQ(s.id, c.id) << c.floor;
    EXPECT_EQ(s.index, c.index) << c.floor;
    EXPECT_EQ(s.floor, std::max(1, c.floor)) << c.floor;
    if (c.floor > 0) EXPECT_DOUBLE_EQ(s.progress, c.progress) << c.floor;
  }
  auto six = League::fromFloor(6);
  EXPECT_EQ(six.iconId, "league.bronze");
  EXPECT_EQ(six.color, "#d28a5c");
  EXPECT_EQ(six.nextFloor, 12);
  EXPECT_FALSE(League::fromFloor(50).nextFloor);
}

TEST(League, EmptyBoardIsIronWithNothingAndDeveloperRunsDoNotCount) {
  fakes::FakePlatform platform;
  auto s = League::summary(records::Leaderboard(platform.storage, platform.clock).load());
  EXPECT_EQ(s.id, "iron");
  EXPECT_EQ(s.floor, 0);
  EXPECT_EQ(s.progress, 0);
  auto d = League::summary({at(3), at(40, true)});
  EXPECT_EQ(d.id, "iron");
  EXPECT_EQ(d.floor, 3);
  EXPECT_DOUBLE_EQ(d.progress, 0.5);
}

TEST(League, SummaryReadsTheStoredBoard) {
  fakes::FakePlatform platform;
  platform.storage.items["zelmor_leaderboard_v1"] = R"([{"name":"a","floor":12,"dev":false},{"floor":30,"dev":true}])";
  auto s = League::summary(records::Leaderboard(platform.storage, platform.clock).load());
  EXPECT_EQ(s.id, "silver");
  EXPECT_EQ(s.floor, 12);
}

}  // namespace
