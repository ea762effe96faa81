// The service under abuse and trouble: runs the game cannot make, one address sending too many,
// a crowd held up by the database's writers, a database that stops answering, a full disk.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ScoreServiceFixture.hpp"
#include "scores/ScoreRequest.hpp"
#include "support/Runs.hpp"
#include "support/SmallDisk.hpp"

namespace servertest {

namespace {

// Submissions waiting for their batch hold a request thread each, as long as another writer
// holds the database: a crowd of them leaves threads to answer the board meanwhile, and every
// one of them is stored once the writer is done.
TEST_P(ScoreServiceTest, ACrowdWaitingOnTheDatabasesWritersLeavesTheBoardAnswered) {
  // Waiting on a writer past the service's usual bound is this test's point.
  scoreService.stop();
  ASSERT_TRUE(startService(scoreService, {"--store-wait-ms", "5000", "--statement-timeout-ms", "5000"}));
  ASSERT_EQ(post(entryBody("Before", 3, 1)).status, 201);
  auto writer = testStore->holdWriters();
  constexpr int CROWD = 160;
  std::atomic<int> stored{0};
  std::vector<std::thread> crowd;
  crowd.reserve(CROWD);
  for (int i = 0; i < CROWD; ++i)
    crowd.emplace_back([&, i] {
      if (post(entryBody("Crowd", 1 + i % 5, i % 7)).status == 201) ++stored;
    });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // Within SQLite's own wait for a busy file (5 s), after which the held batch would fail.
  auto c = client(scoreService);
  c.set_read_timeout(4);
  Answer board = toAnswer(c.Get("/api/scores?limit=3"));
  writer->rollback();
  writer.reset();
  for (auto& t : crowd) t.join();
  EXPECT_EQ(board.status, 200) << "the board was not answered while the crowd waited";
  EXPECT_EQ(board.body.find("Crowd"), std::string::npos);
  EXPECT_EQ(stored, CROWD);
  EXPECT_EQ(testStore->count(), CROWD + 1);
}

// Runs the game can never make are refused as such; runs it makes are taken, the browser tests'
// and the seeded board's kinds among them.
// On one store: the checks are the same over either store.
TEST_P(SqliteServiceTest, RunsTheGameCannotMakeAreRefused) {
  for (const RunCase& c : implausibleRuns()) {
    Answer a = post(entryBody("Cheat", c.floor, c.kills, c.eliteKills, c.bossKills, c.time));
    EXPECT_EQ(a.status, 422) << c.what << ": " << a.body;
    EXPECT_TRUE(a.json()["error"].is_string()) << c.what;
  }
  EXPECT_EQ(testStore->count(), 0);
  for (const RunCase& c : realRuns())
    EXPECT_EQ(post(entryBody("Real", c.floor, c.kills, c.eliteKills, c.bossKills, c.time)).status, 201) << c.what;
  // The load check's and the seeded board's runs.
  for (int i = 0; i < 120; ++i) {
    int floor = 1 + i % 40, kills = (i * 37) % 900;
    Answer a =
        post(entryBody("Load", floor, kills, std::min(i % 13, kills), std::min(i % 3, 2 * (floor / 3)), 60 + i % 1800));
    ASSERT_EQ(a.status, 201) << i << ": " << a.body;
    const RunCase seeded = seededRun(i);
    a = post(entryBody("Seeded", seeded.floor, seeded.kills, seeded.eliteKills, seeded.bossKills, seeded.time));
    ASSERT_EQ(a.status, 201) << "seeded " << i << ": " << a.body;
  }
  // Every run of the benchmarks' boards of a million, by the service's own check.
  for (std::int64_t i = 0; i < 1'000'000; ++i) {
    const RunCase r = seededRun(i);
    ASSERT_EQ(scores::implausibility({"Seeded", r.floor, r.kills, r.eliteKills, r.bossKills, r.time}), "")
        << "seeded run " << i;
  }
}

// One address gets a burst and then a steady rate; the rest are told when to come back, and
// none of them is stored.
// On one store: the limit is the same over either store.
TEST_P(SqliteServiceTest, OneAddressIsLimitedToABurstThenASteadyRate) {
  ServiceProcess limited, behindFront;
  std::string error;
  auto storeArgs = testStore->serviceArgs();
  std::vector<std::string> args{"--port", "0", "--rate-burst", "5", "--rate-per-minute", "6"};
  args.insert(args.end(), storeArgs.begin(), storeArgs.end());
  ASSERT_TRUE(limited.start(KL_SCORES_BIN, args, error)) << error;
  args.insert(args.end(), {"--trusted-proxy", "127.0.0.1"});
  ASSERT_TRUE(behindFront.start(KL_SCORES_BIN, args, error)) << error;

  int taken = 0, refused = 0;
  for (int i = 0; i < 40; ++i) {
    Answer a = postTo(limited, entryBody("Flood", 2, i), "application/json",
                      {{"X-Forwarded-For", "10.0.0." + std::to_string(i)}});
    if (a.status == 201) ++taken;
    if (a.status == 429) {
      ++refused;
      EXPECT_GE(std::atoi(a.header("Retry-After").c_str()), 1) << a.header("Retry-After");
      EXPECT_TRUE(a.json()["error"].is_string());
    }
  }
  // Without a trusted front, X-Forwarded-For is the client's own word and changes nothing.
  EXPECT_EQ(taken, 5);
  EXPECT_EQ(refused, 35);
  EXPECT_EQ(testStore->count(), 5);

  // Behind a trusted front, each client is the address the front names.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(postTo(behindFront, entryBody("A", 2, i), "application/json", {{"X-Forwarded-For", "10.0.0.1"}}).status,
              201);
  EXPECT_EQ(postTo(behindFront, entryBody("A", 2, 9), "application/json", {{"X-Forwarded-For", "10.0.0.1"}}).status,
            429);
  // A client writing an address of its own before the one the front adds is still itself.
  EXPECT_EQ(
      postTo(behindFront, entryBody("A", 2, 9), "application/json", {{"X-Forwarded-For", "10.9.9.9, 10.0.0.1"}}).status,
      429);
  EXPECT_EQ(postTo(behindFront, entryBody("B", 2, 9), "application/json", {{"X-Forwarded-For", "10.0.0.2"}}).status,
            201);
}

// A database that stops answering: every request is answered within 2 s (503 when the store
// cannot serve it), no acknowledged run is lost, and runs are taken again once it is back.
TEST_P(PostgresServiceTest, AFrozenDatabaseIsAnsweredInTime) {
  ASSERT_EQ(post(entryBody("Before", 2, 1)).status, 201);
  std::atomic<bool> stop{false};
  std::atomic<int> acknowledged{1}, late{0}, unavailable{0}, other{0};
  std::atomic<long long> slowest{0};
  std::vector<std::thread> writers;
  writers.reserve(8);
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      auto c = client(scoreService);
      c.set_read_timeout(10);
      for (int i = 0; !stop; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto r = c.Post("/api/scores", entryBody("w" + std::to_string(w), 1 + i % 3, i % 50), "application/json");
        long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest.load(), ms);
        if (ms > 2000) ++late;
        if (r && r->status == 201) ++acknowledged;
        else if (r && r->status == 503 && Json::parse(r->body, nullptr, false).contains("error")) ++unavailable;
        else ++other;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  freezeCluster(*testStore, true);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  freezeCluster(*testStore, false);
  auto back = std::chrono::steady_clock::now();
  int before = acknowledged;
  while (acknowledged == before && std::chrono::steady_clock::now() - back < std::chrono::seconds(3))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto again = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  for (auto& t : writers) t.join();
  EXPECT_EQ(late, 0) << "slowest answer " << slowest << " ms";
  EXPECT_GT(unavailable, 0);
  EXPECT_EQ(other, 0);
  EXPECT_LT(again, 1000) << "no run taken within 1 s of the database's return";
  EXPECT_GE(testStore->count(), acknowledged.load()) << "an acknowledged run was lost";
}

// A service started against a database that does not answer says so within seconds and stops.
TEST_P(PostgresServiceTest, AStartAgainstAFrozenDatabaseFailsWithAMessage) {
  scoreService.stop();
  std::vector<std::string> argv{KL_SCORES_BIN, "--port", "0"};
  auto storeArgs = testStore->serviceArgs();
  argv.insert(argv.end(), storeArgs.begin(), storeArgs.end());
  const std::string log = std::string(KL_SERVER_TEST_WORK) + "/frozen-start.log";
  freezeCluster(*testStore, true);
  auto start = std::chrono::steady_clock::now();
  int status = servertest::runAs("", argv, log);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  freezeCluster(*testStore, false);
  EXPECT_EQ(status, 1);
  EXPECT_LT(took, 6000);
  std::ifstream in(log);
  std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("cannot connect to PostgreSQL"), std::string::npos) << said;
}

