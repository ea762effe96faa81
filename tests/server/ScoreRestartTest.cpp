// The PostgreSQL server stopped and started again under a running service, as a restart, a
// failover or a dropped link looks to it: each pooled connection then is dead, and none of that
// may cost a submission once the database answers again.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

namespace fs = std::filesystem;
using servertest::PgCluster;
using Json = nlohmann::ordered_json;

// The pool's connections, every one opened at the start: more than writers at a steady pace
// use while the server is away, so that some are still pooled, dead, when it is back.
constexpr int WORKERS = 32;

class ScoreRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PgCluster::binDir().empty()) GTEST_SKIP() << "PostgreSQL server package not installed";
    work = fs::path(KL_SERVER_TEST_WORK) / ("restart-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::string error;
    ASSERT_TRUE(cluster.start(work.string(), error)) << error;
    // The shared cluster commits without waiting for its log; a crash then loses the last
    // commits, which a store that acknowledges runs never does.
    ASSERT_TRUE(cluster.exec("ALTER ROLE postgres SET synchronous_commit = on", error)) << error;
    store = servertest::makePostgresStore(cluster);
    std::vector<std::string> args{"--port", "0", "--workers", std::to_string(WORKERS), "--rate-per-minute", "0"};
    for (const std::string& a : store->serviceArgs()) args.push_back(a);
    ASSERT_TRUE(service.start(KL_SCORES_BIN, args, error)) << error;
  }
  void TearDown() override {
    service.stop();
    cluster.stop();
    std::error_code ignored;
    if (!work.empty()) fs::remove_all(work, ignored);
  }

  // A keyed submission of its own run; the status, 0 when nothing came back.
  int submit(int n) const {
    httplib::Client c("127.0.0.1", service.port());
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    const std::string body = Json{
        {"name", "Run" + std::to_string(n)},
        {"floor", 1 + n % 7},
        {"kills", n % 50},
        {"eliteKills", 0},
        {"bossKills", 0},
        {"time", 100'000},
        {"dev", false}}.dump();
    char key[40];
    std::snprintf(key, sizeof key, "restart-%024d", n);
    auto r = c.Post("/api/scores", {{"Idempotency-Key", key}}, body, "application/json");
    return r ? r->status : 0;
  }

  fs::path work;
  PgCluster cluster;
  std::unique_ptr<servertest::TestStore> store;
  servertest::ServiceProcess service;
};

// An idle process whose every pooled connection died with the server: once the server is back,
// each submission is served, the first ones too, and the top list with them.
TEST_F(ScoreRestartTest, AnIdleProcessServesEveryRequestOnceTheDatabaseIsBack) {
  int n = 0;
  for (PgCluster::Stop mode : {PgCluster::Stop::Immediate, PgCluster::Stop::Fast}) {
    const char* what = mode == PgCluster::Stop::Immediate ? "immediate stop" : "fast stop";
    // Many connections in use at once, so that many are pooled when the server goes.
    std::vector<std::thread> busy;
    busy.reserve(WORKERS);
    for (int i = 0; i < WORKERS; ++i) busy.emplace_back([&, i] { EXPECT_EQ(submit(1000 * (n + 1) + i), 201); });
    for (auto& t : busy) t.join();
    std::string error;
    ASSERT_TRUE(cluster.halt(mode, error)) << error;
    ASSERT_TRUE(cluster.resume(error)) << error;
    for (int i = 0; i < WORKERS + 8; ++i, ++n) EXPECT_EQ(submit(n), 201) << what << ", submission " << i;
    httplib::Client c("127.0.0.1", service.port());
    auto top = c.Get("/api/scores?sort=floor&limit=1");
    EXPECT_TRUE(top && top->status == 200) << what;
  }
  EXPECT_EQ(store->count(), 2 * (WORKERS + WORKERS + 8));
}

// Writers keep submitting at a steady pace while the server stops at once and starts again:
// every submission sent after it is back is served, every acknowledged run is kept, and none is
// stored twice.
TEST_F(ScoreRestartTest, WritersLoseNoAcknowledgedRunAcrossARestart) {
  std::atomic<int> next{0};
  std::atomic<bool> back{false}, done{false};
  std::mutex mutex;
  std::vector<int> acknowledged, refusedAfterReturn;
  std::vector<std::thread> writers;
  writers.reserve(2);
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&] {
      for (auto at = std::chrono::steady_clock::now(); !done; at += std::chrono::milliseconds(40)) {
        std::this_thread::sleep_until(at);
        const bool sentAfterReturn = back;
        const int n = next++;
        const int status = submit(n);
        std::lock_guard lock(mutex);
        if (status == 201) acknowledged.push_back(n);
        else if (sentAfterReturn) refusedAfterReturn.push_back(status);
      }
    });
  }
  // Until so many are acknowledged, or a minute has gone by without.
  auto waitForRuns = [&](int runs) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         std::chrono::steady_clock::now() < until;) {
      {
        std::lock_guard lock(mutex);
        if (static_cast<int>(acknowledged.size()) >= runs) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  waitForRuns(10);
  std::string error;
  const bool halted = cluster.halt(PgCluster::Stop::Immediate, error);
  const bool resumed = halted && cluster.resume(error);
  back = true;
  std::size_t atReturn = 0;
  {
    std::lock_guard lock(mutex);
    atReturn = acknowledged.size();
  }
  if (resumed) waitForRuns(static_cast<int>(atReturn) + 40);
  done = true;
  for (auto& t : writers) t.join();
  ASSERT_TRUE(resumed) << error;
  EXPECT_TRUE(refusedAfterReturn.empty()) << testing::PrintToString(refusedAfterReturn);
  EXPECT_GT(acknowledged.size(), atReturn);
  std::map<std::string, int> kept;
  for (const auto& row : store->open()->top(scores::SortKey::Floor, next.load() + 1)) ++kept[row.entry.name];
  for (const auto& [name, times] : kept) EXPECT_EQ(times, 1) << name << " stored twice";
  for (int n : acknowledged)
    EXPECT_EQ(kept.count("Run" + std::to_string(n)), 1u) << "acknowledged run " << n << " lost";
}

}  // namespace
