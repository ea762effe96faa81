// Ranks and the runs stored: one board over several processes and writers, its tallies across
// an upgrade, and a run sent again with its key stored once.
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

namespace servertest {

namespace {

// The stored answers of runs sent at once, for checking each against the board in the order the
// store numbered them.
class Answers {
 public:
  void add(const Answer& a, int floor, int kills) {
    if (a.status != 201) return;
    Json j = a.json();
    std::lock_guard lock(lock_);
    sent_.push_back({floor, kills, j["rank"].get<std::int64_t>(), j["total"].get<std::int64_t>()});
  }
  std::size_t size() const { return sent_.size(); }
  // Every total is its own place from `firstTotal` on, and every rank the one the board gave then.
  void expectInStoreOrder(std::int64_t firstTotal, BoardModel& model) {
    std::sort(sent_.begin(), sent_.end(), [](const Sent& a, const Sent& b) { return a.total < b.total; });
    for (std::size_t i = 0; i < sent_.size(); ++i) {
      ASSERT_EQ(sent_[i].total, firstTotal + static_cast<std::int64_t>(i));
      auto [rank, total] = model.add(sent_[i].floor, sent_[i].kills);
      EXPECT_EQ(sent_[i].rank, rank) << "the run stored as number " << total;
    }
  }

 private:
  struct Sent {
    int floor, kills;
    std::int64_t rank, total;
  };
  std::mutex lock_;
  std::vector<Sent> sent_;
};

TEST_P(ScoreServiceTest, TwoServiceProcessesRankOneBoardConsistently) {
  ServiceProcess second;
  ASSERT_TRUE(startService(second));
  const ServiceProcess* services[] = {&scoreService, &second};

  // In turn: each answer is the rank the board gives, whichever process took it.
  BoardModel model;
  unsigned seed = 7;
  for (int i = 0; i < 24; ++i) {
    seed = seed * 1103515245u + 12345u;
    int floor = 1 + static_cast<int>((seed >> 16) % 5), kills = static_cast<int>((seed >> 8) % 4);
    auto [rank, total] = model.add(floor, kills);
    Answer a = postTo(*services[i % 2], entryBody("s" + std::to_string(i), floor, kills));
    ASSERT_EQ(a.status, 201);
    EXPECT_EQ(a.body, Json({{"rank", rank}, {"total", total}}).dump()) << "submission " << i;
  }

  // At once, from eight clients over both processes: no run is lost, every answer's total is
  // its own place in the order of storing, and its rank the one the board gave at that point.
  Answers sent;
  std::vector<std::thread> clients;
  clients.reserve(8);
  for (int t = 0; t < 8; ++t) {
    clients.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        int floor = 1 + (t * 7 + i * 3) % 5, kills = (t + i) % 4;
        Answer a = postTo(*services[(t + i) % 2], entryBody("c" + std::to_string(t), floor, kills));
        sent.add(a, floor, kills);
      }
    });
  }
  for (auto& c : clients) c.join();
  ASSERT_EQ(sent.size(), 160u);
  sent.expectInStoreOrder(25, model);
  EXPECT_EQ(testStore->count(), 184);

  Answer fromFirst = getFrom(scoreService, "?sort=floor&limit=100");
  Answer fromSecond = getFrom(second, "?sort=floor&limit=100");
  EXPECT_EQ(fromFirst.status, 200);
  EXPECT_EQ(fromFirst.body, fromSecond.body);
  EXPECT_EQ(getFrom(scoreService, "?sort=kills&limit=100").body, getFrom(second, "?sort=kills&limit=100").body);
}

// On a service machine the database is named by libpq's environment, so that no connection
// setting (nor a password) is on the command line.
TEST_P(PostgresServiceTest, PostgresIsFoundFromTheEnvironmentWithoutAConnectionFlag) {
  ASSERT_EQ(post(entryBody("First", 2, 1)).status, 201);
  std::map<std::string, std::string> env;
  std::stringstream words(sharedCluster().cluster->conninfo());
  for (std::string w; words >> w;) env["PG" + w.substr(0, w.find('='))] = w.substr(w.find('=') + 1);
  const std::pair<const char*, const char*> names[] = {
      {"PGHOST", "PGhost"}, {"PGPORT", "PGport"}, {"PGDATABASE", "PGdbname"}, {"PGUSER", "PGuser"}};
  for (auto [variable, key] : names) ASSERT_EQ(setenv(variable, env[key].c_str(), 1), 0) << key;
  ServiceProcess fromEnvironment;
  std::string error;
  bool started = fromEnvironment.start(KL_SCORES_BIN, {"--port", "0", "--store", "postgres"}, error);
  for (auto [variable, key] : names) unsetenv(variable);
  ASSERT_TRUE(started) << error;
  EXPECT_EQ(postTo(fromEnvironment, entryBody("Second", 3, 0)).body, R"({"rank":1,"total":2})");
  EXPECT_EQ(testStore->count(), 2);
}