// A small disk of its own that the SQLite log alone would fill: the log is folded back and cut
// before it takes the last room, and after a write that fails for room, so runs keep being
// taken without anyone freeing space by hand.
TEST_P(SqliteServiceTest, ASmallDiskKeepsTakingRunsAsTheLogIsFoldedBack) {
  namespace fs = std::filesystem;
  SmallDisk disk(KL_SERVER_TEST_WORK, "small-disk", "3m");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here (not root?): " << disk.error();
  std::string error;
  bool started = false;
  int taken = 0, lastFailure = -1;
  std::uintmax_t log = 0;
  {
    ServiceProcess small;
    started = small.start(KL_SCORES_BIN,
                          {"--port", "0", "--rate-per-minute", "0", "--scores-db", (disk.path() / "s.sqlite").string()},
                          error);
    for (int i = 0; started && i < 300; ++i) {
      Answer a = postTo(small, entryBody("Disk" + std::to_string(i), 1 + i % 30, i % 200));
      if (a.status == 201) ++taken;
      else lastFailure = i;
    }
    std::error_code ec;
    log = fs::file_size(disk.path() / "s.sqlite-wal", ec);
    if (ec) log = 0;
  }
  // The service has gone with its block; the disk is let go before anything is judged.
  EXPECT_EQ(disk.release(), "");
  ASSERT_TRUE(started) << error;
  EXPECT_GE(taken, 295) << "the last failure was run " << lastFailure;
  EXPECT_LT(lastFailure, 290);
  EXPECT_LE(log, std::uintmax_t{2} * 1024 * 1024);
}

}  // namespace

}  // namespace servertest
