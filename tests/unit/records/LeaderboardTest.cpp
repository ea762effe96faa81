/*
 * Checks the scores kept in local storage: the board of all runs, the daily board, the best floor
 * times and the player's name. Results are read back from storage, so tests plant raw text there,
 * or make writes fail, and watch what comes out. Runs rank by floor, then kills, and the daily
 * board adds the shorter time. Adding a run returns the place it earned even when it is not kept,
 * and the live rank counts the current run as one more entry.
 */
#include <gtest/gtest.h>

#include "core/Json.hpp"
#include "records/Leaderboard.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::Leaderboard;
using records::RunEntry;

// Leaves bossKills, the date and the daily fields at their defaults; a test sets them where they
// matter.
RunEntry run(const std::string& name, int floor, int kills, int elites = 0, int time = 0) {
  RunEntry e;
  e.name = name;
  e.floor = floor;
  e.kills = kills;
  e.eliteKills = elites;
  e.time = time;
  return e;
}

std::vector<std::string> names(const std::vector<RunEntry>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& e : list) out.push_back(e.name);
  return out;
}

class LeaderboardTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  records::Leaderboard boards{platform.storage, platform.clock};
  std::string stored(std::string_view key) { return platform.storage.items[std::string(key)]; }
};

TEST_F(LeaderboardTest, EmptyStorageReadsAsTheDefaults) {
  EXPECT_TRUE(boards.load().empty());
  EXPECT_TRUE(boards.top().empty());
  EXPECT_TRUE(boards.dailyLoad().empty());
  EXPECT_TRUE(boards.topDaily("2025-12-06").empty());
  EXPECT_TRUE(boards.floorRecords().empty());
  EXPECT_FALSE(boards.bestFloorTime(1));
  EXPECT_EQ(boards.getPlayerName(), "");
  // The run in progress counts as an entry, so an empty board gives first of 1.
  auto live = boards.liveRank(3, 10);
  EXPECT_EQ(live.rank, 1);
  EXPECT_EQ(live.total, 1);
  auto daily = boards.dailyLiveRank("2025-12-06", 3, 10);
  EXPECT_EQ(daily.rank, 1);
  EXPECT_EQ(daily.total, 1);
  auto b = boards.bests();
  EXPECT_EQ(b.floor + b.kills + b.eliteKills, 0);
  EXPECT_TRUE(platform.storage.items.empty());  // reading never writes
}

TEST_F(LeaderboardTest, UnparseableOrWrongShapedValuesReadAsTheDefaults) {
  const char* values[] = {"{not json", "", "{\"a\":1}", "[1,2,3]", "42", "null", "\"text\""};
  for (const char* v : values) {
    platform.storage.items = {
        {"zelmor_leaderboard_v1", v}, {"zelmor_daily_leaderboard_v1", v}, {"zelmor_floor_records_v1", v}};
    EXPECT_TRUE(boards.load().empty()) << v;
    EXPECT_TRUE(boards.dailyLoad().empty()) << v;
    EXPECT_FALSE(boards.bestFloorTime(1)) << v;
    // A total of 1 is the live run alone: none of the values yields a stored entry.
    EXPECT_EQ(boards.liveRank(1, 0).total, 1) << v;
  }
  // the next change overwrites the broken value
  platform.storage.items["zelmor_leaderboard_v1"] = "{broken";
  RunEntry e = run("a", 2, 3);
  EXPECT_EQ(boards.add(e).rank, 1);
  EXPECT_EQ(boards.load().size(), 1u);
}