TEST_P(ScoreServiceTest, RanksHoldAcrossWideKillCountsOneByOneAndAtOnce) {
  BoardModel model;
  unsigned seed = 11;
  for (int i = 0; i < 60; ++i) {
    seed = seed * 1103515245u + 12345u;
    int floor = 1 + static_cast<int>((seed >> 16) % 3), kills = WIDE_KILLS[(seed >> 8) % std::size(WIDE_KILLS)];
    auto [rank, total] = model.add(floor, kills);
    Answer a = post(entryBody("w" + std::to_string(i), floor, kills));
    ASSERT_EQ(a.status, 201) << a.body;
    EXPECT_EQ(a.body, Json({{"rank", rank}, {"total", total}}).dump()) << "floor " << floor << ", kills " << kills;
  }

  // Many at once on one process, stored together in batches: each answer is still its place.
  Answers sent;
  std::vector<std::thread> clients;
  clients.reserve(12);
  for (int t = 0; t < 12; ++t) {
    clients.emplace_back([&, t] {
      for (int i = 0; i < 15; ++i) {
        int floor = 1 + (t + i) % 3, kills = WIDE_KILLS[(t * 5 + i * 3) % std::size(WIDE_KILLS)];
        Answer a = post(entryBody("b" + std::to_string(t), floor, kills));
        sent.add(a, floor, kills);
      }
    });
  }
  for (auto& c : clients) c.join();
  ASSERT_EQ(sent.size(), 180u);
  sent.expectInStoreOrder(61, model);
}

// Writers beside each other, each with a store of its own as a process of its own has, storing
// batches of one to three runs: many more batches than the store keeps in its log of recent ones.
// Every run is stored once, the totals are the order of storing and every rank the board's then;
// a run sent with a key and sent again gets the answer it got then.
TEST_P(ScoreServiceTest, WritersBesideEachOtherKeepEveryRunOnceAndEveryRankOverALongLog) {
  constexpr int WRITERS = 3, BATCHES = 1800;
  struct Stored {
    std::int64_t floor, kills, rank, total;
  };
  std::vector<std::vector<Stored>> stored(WRITERS);
  std::vector<std::vector<scores::ScoreStore::Dated>> keyed(WRITERS);
  std::vector<std::vector<scores::RankPosition>> keyedRanks(WRITERS);
  std::vector<std::string> failures(WRITERS);
  std::vector<std::thread> writers;
  writers.reserve(WRITERS);
  for (int w = 0; w < WRITERS; ++w) {
    writers.emplace_back([&, w] {
      try {
        auto store = testStore->open();
        unsigned seed = 17u + static_cast<unsigned>(w);
        for (int b = 0; b < BATCHES; ++b) {
          std::vector<scores::ScoreStore::Dated> batch;
          for (int r = 0; r <= (b + w) % 3; ++r) {
            seed = seed * 1103515245u + 12345u;
            // Every other run of every fifth batch with a key.
            std::string key = b % 5 == 0 && r % 2 == 0 ? "writer" + std::to_string(w) + "-batch" + std::to_string(b) +
                                                             "-run" + std::to_string(r)
                                                       : "";
            batch.push_back({{"w" + std::to_string(w), 1 + static_cast<std::int64_t>((seed >> 16) % 4),
                              WIDE_KILLS[(seed >> 8) % 8], 0, 0, 60},
                             1'800'000'000'000,
                             key});
          }
          auto ranks = store->addAll(batch);
          ASSERT_EQ(ranks.size(), batch.size());
          for (std::size_t r = 0; r < batch.size(); ++r) {
            stored[w].push_back({batch[r].entry.floor, batch[r].entry.kills, ranks[r].rank, ranks[r].total});
            if (batch[r].key.empty()) continue;
            keyed[w].push_back(batch[r]);
            keyedRanks[w].push_back(ranks[r]);
          }
        }
      } catch (const std::exception& e) {
        failures[w] = e.what();
      }
    });
  }
  for (auto& w : writers) w.join();
  for (const std::string& f : failures) ASSERT_EQ(f, "");
  std::vector<Stored> all;
  for (const auto& s : stored) all.insert(all.end(), s.begin(), s.end());
  std::sort(all.begin(), all.end(), [](const Stored& a, const Stored& b) { return a.total < b.total; });
  BoardModel model;
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(all[i].total, static_cast<std::int64_t>(i + 1)) << "a total given twice or never";
    auto [rank, total] = model.add(static_cast<int>(all[i].floor), static_cast<int>(all[i].kills));
    ASSERT_EQ(all[i].rank, rank) << "the run stored as number " << total;
  }
  EXPECT_EQ(testStore->count(), static_cast<std::int64_t>(all.size()));
  auto store = testStore->open();
  for (int w = 0; w < WRITERS; ++w) {
    ASSERT_FALSE(keyed[w].empty());
    auto again = store->addAll(keyed[w]);
    ASSERT_EQ(again.size(), keyedRanks[w].size());
    for (std::size_t r = 0; r < again.size(); ++r) {
      EXPECT_EQ(again[r].rank, keyedRanks[w][r].rank) << keyed[w][r].key;
      EXPECT_EQ(again[r].total, keyedRanks[w][r].total) << keyed[w][r].key;
    }
  }
  EXPECT_EQ(testStore->count(), static_cast<std::int64_t>(all.size())) << "a run sent again with its key was stored";
}

