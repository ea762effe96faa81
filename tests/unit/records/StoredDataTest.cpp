// Damaged and hostile stored data: what each store keeps, skips and backs up.
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/Json.hpp"
#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::ArchiveJournal;
using records::Leaderboard;
using records::MetaProgression;
using records::RunEntry;

RunEntry run(const std::string& name, int floor, int kills) {
  RunEntry e;
  e.name = name;
  e.floor = floor;
  e.kills = kills;
  return e;
}

// A board of n runs as the game writes it, with the given texts spliced in after the first.
std::string boardText(int n, const std::string& damaged, bool daily = false) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    out += R"({"name":"r)" + std::to_string(i) + R"(","floor":)" + std::to_string(50 - i) +
           R"(,"kills":1,"eliteKills":0,"bossKills":0,"time":9,"dev":false)";
    out += daily ? R"(,"daily":true,"day":"2026-01-02")" : "";
    out += R"(,"date":)" + std::to_string(1000 + i) + "}";
    if (i == 0) out += "," + damaged;
  }
  return out + "]";
}

class StoredDataTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  records::Leaderboard boards{platform.storage, platform.clock};
  records::MetaProgression meta{platform.storage};
  records::ArchiveJournal archives{platform.storage};
  std::string& stored(std::string_view key) { return platform.storage.items[std::string(key)]; }
  bool has(const std::string& key) { return platform.storage.items.count(key) > 0; }
};

TEST_F(StoredDataTest, ADamagedRunOnABoardCostsThatItemAlone) {
  for (const char* damaged : {"\"x\"", "null", "17", "[1,2]", "true"}) {
    stored(records::LEADERBOARD_KEY) = boardText(50, damaged);
    stored(records::DAILY_LEADERBOARD_KEY) = boardText(50, damaged, true);
    EXPECT_EQ(boards.load().size(), 50u) << damaged;
    EXPECT_EQ(boards.dailyLoad().size(), 50u) << damaged;
    EXPECT_EQ(boards.liveRank(1, 0).total, 51) << damaged;
    EXPECT_EQ(boards.bests().floor, 50) << damaged;

    RunEntry e = run("new", 60, 3);
    EXPECT_EQ(boards.add(e).rank, 1) << damaged;
    boards.addDaily("2026-01-02", run("new", 60, 3));
    auto board = boards.load();
    ASSERT_EQ(board.size(), 51u) << damaged;
    EXPECT_EQ(board.front().name, "new");
    EXPECT_EQ(board.back().name, "r49");
    EXPECT_EQ(boards.dailyLoad().size(), 51u) << damaged;
    EXPECT_EQ(boards.topDaily("2026-01-02", 100).size(), 51u) << damaged;
  }
}

// Every member of a run, as text, to compare two readings.
std::string describe(const RunEntry& e) {
  return e.name + "|" + std::to_string(e.floor) + "|" + std::to_string(e.kills) + "|" + std::to_string(e.eliteKills) +
         "|" + std::to_string(e.bossKills) + "|" + std::to_string(e.time) + "|" + (e.dev ? "dev" : "-") + "|" +
         (e.daily ? "daily" : "-") + "|" + (e.day ? "day " + *e.day : "-") + "|" +
         (e.date ? core::js::numberToString(*e.date) : "-");
}