TEST_F(LeaderboardTest, MembersOfAnotherTypeReadAsTheirDefaultsNeverCoerced) {
  platform.storage.items["zelmor_leaderboard_v1"] =
      R"([{"name":7,"floor":"9","kills":4,"eliteKills":null,"bossKills":true,"time":"12","dev":"yes","date":"5"}])";
  auto list = boards.load();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "");
  EXPECT_EQ(list[0].floor, 0);
  EXPECT_EQ(list[0].kills, 4);
  EXPECT_EQ(list[0].eliteKills, 0);
  EXPECT_EQ(list[0].bossKills, 0);
  EXPECT_EQ(list[0].time, 0);
  EXPECT_FALSE(list[0].dev);
  EXPECT_FALSE(list[0].date);
  // The floor stored as the text "9" reads as 0, so it cannot raise the best.
  EXPECT_EQ(boards.bests().floor, 0);
}

// The caller's own record receives the clock's time as its date, the same value that is stored.
TEST_F(LeaderboardTest, AddStoresTheFixedMemberOrderAndStampsTheGivenRecord) {
  RunEntry e = run("Ada", 4, 30, 2, 95);
  e.bossKills = 1;
  EXPECT_EQ(boards.add(e).rank, 1);
  ASSERT_TRUE(e.date);
  EXPECT_EQ(*e.date, 1'765'000'000'000.0);
  EXPECT_EQ(
      stored("zelmor_leaderboard_v1"),
      R"([{"name":"Ada","floor":4,"kills":30,"eliteKills":2,"bossKills":1,"time":95,"dev":false,"date":1765000000000}])");
}

// Reads both boards back and serialises the entries again. The result must equal the stored text,
// so the stored form and toJson with stringify have to agree on escapes, extreme integers and
// dates.
TEST_F(LeaderboardTest, EveryRunIsWrittenInItsStoredFormWhateverItHolds) {
  // One name holds a quote, a backslash, a newline, a control character and a two-byte UTF-8
  // letter. The lowest int is written as a subtraction because 2147483648 alone does not fit an
  // int.
  RunEntry odd = run("q\"uo\\te\n\x01\xc3\xa9", -7, 2147483647, -2147483647 - 1, 0);
  odd.date = 0.125;
  odd.dev = true;
  // The half millisecond is dropped: the undated run e is stored with 1765000000000.
  platform.clock.epoch = 1'765'000'000'000.5;
  boards.add(odd);
  RunEntry empty = run("", 0, 0);
  boards.add(empty);
  RunEntry daily = run("d", 3, 1);
  daily.date = 1e21;
  boards.addDaily("2026-01-02", daily);
  boards.addDaily("\"day\"", run("e", 2, 0));
  for (auto key : {records::LEADERBOARD_KEY, records::DAILY_LEADERBOARD_KEY}) {
    const auto read = key == records::LEADERBOARD_KEY ? boards.load() : boards.dailyLoad();
    records::Json list = records::Json::array();
    for (const auto& e : read) list.push_back(records::toJson(e));
    EXPECT_EQ(stored(key), core::js::stringify(list));
  }
  // The daily flag and the day stand between dev and date. A date already set is kept, here 1e21
  // in JavaScript's exponent form, and d on floor 3 precedes e on floor 2 although their days
  // differ.
  EXPECT_EQ(stored(records::DAILY_LEADERBOARD_KEY),
            R"([{"name":"d","floor":3,"kills":1,"eliteKills":0,"bossKills":0,"time":0,"dev":false,"daily":true,)"
            R"("day":"2026-01-02","date":1e+21},{"name":"e","floor":2,"kills":0,"eliteKills":0,"bossKills":0,"time":0,)"
            R"("dev":false,"daily":true,"day":"\"day\"","date":1765000000000}])");
}

// The clock stands still, so b and c are moved on by 1 and 2 ms. That c ranks first makes no
// difference to its date.
TEST_F(LeaderboardTest, SameMillisecondDatesAreRaisedUntilUnique) {
  RunEntry a = run("a", 1, 0), b = run("b", 1, 0), c = run("c", 5, 0);
  boards.add(a);
  boards.add(b);
  boards.add(c);
  EXPECT_EQ(*b.date, *a.date + 1);
  EXPECT_EQ(*c.date, *a.date + 2);
}