// A board kept by the service before it tallied bands of kills: the first start adds the table
// and counts it from the stored runs.
TEST_P(ScoreServiceTest, ABoardKeptBeforeTheKillBandsRanksRightAfterTheUpgrade) {
  BoardModel model;
  for (auto [floor, kills] : {std::pair{2, 40}, {2, 70}, {2, 33}, {1, 5}, {3, 0}, {2, 64}}) {
    model.add(floor, kills);
    ASSERT_EQ(post(entryBody("old", floor, kills)).status, 201);
  }
  scoreService.stop();
  testStore->exec("DROP TABLE score_floor_bands");
  ASSERT_TRUE(startService(scoreService));
  for (auto [floor, kills] : {std::pair{2, 64}, {2, 50}, {2, 32}, {2, 100}, {1, 0}}) {
    auto [rank, total] = model.add(floor, kills);
    EXPECT_EQ(post(entryBody("new", floor, kills)).body, Json({{"rank", rank}, {"total", total}}).dump())
        << "floor " << floor << ", kills " << kills;
  }
}

// A run sent again with the same key, after its answer was lost or beside the first try, gets
// the first answer and is stored once, across a restart too.
TEST_P(ScoreServiceTest, ARunSentAgainWithItsKeyIsStoredOnce) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  ASSERT_EQ(post(entryBody("Before", 5, 5)).status, 201);
  Answer first = post(entryBody("Once", 2, 3), "application/json", {{"Idempotency-Key", key}});
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.body, R"({"rank":2,"total":2})");
  ASSERT_EQ(post(entryBody("Between", 9, 0)).status, 201);
  Answer again = post(entryBody("Once", 2, 3), "application/json", {{"Idempotency-Key", key}});
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(testStore->count(), 3);

  // Many tries at once of one run.
  const std::string other = "fedcba9876543210fedcba9876543210";
  std::vector<std::string> answers(8);
  std::vector<std::thread> tries;
  for (std::size_t i = 0; i < answers.size(); ++i)
    tries.emplace_back([&, i] {
      answers[i] = post(entryBody("Twice", 1, 1), "application/json", {{"Idempotency-Key", other}}).body;
    });
  for (auto& t : tries) t.join();
  for (const std::string& a : answers) EXPECT_EQ(a, R"({"rank":4,"total":4})");
  EXPECT_EQ(testStore->count(), 4);

  scoreService.stop();
  ASSERT_TRUE(startService(scoreService));
  EXPECT_EQ(post(entryBody("Once", 2, 3), "application/json", {{"Idempotency-Key", key}}).body, first.body);
  EXPECT_EQ(testStore->count(), 4);
  for (const char* bad : {"short", "0123456789abcdef0123456789abcdef!", "white space in the key here"})
    EXPECT_EQ(post(entryBody("Bad", 1, 1), "application/json", {{"Idempotency-Key", bad}}).status, 400) << bad;
  EXPECT_EQ(testStore->count(), 4);
}