TEST_F(StoredDataTest, ARunOnABoardReadsAsItsRecordReadAlone) {
  const std::string records[] = {
      R"({})",
      R"({"name":"a","floor":3,"kills":4,"eliteKills":5,"bossKills":6,"time":7,"dev":true,"daily":true,"day":"d","date":8})",
      R"({"name":"a","name":5,"floor":2,"floor":"3","day":"x","day":null,"date":1,"date":[2]})",
      R"({"name":{"name":"inner"},"floor":[9],"kills":{"kills":1},"dev":[true],"daily":{},"day":["d"]})",
      R"({"name":[],"name":"last","floor":{},"floor":4,"time":1e400,"kills":-1e400,"date":1e400})",
      R"({"floor":1e12,"kills":-1e12,"eliteKills":2.9,"bossKills":-2.9,"time":-0,"date":-0.5})",
      R"({"na\u006de":"esc\u00e9\ud800","dev":1,"daily":"true","day":7,"other":{"name":"no"}})",
      R"({"floor":9007199254740993,"kills":18446744073709551615,"date":1765000000000.25})",
  };
  std::string board = "[";
  for (const auto& r : records) board += r + ",";
  board += R"([{"name":"in a list"}],"text",3])";
  stored(records::LEADERBOARD_KEY) = board;
  stored(records::DAILY_LEADERBOARD_KEY) = board;
  const auto read = boards.load();
  const auto daily = boards.dailyLoad();
  ASSERT_EQ(read.size(), std::size(records));
  ASSERT_EQ(daily.size(), std::size(records));
  for (std::size_t i = 0; i < std::size(records); ++i) {
    auto alone = core::js::parseJson(records[i]);
    ASSERT_TRUE(alone) << records[i];
    EXPECT_EQ(describe(read[i]), describe(records::runEntryFromJson(*alone))) << records[i];
    EXPECT_EQ(describe(daily[i]), describe(records::runEntryFromJson(*alone))) << records[i];
  }
  EXPECT_EQ(describe(read[2]), "|0|0|0|0|0|-|-|-|-");
  EXPECT_EQ(describe(read[4]), "last|4|0|0|0|0|-|-|-|-");
  EXPECT_EQ(read[5].floor, 2147483647);
  EXPECT_EQ(read[5].kills, -2147483647 - 1);
  EXPECT_EQ(read[5].eliteKills, 2);
  EXPECT_EQ(read[5].bossKills, -2);
  EXPECT_EQ(read[6].name, "esc\xc3\xa9\xef\xbf\xbd");

  // A board that does not read whole is the empty board, however far it reads.
  for (const char* broken :
       {R"([{"name":"a"},{"name":"b"})", R"([{"name":"a"}]x)", R"({"0":{"name":"a"}})", "\"[]\""}) {
    stored(records::LEADERBOARD_KEY) = broken;
    EXPECT_TRUE(boards.load().empty()) << broken;
  }
}

TEST_F(StoredDataTest, ADamagedIdInTheJournalOrTheUnlocksCostsThatItemAlone) {
  stored(records::ARCHIVES_KEY) = R"(["boss-eye",{"id":"boss-hive"},null,"sector-tower-heart",7])";
  EXPECT_EQ(archives.unlocked(), (std::vector<std::string>{"boss-eye", "sector-tower-heart"}));
  EXPECT_TRUE(archives.unlock("boss-prism"));
  EXPECT_EQ(stored(records::ARCHIVES_KEY), R"(["boss-eye","sector-tower-heart","boss-prism"])");

  stored(records::META_KEY) = R"({"fragments":10,"lifetime":40,"unlocked":[1,"class:tank",{},"power:magnet"]})";
  EXPECT_TRUE(meta.isUnlocked("class:tank"));
  EXPECT_TRUE(meta.isUnlocked("power:magnet"));
  meta.awardFragments(5);
  EXPECT_EQ(stored(records::META_KEY), R"({"fragments":15,"lifetime":45,"unlocked":["class:tank","power:magnet"]})");
}

TEST_F(StoredDataTest, ADamagedFloorRecordCostsThatItemAlone) {
  stored(records::FLOOR_RECORDS_KEY) =
      R"({"1":{"name":"a","time":10},"2":"fast","3":{"name":"c"},"4":{"name":"d","time":1e999},"5":{"name":"e","time":50}})";
  EXPECT_EQ(boards.floorRecords().size(), 2u);
  EXPECT_TRUE(boards.submitFloorTime(5, "f", 40));
  EXPECT_EQ(stored(records::FLOOR_RECORDS_KEY), R"({"1":{"name":"a","time":10},"5":{"name":"f","time":40}})");
}

// Each store's write over a text that cannot be read as its value.
struct Writer {
  std::string_view key;
  std::function<void()> write;
};

std::vector<Writer> writers(records::Leaderboard& boards, records::MetaProgression& meta,
                            records::ArchiveJournal& archives) {
  return {
      {records::LEADERBOARD_KEY,
       [&] {
         RunEntry e = run("a", 2, 3);
         boards.add(e);
       }},
      {records::DAILY_LEADERBOARD_KEY, [&] { boards.addDaily("2026-01-02", run("a", 2, 3)); }},
      {records::FLOOR_RECORDS_KEY, [&] { boards.submitFloorTime(2, "a", 12.34); }},
      {records::META_KEY, [&] { meta.earnFromRun(run("a", 2, 3)); }},
      {records::ARCHIVES_KEY, [&] { archives.unlock("boss-eye"); }},
  };
}

