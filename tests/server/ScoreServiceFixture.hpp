#pragma once
// The score service's tests' fixture: the real server on a loopback port over its real store,
// SQLite and PostgreSQL alike (the test's parameter), and what its tests share.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/Framing.hpp"
#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace servertest {

using Json = nlohmann::ordered_json;

inline const std::string HOST_ORIGIN = "kestralume://kestralume.localhost";

struct Answer {
  int status = 0;
  std::string body;
  httplib::Headers headers;
  std::string header(const std::string& key) const {
    auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
  }
  bool hasHeader(const std::string& key) const { return headers.count(key) > 0; }
  Json json() const { return Json::parse(body, nullptr, false); }
};

Answer toAnswer(const httplib::Result& r);

// One entry's JSON body, as the page's score client writes it; by default played long enough
// for any floor and kill count the tests give.
std::string entryBody(const std::string& name, std::int64_t floor, std::int64_t kills, std::int64_t eliteKills = 0,
                      std::int64_t bossKills = 0, std::int64_t time = 100'000);

// The cluster is made once for the whole binary, when a PostgreSQL test first needs it.
struct Cluster {
  std::unique_ptr<PgCluster> cluster;
  std::string error;
  bool tried = false;
};
Cluster& sharedCluster();

class ScoreServiceTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(KL_SERVER_TEST_WORK);
    if (GetParam() == "postgres") {
      if (PgCluster::binDir().empty()) GTEST_SKIP() << "PostgreSQL server package not installed";
      Cluster& c = sharedCluster();
      ASSERT_TRUE(c.cluster) << "PostgreSQL did not start: " << c.error;
      testStore = servertest::makePostgresStore(*c.cluster);
    } else {
      testStore = servertest::makeSqliteStore(KL_SERVER_TEST_WORK);
    }
    ASSERT_TRUE(startService(scoreService));
  }
  // A test that failed while it held the database stopped leaves it answering for the next.
  void TearDown() override {
    if (testStore) freezeCluster(*testStore, false);
  }

  bool startService(ServiceProcess& p, const std::vector<std::string>& more = {}) {
    // Every test's runs come from one address: the limit per address has a test of its own.
    std::vector<std::string> args{"--port", "0", "--workers", "8", "--rate-per-minute", "0"};
    args.insert(args.end(), more.begin(), more.end());
    auto storeArgs = testStore->serviceArgs();
    args.insert(args.end(), storeArgs.begin(), storeArgs.end());
    std::string error;
    bool ok = p.start(KL_SCORES_BIN, args, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  httplib::Client client(const ServiceProcess& p) const {
    httplib::Client c("127.0.0.1", p.port());
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    return c;
  }

  Answer post(const std::string& body, const std::string& type = "application/json",
              const httplib::Headers& headers = {}) {
    return postTo(scoreService, body, type, headers);
  }
  Answer postTo(const ServiceProcess& p, const std::string& body, const std::string& type = "application/json",
                const httplib::Headers& headers = {}) {
    auto c = client(p);
    return toAnswer(c.Post("/api/scores", headers, body, type.c_str()));
  }
  Answer get(const std::string& query, const httplib::Headers& headers = {}) {
    return getFrom(scoreService, query, headers);
  }
  Answer getFrom(const ServiceProcess& p, const std::string& query, const httplib::Headers& headers = {}) {
    auto c = client(p);
    return toAnswer(c.Get(("/api/scores" + query).c_str(), headers));
  }

  std::vector<std::string> names(const std::string& query) {
    Answer a = get(query);
    EXPECT_EQ(a.status, 200) << a.body;
    std::vector<std::string> out;
    Json doc = a.json();
    for (const auto& row : doc["scores"]) out.push_back(row["name"].get<std::string>());
    return out;
  }

  std::unique_ptr<TestStore> testStore;
  ServiceProcess scoreService;
};

// Cases of one store: the service's own parts that are the same over either, or the store's own.
class SqliteServiceTest : public ScoreServiceTest {};
class PostgresServiceTest : public ScoreServiceTest {};

// The board's order, kept by the test: floor, then kills, then the order of storing.
struct BoardModel {
  std::vector<std::pair<int, int>> rows;
  std::pair<int, int> add(int floor, int kills);
};

// Kill counts on both sides of the edges of the tallies' bands of 32, and the largest taken.
inline constexpr int WIDE_KILLS[] = {0, 1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 500, 9'999'999, 10'000'000};

// Sends `request` on a connection of its own and reads the answer until the service closes it.
std::string exchange(int port, const std::string& request);

// A raw connection with `head` sent: the slow kinds each send so much and then trickle.
int slowConnection(int port, const std::string& head);

}  // namespace servertest