// A key sent again with another run is refused, nothing of it stored, whether the first run is
// stored already (in this process's memory or only in the database) or is being stored beside
// it; the first run sent again keeps its answer.
TEST_P(ScoreServiceTest, AKeySentAgainWithAnotherRunIsRefused) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  const httplib::Headers keyed{{"Idempotency-Key", key}};
  Answer first = post(entryBody("First", 2, 3), "application/json", keyed);
  ASSERT_EQ(first.status, 201) << first.body;
  for (const std::string& other : {entryBody("Other", 2, 3), entryBody("First", 2, 4), entryBody("First", 2, 3, 1)}) {
    Answer refused = post(other, "application/json", keyed);
    EXPECT_EQ(refused.status, 422) << other;
    EXPECT_EQ(refused.json(), Json({{"error", "Idempotency-Key was already used for another run"}}));
  }
  EXPECT_EQ(post(entryBody("First", 2, 3), "application/json", keyed).body, first.body);
  EXPECT_EQ(testStore->count(), 1);

  // Two runs under one new key at once: one is stored, the tries of the other are refused.
  const std::string raced = "fedcba9876543210fedcba9876543210";
  std::vector<Answer> answers(8);
  std::vector<std::thread> tries;
  for (std::size_t i = 0; i < answers.size(); ++i)
    tries.emplace_back([&, i] {
      answers[i] = post(entryBody(i % 2 ? "Odd" : "Even", 1, 1), "application/json", {{"Idempotency-Key", raced}});
    });
  for (auto& t : tries) t.join();
  std::vector<int> statuses(answers.size());
  std::transform(answers.begin(), answers.end(), statuses.begin(), [](const Answer& a) { return a.status; });
  const bool oddKept = answers[1].status == 201;
  for (std::size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(answers[i].status, (i % 2 == 1) == oddKept ? 201 : 422) << testing::PrintToString(statuses);
  EXPECT_EQ(testStore->count(), 2);

  // Across a restart the key is known from the database alone.
  scoreService.stop();
  ASSERT_TRUE(startService(scoreService));
  EXPECT_EQ(post(entryBody("Later", 2, 3), "application/json", keyed).status, 422);
  EXPECT_EQ(post(entryBody("First", 2, 3), "application/json", keyed).body, first.body);
  EXPECT_EQ(testStore->count(), 2);
}

// A run sent again with its key to another process while the first is still being stored (a
// page's try after a reset, spread over the processes by the front): one run is stored, and both
// tries are answered with its answer, the later one once the first is stored.
TEST_P(ScoreServiceTest, TwoProcessesGivenOneKeyAtOnceStoreOneRun) {
  ServiceProcess second;
  ASSERT_TRUE(startService(second));
  const ServiceProcess* services[] = {&scoreService, &second};
  constexpr int ROUNDS = 24;
  BoardModel model;
  int mismatched = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    const int floor = 1 + round % 4;
    const std::string body = entryBody("Raced", floor, round);
    auto [rank, total] = model.add(floor, round);
    char key[40];
    std::snprintf(key, sizeof key, "race-%028d", round);
    std::string request = "POST /api/scores HTTP/1.1\r\n" + JSON_HEAD;
    request += "Idempotency-Key: ";
    request += key;
    request += "\r\nConnection: close\r\nContent-Length: ";
    request += std::to_string(body.size());
    request += "\r\n\r\n";
    request += body;
    // Everything but the last byte first, then the last bytes back to back: both arrive at once.
    int fds[2];
    for (int p = 0; p < 2; ++p) {
      fds[p] = servertest::rawConnection(services[p]->port());
      ASSERT_GE(fds[p], 0);
      ASSERT_EQ(::send(fds[p], request.data(), request.size() - 1, MSG_NOSIGNAL),
                static_cast<ssize_t>(request.size() - 1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int fd : fds) ASSERT_EQ(::send(fd, &request.back(), 1, MSG_NOSIGNAL), 1);
    std::string answers[2];
    for (int p = 0; p < 2; ++p) {
      char buf[1024];
      ssize_t n;
      while (closedWithin(fds[p], 5000) && (n = ::recv(fds[p], buf, sizeof buf, 0)) > 0)
        answers[p].append(buf, static_cast<std::size_t>(n));
      ::close(fds[p]);
      ASSERT_EQ(answers[p].substr(0, 12), "HTTP/1.1 201") << "round " << round << ": " << answers[p];
      answers[p] = answers[p].substr(answers[p].find("\r\n\r\n") + 4);
    }
    if (answers[0] != answers[1]) ++mismatched;
    EXPECT_EQ(answers[0], answers[1]) << "round " << round;
    EXPECT_EQ(answers[0], Json({{"rank", rank}, {"total", total}}).dump()) << "round " << round;
  }
  EXPECT_EQ(mismatched, 0);
  EXPECT_EQ(testStore->count(), ROUNDS) << "a run given one key was stored twice";
}

}  // namespace

}  // namespace servertest