TEST_F(StoredDataTest, AnUnreadableTextIsBackedUpBeforeItIsWrittenOver) {
  const std::string unreadable[] = {"{\"broken", "", "[1,", "\"a text\"", "42", std::string(600, '[')};
  for (const auto& w : writers(boards, meta, archives)) {
    for (const auto& text : unreadable) {
      platform.storage.items.clear();
      stored(w.key) = text;
      w.write();
      EXPECT_EQ(stored(records::backupKey(w.key)), text) << w.key << " " << text;
      EXPECT_NE(stored(w.key), text) << w.key;
      EXPECT_TRUE(core::js::parseJson(stored(w.key))) << w.key;
    }
  }
}

TEST_F(StoredDataTest, AValueOfTheOtherKindIsBackedUpToo) {
  stored(records::LEADERBOARD_KEY) = R"({"0":{"name":"kept","floor":9}})";
  stored(records::META_KEY) = R"(["fragments",99])";
  RunEntry e = run("a", 2, 3);
  boards.add(e);
  meta.earnFromRun(e);
  EXPECT_EQ(stored(records::backupKey(records::LEADERBOARD_KEY)), R"({"0":{"name":"kept","floor":9}})");
  EXPECT_EQ(stored(records::backupKey(records::META_KEY)), R"(["fragments",99])");
}

TEST_F(StoredDataTest, ATextChangedSinceTheBoardWasReadIsStillBackedUpBeforeItIsWrittenOver) {
  // another tab writes between the reading and the writing
  stored(records::LEADERBOARD_KEY) = boardText(3, "{}");
  const auto board = boards.load();
  stored(records::LEADERBOARD_KEY) = "[{\"broken";
  EXPECT_TRUE(boards.save(board));
  EXPECT_EQ(stored(records::backupKey(records::LEADERBOARD_KEY)), "[{\"broken");
  EXPECT_EQ(boards.load().size(), 4u);
}

TEST_F(StoredDataTest, AReadableValueLeavesNoBackup) {
  for (const auto& w : writers(boards, meta, archives)) w.write();
  for (const auto& w : writers(boards, meta, archives)) w.write();
  for (const auto& w : writers(boards, meta, archives)) EXPECT_FALSE(has(records::backupKey(w.key))) << w.key;
}

TEST_F(StoredDataTest, WhenTheBackupIsRefusedTheUnreadableTextStays) {
  for (const auto& w : writers(boards, meta, archives)) {
    platform.storage.items.clear();
    stored(w.key) = "{not json";
    platform.storage.refusedKeys = {records::backupKey(w.key)};
    w.write();
    EXPECT_EQ(stored(w.key), "{not json") << w.key;
  }
}

TEST_F(StoredDataTest, AStoredBalanceNearTheIntegerLimitGrowsWithoutWrapping) {
  stored(records::META_KEY) = R"({"fragments":2147483645,"lifetime":2147483647,"unlocked":[]})";
  RunEntry e = run("a", 9, 0);
  e.bossKills = 2;
  EXPECT_EQ(meta.earnFromRun(e), 10);
  EXPECT_EQ(meta.fragments(), 2147483655);
  EXPECT_EQ(stored(records::META_KEY), R"({"fragments":2147483655,"lifetime":2147483657,"unlocked":[]})");
}

TEST_F(StoredDataTest, BalancesStayWithinTheExactRange) {
  struct Case {
    const char* fragments;
    std::int64_t reads;
  };
  const Case cases[] = {
      {"-1", 0},
      {"-2147483648", 0},
      {"1e999", 0},  // an infinity
      {"-1e999", 0},
      {"12.9", 12},
      {"1e308", records::MAX_EXACT_COUNT},
      {"9007199254740993", records::MAX_EXACT_COUNT},
      {"18446744073709551615", records::MAX_EXACT_COUNT},
      {"\"50\"", 0},
      {"null", 0},
      {"4000000000", 4000000000},
  };
  for (const auto& c : cases) {
    stored(records::META_KEY) = std::string(R"({"fragments":)") + c.fragments + R"(,"lifetime":0,"unlocked":[]})";
    EXPECT_EQ(meta.fragments(), c.reads) << c.fragments;
    EXPECT_GE(meta.state().lifetime, 0);
    meta.awardFragments(5);
    EXPECT_EQ(meta.fragments(), std::min(c.reads + 5, records::MAX_EXACT_COUNT)) << c.fragments;
  }
  // spending never goes below nothing either
  stored(records::META_KEY) = R"({"fragments":-30,"lifetime":0,"unlocked":[]})";
  EXPECT_FALSE(meta.tryUnlock("class:blade"));
  EXPECT_EQ(meta.fragments(), 0);
}

}  // namespace