// Against the stored floor 3 with 10 kills, an equal live run ranks 1 of 2 and one with 9 kills
// ranks 2. Once added, the equal run goes behind the older one and gets 2.
TEST_F(LeaderboardTest, ATieRanksBehindTheStoredRunWhileTheLiveRankCountedItAhead) {
  RunEntry first = run("first", 3, 10);
  boards.add(first);
  EXPECT_EQ(boards.liveRank(3, 10).rank, 1);
  EXPECT_EQ(boards.liveRank(3, 10).total, 2);
  EXPECT_EQ(boards.liveRank(3, 9).rank, 2);
  RunEntry second = run("second", 3, 10);
  EXPECT_EQ(boards.add(second).rank, 2);
  RunEntry better = run("better", 3, 11);
  EXPECT_EQ(boards.add(better).rank, 1);
  EXPECT_EQ(names(boards.load()), (std::vector<std::string>{"better", "first", "second"}));
}

// By kills, a, b and d tie at 50: b leads with floor 5, and a stays before d because it is stored
// first. By elite kills, c and d tie at 4 and c's floor 5 decides.
TEST_F(LeaderboardTest, TopSortsByTheKeyThenFloorThenStoredOrder) {
  std::vector<RunEntry> board = {run("a", 2, 50, 1), run("b", 5, 50, 0), run("c", 5, 10, 4), run("d", 2, 50, 4)};
  ASSERT_TRUE(boards.save(board));
  EXPECT_EQ(names(boards.top(8, records::BoardSort::Kills)), (std::vector<std::string>{"b", "a", "d", "c"}));
  EXPECT_EQ(names(boards.top(8, records::BoardSort::EliteKills)), (std::vector<std::string>{"c", "d", "a", "b"}));
  EXPECT_EQ(names(boards.top(2)), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(boards.top().size(), 4u);
}

// The same texts appear as the sort value in the global list's address, such as sort=eliteKills.
TEST(BoardSortTest, EachSortHasItsWrittenKey) {
  using records::BoardSort;
  const std::pair<BoardSort, std::string_view> cases[] = {{BoardSort::Floor, "floor"},
                                                          {BoardSort::Kills, "kills"},
                                                          {BoardSort::EliteKills, "eliteKills"},
                                                          {BoardSort::BossKills, "bossKills"},
                                                          {BoardSort::Time, "time"}};
  for (const auto& [sort, name] : cases) EXPECT_EQ(records::boardSortName(sort), name);
}

// Time sorts longest first here, unlike the daily board's tie-break: b's 300 leads, and c precedes
// a at 0 by its higher floor.
TEST_F(LeaderboardTest, TopByBossKillsAndByTime) {
  std::vector<RunEntry> board = {run("a", 2, 50, 1), run("b", 5, 50, 0), run("c", 5, 10, 4)};
  board[0].bossKills = 2;
  board[2].bossKills = 2;
  board[1].time = 300;
  ASSERT_TRUE(boards.save(board));
  EXPECT_EQ(names(boards.top(8, records::BoardSort::BossKills)), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(names(boards.top(8, records::BoardSort::Time)), (std::vector<std::string>{"b", "c", "a"}));
}

// Kills fall from 100 to 1 on one floor, so r99 is last. A new run with 1 kill ties it and lands
// behind it at 101, past the limit. One on floor 11 goes first and pushes r99 out, leaving r98 at
// the end.
TEST_F(LeaderboardTest, AFullBoardKeepsItsHundredAndReturnsTheRankBeyond) {
  std::vector<RunEntry> board;
  for (int i = 0; i < 100; ++i) {
    board.push_back(run("r" + std::to_string(i), 10, 100 - i));
    board.back().date = 1000.0 + i;
  }
  ASSERT_TRUE(boards.save(board));
  const std::string before = stored("zelmor_leaderboard_v1");
  RunEntry last = run("late", 10, 1);
  const records::BoardPlace cut = boards.add(last);
  EXPECT_EQ(cut.rank, 101);
  EXPECT_FALSE(cut.stored);
  EXPECT_EQ(stored("zelmor_leaderboard_v1"), before);
  RunEntry top = run("top", 11, 0);
  const records::BoardPlace kept = boards.add(top);
  EXPECT_EQ(kept.rank, 1);
  EXPECT_TRUE(kept.stored);
  auto now = boards.load();
  EXPECT_EQ(now.size(), 100u);
  EXPECT_EQ(now.front().name, "top");
  EXPECT_EQ(now.back().name, "r98");
  // the hundredth place is still on the board
  board.pop_back();
  ASSERT_TRUE(boards.save(board));
  // The planted list without r99 has 99 runs, so 1 kill comes after the 2 of r98 and takes place
  // 100.
  RunEntry hundredth = run("hundredth", 10, 1);
  const records::BoardPlace last100 = boards.add(hundredth);
  EXPECT_EQ(last100.rank, 100);
  EXPECT_TRUE(last100.stored);
}

// The three figures come from three different runs: floor from b, kills from a, elite kills from
// c.
TEST_F(LeaderboardTest, BestsAreTheGreatestOfEachMember) {
  boards.save({run("a", 2, 90, 1), run("b", 7, 10, 0), run("c", 1, 5, 6)});
  auto b = boards.bests();
  EXPECT_EQ(b.floor, 7);
  EXPECT_EQ(b.kills, 90);
  EXPECT_EQ(b.eliteKills, 6);
}

// The stored time is rounded to a tenth, but the new one is compared unrounded. 12.25 is kept as
// 12.3, which refuses 12.3 and 12.31, while 12.29 beats it and is again kept as 12.3 under the new
// name.
TEST_F(LeaderboardTest, FloorTimesKeepTheBestToTheTenth) {
  EXPECT_TRUE(boards.submitFloorTime(3, "Ada", 12.25));
  EXPECT_EQ(boards.bestFloorTime(3)->time, 12.3);
  EXPECT_FALSE(boards.submitFloorTime(3, "Bo", 12.31));
  EXPECT_FALSE(boards.submitFloorTime(3, "Bo", 12.3));
  EXPECT_EQ(boards.bestFloorTime(3)->name, "Ada");
  EXPECT_TRUE(boards.submitFloorTime(3, "Cy", 12.29));
  EXPECT_EQ(boards.bestFloorTime(3)->time, 12.3);
  EXPECT_EQ(boards.bestFloorTime(3)->name, "Cy");
  // floor numbers as the page keeps them: in ascending numeric order
  EXPECT_TRUE(boards.submitFloorTime(10, "Cy", 40));
  EXPECT_TRUE(boards.submitFloorTime(2, "Cy", 9.04));
  EXPECT_EQ(stored("zelmor_floor_records_v1"),
            R"({"2":{"name":"Cy","time":9},"3":{"name":"Cy","time":12.3},"10":{"name":"Cy","time":40}})");
  EXPECT_FALSE(boards.bestFloorTime(4));
}

TEST_F(LeaderboardTest, ARefusedFloorTimeIsNoRecord) {
  platform.storage.failWrites = true;
  // A failed write must not be announced as a record, and the read after it finds nothing.
  EXPECT_FALSE(boards.submitFloorTime(1, "Ada", 10));
  EXPECT_FALSE(boards.bestFloorTime(1));
}

TEST_F(LeaderboardTest, ARefusedRunKeepsItsRankButIsNotStored) {
  platform.storage.failWrites = true;
  RunEntry e = run("Ada", 3, 10);
  // The rank does not depend on the write; stored tells the caller whether the run was kept.
  const records::BoardPlace place = boards.add(e);
  EXPECT_EQ(place.rank, 1);
  EXPECT_FALSE(place.stored);
  EXPECT_TRUE(boards.load().empty());
}

// Within one day, fast overtakes slow with 200 s against 300 s, and same ties with fast and goes
// behind it at 2. The run called other is first on a day of its own.
TEST_F(LeaderboardTest, DailyBoardRanksWithinTheDayAndPrefersTheShorterTime) {
  EXPECT_EQ(boards.addDaily("2025-12-06", run("slow", 4, 20, 0, 300)), 1);
  EXPECT_EQ(boards.addDaily("2025-12-06", run("fast", 4, 20, 0, 200)), 1);
  EXPECT_EQ(boards.addDaily("2025-12-05", run("other", 1, 0, 0, 10)), 1);
  EXPECT_EQ(boards.addDaily("2025-12-06", run("same", 4, 20, 0, 200)), 2);
  EXPECT_EQ(names(boards.topDaily("2025-12-06")), (std::vector<std::string>{"fast", "same", "slow"}));
  EXPECT_EQ(names(boards.topDaily("2025-12-06", 1)), (std::vector<std::string>{"fast"}));
  // the live rank ignores time
  auto live = boards.dailyLiveRank("2025-12-06", 4, 20);
  EXPECT_EQ(live.rank, 1);
  // Three stored runs of the day plus the live one; with time left out the live run ties all three
  // and is placed ahead.
  EXPECT_EQ(live.total, 4);
  EXPECT_EQ(boards.dailyLiveRank("2025-12-05", 1, 0).total, 2);
  // The board is one list over all days, best first, so a floor 4 run leads the floor 1 run of
  // another day.
  auto first = boards.dailyLoad().front();
  EXPECT_TRUE(first.daily);
  EXPECT_EQ(first.day, "2025-12-06");
  EXPECT_NE(stored("zelmor_daily_leaderboard_v1").find(R"("dev":false,"daily":true,"day":"2025-12-06","date":)"),
            std::string::npos);
}

TEST_F(LeaderboardTest, TheDailyBoardKeepsTheBestFiveHundredOfAllDays) {
  // Goes through addDaily and is read back to start the planted list; 499 more entries then fill
  // the board to exactly 500 with one direct write to storage.
  boards.addDaily("2025-12-01", run("old", 50, 0));
  records::Json list = records::Json::array();
  list.push_back(records::toJson(boards.dailyLoad()[0]));
  for (int i = 0; i < 499; ++i) {
    RunEntry mid = run("mid", 20, 0);
    mid.daily = true;
    mid.day = "2025-12-02";
    mid.date = 1.0 * i;
    list.push_back(records::toJson(mid));
  }
  platform.storage.items["zelmor_daily_leaderboard_v1"] = core::js::stringify(list);
  EXPECT_EQ(boards.dailyLoad().size(), 500u);
  // an entry beyond 500 is not stored, but its rank within its day is returned
  EXPECT_EQ(boards.addDaily("2025-12-03", run("weak", 1, 0)), 1);
  EXPECT_TRUE(boards.topDaily("2025-12-03").empty());
  // a better one pushes out the worst, whatever its day
  EXPECT_EQ(boards.addDaily("2025-12-03", run("strong", 30, 0)), 1);
  auto all = boards.dailyLoad();
  EXPECT_EQ(all.size(), 500u);
  EXPECT_EQ(all[0].name, "old");
  EXPECT_EQ(all[1].name, "strong");
  EXPECT_EQ(boards.topDaily("2025-12-02", 1000).size(), 498u);
}

TEST_F(LeaderboardTest, PlayerNameIsPlainText) {
  // The name is stored as it is, without JSON quoting, so its quotes gain no backslashes.
  EXPECT_TRUE(boards.setPlayerName("Zoé \"<b>\""));
  EXPECT_EQ(stored("zelmor_player_name"), "Zoé \"<b>\"");
  EXPECT_EQ(boards.getPlayerName(), "Zoé \"<b>\"");
}

}  // namespace
