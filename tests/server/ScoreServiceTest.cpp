// The score service as a player's page and the desktop host meet it: the real server on a
// loopback port over its real store, SQLite and PostgreSQL alike.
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

#include "support/Framing.hpp"
#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

using Json = nlohmann::ordered_json;
using servertest::JSON_HEAD;
using servertest::PgCluster;
using servertest::ServiceProcess;
using servertest::TestStore;

const std::string HOST_ORIGIN = "kestralume://kestralume.localhost";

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

Answer toAnswer(const httplib::Result& r) {
  if (!r) return {};
  return {r->status, r->body, r->headers};
}

// One entry's JSON body, as the page's score client writes it; by default played long enough
// for any floor and kill count the tests give.
std::string entryBody(const std::string& name, int floor, int kills, int eliteKills = 0, int bossKills = 0,
                      int time = 100'000) {
  Json j{{"name", name},           {"floor", floor}, {"kills", kills}, {"eliteKills", eliteKills},
         {"bossKills", bossKills}, {"time", time},   {"dev", false}};
  return j.dump();
}

// The cluster is made once for the whole binary, when a PostgreSQL test first needs it.
struct Cluster {
  std::unique_ptr<PgCluster> cluster;
  std::string error;
  bool tried = false;
};

Cluster& sharedCluster() {
  static Cluster c;
  if (!c.tried) {
    c.tried = true;
    c.cluster = std::make_unique<PgCluster>();
    if (!c.cluster->start(KL_SERVER_TEST_WORK, c.error)) c.cluster.reset();
  }
  return c;
}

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

TEST_P(ScoreServiceTest, SubmissionsAnswerTheirRankAndTheTotal) {
  struct Case {
    const char* name;
    int floor, kills, eliteKills;
    int rank, total;
  };
  // Floor first, then kills; a tie goes behind the runs already stored.
  const Case cases[] = {{"A", 3, 10, 1, 1, 1}, {"B", 5, 2, 0, 1, 2},  {"C", 3, 20, 4, 2, 3},
                        {"D", 3, 10, 1, 4, 4}, {"E", 1, 99, 0, 5, 5}, {"F", 5, 2, 2, 2, 6}};
  for (const Case& c : cases) {
    Answer a = post(entryBody(c.name, c.floor, c.kills, c.eliteKills));
    ASSERT_EQ(a.status, 201) << c.name << ": " << a.body;
    EXPECT_EQ(a.header("Content-Type"), "application/json");
    EXPECT_EQ(a.body, Json({{"rank", c.rank}, {"total", c.total}}).dump()) << c.name;
  }
  EXPECT_EQ(testStore->count(), 6);
}

TEST_P(ScoreServiceTest, TopListsFollowEachSort) {
  auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::tuple<const char*, int, int, int> runs[] = {{"A", 3, 10, 1}, {"B", 5, 2, 0},  {"C", 3, 20, 4},
                                                         {"D", 3, 10, 1}, {"E", 1, 99, 0}, {"F", 5, 2, 2}};
  // A boss killed from the first boss floor on.
  for (auto [name, floor, kills, elite] : runs)
    ASSERT_EQ(post(entryBody(name, floor, kills, elite, floor >= 3 ? 1 : 0, 75)).status, 201);

  using Names = std::vector<std::string>;
  EXPECT_EQ(names("?sort=floor&limit=10"), (Names{"B", "F", "C", "A", "D", "E"}));
  EXPECT_EQ(names("?limit=10"), (Names{"B", "F", "C", "A", "D", "E"}));
  EXPECT_EQ(names("?sort=kills&limit=10"), (Names{"E", "C", "A", "D", "B", "F"}));
  EXPECT_EQ(names("?sort=eliteKills&limit=10"), (Names{"C", "F", "A", "D", "B", "E"}));

  Answer a = get("?sort=floor&limit=1");
  ASSERT_EQ(a.status, 200);
  Json row = a.json()["scores"][0];
  std::vector<std::string> members;
  for (auto& [key, value] : row.items()) members.push_back(key);
  EXPECT_EQ(members, (Names{"name", "floor", "kills", "eliteKills", "bossKills", "time", "date"}));
  EXPECT_EQ(row["floor"], 5);
  EXPECT_EQ(row["kills"], 2);
  EXPECT_EQ(row["eliteKills"], 0);
  EXPECT_EQ(row["bossKills"], 1);
  EXPECT_EQ(row["time"], 75);
  ASSERT_TRUE(row["date"].is_number_integer());
  EXPECT_GE(row["date"].get<std::int64_t>(), before);
  EXPECT_LE(row["date"].get<std::int64_t>(), before + 60'000);
}

TEST_P(ScoreServiceTest, AnEmptyBoardAnswersAnEmptyList) {
  Answer a = get("?sort=floor&limit=8");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, R"({"scores":[]})");
}

TEST_P(ScoreServiceTest, LimitIsClampedAndTheQueryChecked) {
  for (int i = 0; i < 105; ++i) ASSERT_EQ(post(entryBody("p" + std::to_string(i), 1 + i % 7, i)).status, 201);
  const std::pair<const char*, std::size_t> clamped[] = {
      {"?sort=floor&limit=5", 5},      {"?sort=floor", 8},
      {"?sort=kills&limit=0", 1},      {"?sort=floor&limit=-3", 1},
      {"?sort=floor&limit=1000", 100}, {"?limit=99999999999999999999999", 100},
      {"?sort=floor&limit=007", 7},    {"?sort=eliteKills&limit=100", 100}};
  for (auto [query, size] : clamped) {
    Answer a = get(query);
    ASSERT_EQ(a.status, 200) << query;
    EXPECT_EQ(a.json()["scores"].size(), size) << query;
  }
  for (const char* query : {"?sort=floor&limit=abc", "?sort=floor&limit=5.5", "?sort=floor&limit=", "?sort=bogus",
                            "?sort=FLOOR&limit=8", "?sort=&limit=8", "?sort=floor;DROP%20TABLE%20scores"}) {
    Answer a = get(query);
    EXPECT_EQ(a.status, 400) << query;
    EXPECT_TRUE(a.json()["error"].is_string()) << query;
  }
  EXPECT_EQ(testStore->count(), 105);
}

TEST_P(ScoreServiceTest, BadBodiesAreRefusedAndNothingIsStored) {
  const std::string valid = entryBody("Ok", 2, 3);
  auto with = [&](const std::string& member, const std::string& raw) {
    Json j = Json::parse(valid);
    j[member] = Json::parse(raw);
    return j.dump();
  };
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string type = "application/json";
  };
  const std::vector<Case> cases{
      {"not JSON", "{name: 'x'", 400},
      {"empty", "", 400},
      {"a list", "[1,2,3]", 400},
      {"a text", "\"run\"", 400},
      {"null", "null", 400},
      {"missing floor", R"({"name":"x","kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false})", 400},
      {"extra date", R"({"name":"x","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false,"date":5})",
       400},
      {"floor as text", with("floor", "\"3\""), 400},
      {"floor not whole", with("floor", "2.5"), 400},
      {"floor zero", with("floor", "0"), 400},
      {"floor too high", with("floor", "10001"), 400},
      {"kills negative", with("kills", "-1"), 400},
      {"kills huge", with("kills", "1e300"), 400},
      {"kills beyond 64 bits", with("kills", "123456789012345678901234567890"), 400},
      {"kills boolean", with("kills", "true"), 400},
      {"eliteKills list", with("eliteKills", "[1]"), 400},
      {"bossKills record", with("bossKills", "{}"), 400},
      {"time null", with("time", "null"), 400},
      {"time too long", with("time", "31536001"), 400},
      {"name a number", with("name", "42"), 400},
      {"name only controls", with("name", "\"\\u0001\\u0002\\u001b\""), 400},
      {"name only spaces", with("name", "\"    \""), 400},
      {"dev as text", with("dev", "\"false\""), 400},
      {"dev true", with("dev", "true"), 400},
      {"name not UTF-8",
       R"({"name":")" + std::string("\xff\xfe") +
           R"(","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false})",
       400},
      {"a NUL and more after the record", valid + std::string(1, '\0') + R"({"garbage")", 400},
      {"a NUL inside the record", R"({"name":"x")" + std::string(1, '\0') + R"(,"floor":1})", 400},
      {"text after the record", valid + " x", 400},
      {"two records", valid + valid, 400},
      {"a duplicated member",
       R"({"name":"x","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"floor":9999,"dev":false})", 400},
      {"a member given twice alike",
       R"({"name":"x","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false,"dev":false})", 400},
      {"huge", entryBody(std::string(6000, 'x'), 1, 1), 413},
      {"plain text type", valid, 415, "text/plain"},
      {"form type", valid, 415, "application/x-www-form-urlencoded"},
  };
  for (const Case& c : cases) {
    Answer a = post(c.body, c.type);
    EXPECT_EQ(a.status, c.status) << c.what;
    EXPECT_EQ(a.header("Content-Type"), "application/json") << c.what;
    EXPECT_TRUE(a.json()["error"].is_string()) << c.what << ": " << a.body;
  }
  EXPECT_EQ(testStore->count(), 0);
  EXPECT_EQ(get("?sort=floor&limit=8").body, R"({"scores":[]})");
  // The service still takes a good one afterwards.
  EXPECT_EQ(post(valid).status, 201);
}

TEST_P(ScoreServiceTest, NamesAreStoredAsPlainTextCleanedAndCapped) {
  const std::pair<std::string, std::string> cases[] = {
      {"<script>alert(1)</script>", "<script>alert(1)"},
      {"<b>x</b>", "<b>x</b>"},
      {"O'Brien \"Q\"", "O'Brien \"Q\""},
      {"'); DROP TABLE scores;--", "'); DROP TABLE s"},
      {"x' OR '1'='1", "x' OR '1'='1"},
      {"$1 \\ %s %n", "$1 \\ %s %n"},
      {std::string("A\x00"
                   "B\x1b"
                   "C\x7f"
                   "D",
                   7) +
           "\u0085E\u202eF\u200bG",
       "ABCDEFG"},
      {"  spaced out  ", "spaced out"},
      {"ÉléonoreÉléonoreXYZ", "ÉléonoreÉléonore"},
      {"line\nbreak\ttab", "linebreaktab"},
  };
  int floor = 100;
  for (const auto& [sent, stored] : cases) ASSERT_EQ(post(entryBody(sent, floor--, 0)).status, 201) << sent;

  std::vector<std::string> expected;
  for (const auto& [sent, stored] : cases) expected.push_back(stored);
  EXPECT_EQ(names("?sort=floor&limit=20"), expected);
  EXPECT_EQ(testStore->count(), static_cast<std::int64_t>(std::size(cases)));

  // Escaped in the JSON text or not, it is the same name.
  Answer a = post(R"({"name":"\u003cimg src=x\u003e","floor":1,"kills":0,"eliteKills":0,"bossKills":0,"time":0,)"
                  R"("dev":false})");
  EXPECT_EQ(a.status, 201);
  auto after = names("?sort=floor&limit=20");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back(), "<img src=x>");
}

TEST_P(ScoreServiceTest, CrossOriginAccessIsForTheDesktopHostOnly) {
  Answer fromHost = get("?sort=floor&limit=8", {{"Origin", HOST_ORIGIN}});
  EXPECT_EQ(fromHost.status, 200);
  EXPECT_EQ(fromHost.header("Access-Control-Allow-Origin"), HOST_ORIGIN);
  EXPECT_EQ(fromHost.header("Vary"), "Origin");

  Answer preflight = toAnswer(client(scoreService)
                                  .Options("/api/scores", {{"Origin", HOST_ORIGIN},
                                                           {"Access-Control-Request-Method", "POST"},
                                                           {"Access-Control-Request-Headers", "content-type"}}));
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), HOST_ORIGIN);
  EXPECT_NE(preflight.header("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  EXPECT_NE(preflight.header("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);

  Answer posted = post(entryBody("Host", 1, 1), "application/json", {{"Origin", HOST_ORIGIN}});
  EXPECT_EQ(posted.status, 201);
  EXPECT_EQ(posted.header("Access-Control-Allow-Origin"), HOST_ORIGIN);
  // The page can read the service's refusals too.
  Answer refused = post("nope", "application/json", {{"Origin", HOST_ORIGIN}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), HOST_ORIGIN);

  for (const char* other : {"https://evil.example", "null", "kestralume://other.localhost", "http://127.0.0.1"}) {
    Answer a = get("?sort=floor&limit=8", {{"Origin", other}});
    EXPECT_FALSE(a.hasHeader("Access-Control-Allow-Origin")) << other;
    Answer p = toAnswer(
        client(scoreService).Options("/api/scores", {{"Origin", other}, {"Access-Control-Request-Method", "POST"}}));
    EXPECT_EQ(p.status, 403) << other;
    EXPECT_FALSE(p.hasHeader("Access-Control-Allow-Origin")) << other;
  }
  EXPECT_FALSE(get("?sort=floor&limit=8").hasHeader("Access-Control-Allow-Origin"));
}

TEST_P(ScoreServiceTest, OtherMethodsAreRefused) {
  ASSERT_EQ(post(entryBody("Keep", 1, 1)).status, 201);
  auto c = client(scoreService);
  EXPECT_EQ(toAnswer(c.Delete("/api/scores")).status, 405);
  EXPECT_EQ(toAnswer(c.Put("/api/scores", entryBody("X", 1, 1), "application/json")).status, 405);
  EXPECT_EQ(testStore->count(), 1);
}

TEST_P(ScoreServiceTest, TheBoardOutlivesTheService) {
  ASSERT_EQ(post(entryBody("Before", 4, 4)).status, 201);
  scoreService.stop();
  ASSERT_TRUE(startService(scoreService));
  EXPECT_EQ(names("?sort=floor&limit=8"), std::vector<std::string>{"Before"});
  EXPECT_EQ(post(entryBody("After", 5, 0)).body, R"({"rank":1,"total":2})");
}

TEST_P(ScoreServiceTest, RunsRemovedByHandAreLeftOutOfTheRanksAfterARestart) {
  for (auto [name, floor, kills] : {std::tuple{"Gone", 9, 1}, {"Kept", 3, 5}, {"Tied", 3, 2}, {"Low", 1, 0}})
    ASSERT_EQ(post(entryBody(name, floor, kills)).status, 201);
  scoreService.stop();
  // An operator takes a cheated run off the board.
  testStore->exec("DELETE FROM scores WHERE name = 'Gone'");
  ASSERT_TRUE(startService(scoreService));
  EXPECT_EQ(post(entryBody("New", 3, 2)).body, R"({"rank":3,"total":4})");
  EXPECT_EQ(post(entryBody("Top", 4, 0)).body, R"({"rank":1,"total":5})");
}

// True when the service has closed `fd` (or answered on it) within `ms`.
bool closedWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

// Clients that open a connection and never finish their headers hold no request thread: an
// ordinary submission beside hundreds of them answers within the page's 4 s time-out, and
// each slow one, silent or trickling, is closed once that time has passed.
TEST_P(ScoreServiceTest, SlowClientsNeverHoldUpOrdinaryRequests) {
  const std::string unfinished = "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  std::vector<int> slow;
  for (int i = 0; i < 256; ++i) {
    int fd = servertest::rawConnection(scoreService.port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, unfinished.data(), unfinished.size(), MSG_NOSIGNAL), static_cast<ssize_t>(unfinished.size()));
    slow.push_back(fd);
  }
  int trickling = servertest::rawConnection(scoreService.port());
  ASSERT_GE(trickling, 0);
  std::thread trickle([&] {
    // One header byte every 100 ms: each read alone is quick, the headers never end.
    std::string header = unfinished + "X-Slow: " + std::string(100, 'a');
    for (char ch : header)
      if (::send(trickling, &ch, 1, MSG_NOSIGNAL) != 1 || closedWithin(trickling, 100)) break;
  });

  auto c = client(scoreService);
  c.set_read_timeout(4);
  c.set_write_timeout(4);
  for (int i = 0; i < 8; ++i) {
    Answer a = toAnswer(c.Post("/api/scores", entryBody("Ordinary", 2, i), "application/json"));
    EXPECT_EQ(a.status, 201) << "submission " << i << " was not answered within the page's time-out";
  }
  EXPECT_EQ(testStore->count(), 8);

  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_TRUE(closedWithin(slow[i], 5000)) << "slow connection " << i << " is still held";
    ::close(slow[i]);
  }
  EXPECT_TRUE(closedWithin(trickling, 5000)) << "the trickling connection is still held";
  trickle.join();
  ::close(trickling);
  // A client that began its request is told why it was closed.
  int late = servertest::rawConnection(scoreService.port());
  ASSERT_GE(late, 0);
  ASSERT_GT(::send(late, unfinished.data(), unfinished.size(), MSG_NOSIGNAL), 0);
  ASSERT_TRUE(closedWithin(late, 5000));
  char answer[64] = {};
  EXPECT_EQ(std::string(answer, std::max<ssize_t>(0, ::recv(late, answer, sizeof answer - 1, 0))).substr(0, 12),
            "HTTP/1.1 408");
  ::close(late);
}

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

// A client that asks to be told to go on before sending its body is told so, not held until
// its time runs out, and its run is stored.
TEST_P(ScoreServiceTest, AClientWaitingToSendItsBodyIsToldToGoOn) {
  const std::string body = entryBody("Patient", 2, 3);
  const std::string head =
      "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Expect: 100-continue\r\nConnection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n";
  int fd = servertest::rawConnection(scoreService.port());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  ASSERT_TRUE(closedWithin(fd, 3000));
  char buf[512] = {};
  ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
  EXPECT_EQ(std::string(buf, std::max<ssize_t>(n, 0)).substr(0, 21), "HTTP/1.1 100 Continue");
  ASSERT_EQ(::send(fd, body.data(), body.size(), MSG_NOSIGNAL), static_cast<ssize_t>(body.size()));
  std::string answer;
  while (closedWithin(fd, 3000) && (n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, n);
  ::close(fd);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 201") << answer;
  EXPECT_EQ(testStore->count(), 1);
}

// Sends `request` on a connection of its own and reads the answer until the service closes it.
std::string exchange(int port, const std::string& request) {
  int fd = servertest::rawConnection(port);
  if (fd < 0) return {};
  std::string answer;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    ssize_t n;
    while (closedWithin(fd, 5000) && (n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, n);
  }
  ::close(fd);
  return answer;
}

// A body past the size limit is refused for its size before anything else, though it holds a
// run the service would take, whichever way its length is given; nothing of it is stored. One
// at the limit is taken.
TEST_P(ScoreServiceTest, BodiesPastTheLimitAreRefusedAsTooLarge) {
  // A good submission grown to `size` bytes with the spaces JSON allows before its end.
  auto padded = [](std::size_t size) {
    std::string body = entryBody("Padded", 2, 3);
    body.insert(body.size() - 1, size - body.size(), ' ');
    return body;
  };
  const std::string head =
      "POST /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Connection: close\r\n";
  auto withLength = [&](const std::string& body) {
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  auto chunked = [&](const std::string& body) {
    std::string request = head + "Transfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 1000) {
      const std::string piece = body.substr(at, 1000);
      char size[16];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      request += size + piece + "\r\n";
    }
    return request + "0\r\n\r\n";
  };
  const std::size_t limit = 4096;
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases{
      {"at the limit", withLength(padded(limit)), 201},
      {"one byte past it", withLength(padded(limit + 1)), 413},
      {"past what is read beside the headers", withLength(padded(std::size_t{100} * 1024)), 413},
      {"a length past it, the body not sent", head + "Content-Length: 1000000\r\n\r\n", 413},
      {"in chunks, within it", chunked(padded(2000)), 201},
      {"in chunks, past it", chunked(padded(limit + 1000)), 413},
  };
  int stored = 0;
  for (const Case& c : cases) {
    const std::string answer = exchange(scoreService.port(), c.request);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.what << ": " << answer;
    const std::size_t bodyAt = answer.find("\r\n\r\n");
    const Json body = Json::parse(bodyAt == std::string::npos ? "" : answer.substr(bodyAt + 4), nullptr, false);
    if (c.status == 413) EXPECT_EQ(body, Json({{"error", "body too large"}})) << c.what << ": " << answer;
    else stored += 1;
    EXPECT_EQ(testStore->count(), stored) << c.what;
  }
}

// The board's order, kept by the test: floor, then kills, then the order of storing.
struct BoardModel {
  std::vector<std::pair<int, int>> rows;
  std::pair<int, int> add(int floor, int kills) {
    int ahead = 0;
    for (auto [f, k] : rows) ahead += (f > floor || (f == floor && k >= kills)) ? 1 : 0;
    rows.emplace_back(floor, kills);
    return {ahead + 1, static_cast<int>(rows.size())};
  }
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
  struct Sent {
    int floor, kills;
    std::int64_t rank, total;
  };
  std::vector<Sent> sent;
  std::mutex sentLock;
  std::vector<std::thread> clients;
  clients.reserve(8);
  for (int t = 0; t < 8; ++t) {
    clients.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        int floor = 1 + (t * 7 + i * 3) % 5, kills = (t + i) % 4;
        Answer a = postTo(*services[(t + i) % 2], entryBody("c" + std::to_string(t), floor, kills));
        Json j = a.json();
        std::lock_guard lock(sentLock);
        if (a.status == 201)
          sent.push_back({floor, kills, j["rank"].get<std::int64_t>(), j["total"].get<std::int64_t>()});
      }
    });
  }
  for (auto& c : clients) c.join();
  ASSERT_EQ(sent.size(), 160u);
  std::sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.total < b.total; });
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].total, static_cast<std::int64_t>(25 + i));
    auto [rank, total] = model.add(sent[i].floor, sent[i].kills);
    EXPECT_EQ(sent[i].rank, rank) << "the run stored as number " << total;
  }
  EXPECT_EQ(testStore->count(), 184);

  Answer fromFirst = getFrom(scoreService, "?sort=floor&limit=100");
  Answer fromSecond = getFrom(second, "?sort=floor&limit=100");
  EXPECT_EQ(fromFirst.status, 200);
  EXPECT_EQ(fromFirst.body, fromSecond.body);
  EXPECT_EQ(getFrom(scoreService, "?sort=kills&limit=100").body, getFrom(second, "?sort=kills&limit=100").body);
}

// On a service machine the database is named by libpq's environment, so that no connection
// setting (nor a password) is on the command line.
TEST_P(ScoreServiceTest, PostgresIsFoundFromTheEnvironmentWithoutAConnectionFlag) {
  if (GetParam() != "postgres") GTEST_SKIP() << "PostgreSQL only";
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

// Kill counts on both sides of the edges of the tallies' bands of 32, and the largest taken.
const int WIDE_KILLS[] = {0, 1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 500, 9'999'999, 10'000'000};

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
  struct Sent {
    int floor, kills;
    std::int64_t rank, total;
  };
  std::vector<Sent> sent;
  std::mutex sentLock;
  std::vector<std::thread> clients;
  clients.reserve(12);
  for (int t = 0; t < 12; ++t) {
    clients.emplace_back([&, t] {
      for (int i = 0; i < 15; ++i) {
        int floor = 1 + (t + i) % 3, kills = WIDE_KILLS[(t * 5 + i * 3) % std::size(WIDE_KILLS)];
        Answer a = post(entryBody("b" + std::to_string(t), floor, kills));
        Json j = a.json();
        std::lock_guard lock(sentLock);
        if (a.status == 201)
          sent.push_back({floor, kills, j["rank"].get<std::int64_t>(), j["total"].get<std::int64_t>()});
      }
    });
  }
  for (auto& c : clients) c.join();
  ASSERT_EQ(sent.size(), 180u);
  std::sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.total < b.total; });
  for (std::size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(sent[i].total, static_cast<std::int64_t>(61 + i));
    auto [rank, total] = model.add(sent[i].floor, sent[i].kills);
    EXPECT_EQ(sent[i].rank, rank) << "the run stored as number " << total;
  }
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

// Sends `request` on a connection of its own; the bytes answered within `ms`, and whether the
// service closed the connection after them.
std::string exchangeOnce(int port, const std::string& request, bool& closed, int ms = 3000) {
  closed = false;
  int fd = servertest::rawConnection(port);
  if (fd < 0) return {};
  std::string answer;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      if (left <= 0 || !closedWithin(fd, left)) break;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        closed = true;
        break;
      }
      answer.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

std::size_t answersIn(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find("HTTP/1."); at != std::string::npos; at = bytes.find("HTTP/1.", at + 1)) ++n;
  return n;
}

// Requests another reader (a front server before the service) could split otherwise, each with a
// run hidden inside or after it: refused with 400, the connection closed, the hidden run never
// stored. A body on a method that takes none is read and dropped instead, and never run.
TEST_P(ScoreServiceTest, AmbiguousOrInvalidFramingIsRefusedAndNothingHiddenIsRun) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the reader is the same over either store";
  const std::string hidden = servertest::hiddenPost(entryBody("Hidden", 9, 9));
  const std::string size = std::to_string(hidden.size());
  const std::vector<servertest::FramingCase> refused = servertest::ambiguousFraming(hidden);
  for (const auto& c : refused) {
    bool closed = false;
    std::string answer = exchangeOnce(scoreService.port(), c.request, closed);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << c.what << ": " << answer;
    EXPECT_TRUE(closed) << c.what << ": the connection was kept open";
    EXPECT_EQ(answersIn(answer), 1u) << c.what << ": " << answer;
  }
  for (const char* method : {"GET", "HEAD", "OPTIONS", "FOO"}) {
    bool closed = false;
    std::string request = std::string(method);
    request += " /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ";
    request += size;
    request += "\r\nConnection: close\r\n\r\n";
    request += hidden;
    std::string answer = exchangeOnce(scoreService.port(), request, closed);
    EXPECT_EQ(answersIn(answer), 1u) << method << ": " << answer;
    EXPECT_EQ(answer.find("201"), std::string::npos) << method << ": " << answer;
  }
  EXPECT_EQ(testStore->count(), 0) << "a hidden run was stored";
  EXPECT_EQ(post(entryBody("After", 1, 0)).status, 201);
}

// A raw connection with `head` sent: the slow kinds below each send so much and then trickle.
int slowConnection(int port, const std::string& head) {
  int fd = servertest::rawConnection(port);
  if (fd >= 0 && ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Clients slow in each way a body can be (in chunks, behind a large length, behind a 100
// Continue never sent on) hold no request thread: ordinary submissions beside hundreds of them
// are answered at once, and a length past the limit is refused at once.
TEST_P(ScoreServiceTest, SlowBodiesNeverHoldUpOrdinaryRequests) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the reader is the same over either store";
  const std::string head = "POST /api/scores HTTP/1.1\r\n" + JSON_HEAD;
  const std::vector<std::string> kinds{
      head + "Transfer-Encoding: chunked\r\n\r\n10\r\n{\"name\":",
      head + "Expect: 100-continue\r\nContent-Length: 80\r\n\r\n",
      head + "Content-Length: 90\r\n\r\n{\"na",
  };
  std::vector<int> slow;
  for (const std::string& kind : kinds) {
    for (int i = 0; i < 120; ++i) {
      int fd = slowConnection(scoreService.port(), kind);
      ASSERT_GE(fd, 0);
      slow.push_back(fd);
    }
  }
  auto c = client(scoreService);
  c.set_read_timeout(1);
  for (int i = 0; i < 8; ++i) {
    auto start = std::chrono::steady_clock::now();
    Answer a = toAnswer(c.Post("/api/scores", entryBody("Ordinary", 2, i), "application/json"));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(a.status, 201) << "submission " << i;
    EXPECT_LT(took.count(), 1000) << "submission " << i;
  }
  // A length past the limit is refused before its body comes.
  bool closed = false;
  std::string large = exchangeOnce(scoreService.port(), head + "Content-Length: 1000000\r\n\r\n{", closed, 1000);
  EXPECT_EQ(large.substr(0, 12), "HTTP/1.1 413") << large;
  for (int fd : slow) ::close(fd);
  EXPECT_EQ(testStore->count(), 8);
}

// A sound client on a poor link: its run takes over two seconds to arrive and is still taken.
TEST_P(ScoreServiceTest, ASubmissionArrivingOverSecondsIsServed) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the reader is the same over either store";
  const std::string body = entryBody("Slow", 2, 1);
  const std::string request = "POST /api/scores HTTP/1.1\r\n" + JSON_HEAD +
                              "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  int fd = servertest::rawConnection(scoreService.port());
  ASSERT_GE(fd, 0);
  const std::size_t pieces = 12;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::string piece = request.substr(i * request.size() / pieces, request.size() / pieces + 1);
    if (i + 1 == pieces) piece = request.substr(i * request.size() / pieces);
    else
      piece =
          request.substr(i * request.size() / pieces, (i + 1) * request.size() / pieces - i * request.size() / pieces);
    ASSERT_EQ(::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL), static_cast<ssize_t>(piece.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(220));
  }
  std::string answer;
  char buf[1024];
  ssize_t n;
  while (closedWithin(fd, 3000) && (n = ::recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, n);
  ::close(fd);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 201") << answer;
  EXPECT_EQ(testStore->count(), 1);
}

// Runs the game can never make are refused as such; runs it makes are taken, the browser tests'
// and the seeded board's kinds among them.
TEST_P(ScoreServiceTest, RunsTheGameCannotMakeAreRefused) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the checks are the same over either store";
  struct Case {
    const char* what;
    int floor, kills, eliteKills, bossKills, time;
  };
  const Case implausible[] = {
      {"floor 10000 in a second", 10000, 0, 0, 0, 1},
      {"ten million kills in a second", 1, 10'000'000, 0, 0, 1},
      {"more elite kills than kills", 5, 10, 500, 0, 600},
      {"bosses past the boss floors", 3, 6000, 0, 5000, 3000},
      {"a boss before the first boss floor", 2, 10, 0, 1, 300},
      {"no time for fifty floors", 50, 0, 0, 0, 0},
  };
  for (const Case& c : implausible) {
    Answer a = post(entryBody("Cheat", c.floor, c.kills, c.eliteKills, c.bossKills, c.time));
    EXPECT_EQ(a.status, 422) << c.what << ": " << a.body;
    EXPECT_TRUE(a.json()["error"].is_string()) << c.what;
  }
  EXPECT_EQ(testStore->count(), 0);
  const Case real[] = {
      {"ended on the first floor at once", 1, 0, 0, 0, 0},
      {"the records test's deep run", 4, 50, 1, 1, 300},
      {"the game-over test's", 9, 140, 6, 3, 900},
      {"a short one", 2, 12, 0, 0, 80},
      {"both halves of a split boss", 12, 400, 20, 8, 1500},
      {"a quick climb", 10, 30, 2, 6, 18},
      {"all kills elite", 3, 5, 5, 0, 4},
  };
  for (const Case& c : real)
    EXPECT_EQ(post(entryBody("Real", c.floor, c.kills, c.eliteKills, c.bossKills, c.time)).status, 201) << c.what;
  // The load check's and the seeded board's runs.
  for (int i = 0; i < 120; ++i) {
    int floor = 1 + i % 40, kills = (i * 37) % 900;
    Answer a =
        post(entryBody("Load", floor, kills, std::min(i % 13, kills), std::min(i % 3, 2 * (floor / 3)), 60 + i % 1800));
    ASSERT_EQ(a.status, 201) << i << ": " << a.body;
  }
}

// One address gets a burst and then a steady rate; the rest are told when to come back, and
// none of them is stored.
TEST_P(ScoreServiceTest, OneAddressIsLimitedToABurstThenASteadyRate) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the limit is the same over either store";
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
    const std::string request = "POST /api/scores HTTP/1.1\r\n" + JSON_HEAD + "Idempotency-Key: " + key +
                                "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                body;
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

// Stops (or lets go on) every process of the test cluster, as a dropped link or a stuck server
// looks to the service.
void freezeCluster(const TestStore& store, bool frozen) {
  for (int pid : store.serverProcesses()) ::kill(pid, frozen ? SIGSTOP : SIGCONT);
}

// A database that stops answering: every request is answered within 2 s (503 when the store
// cannot serve it), no acknowledged run is lost, and runs are taken again once it is back.
TEST_P(ScoreServiceTest, AFrozenDatabaseIsAnsweredInTime) {
  if (GetParam() != "postgres") GTEST_SKIP() << "PostgreSQL only";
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
TEST_P(ScoreServiceTest, AStartAgainstAFrozenDatabaseFailsWithAMessage) {
  if (GetParam() != "postgres") GTEST_SKIP() << "PostgreSQL only";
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
TEST_P(ScoreServiceTest, ASmallDiskKeepsTakingRunsAsTheLogIsFoldedBack) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "SQLite only";
  namespace fs = std::filesystem;
  const fs::path disk = fs::path(KL_SERVER_TEST_WORK) / ("small-disk-" + std::to_string(getpid()));
  fs::create_directories(disk);
  if (servertest::runAs("", {"/usr/bin/mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", disk.string()},
                        (fs::path(KL_SERVER_TEST_WORK) / "mount.log").string()) != 0)
    GTEST_SKIP() << "cannot mount a small disk here (not root?)";
  ServiceProcess small;
  std::string error;
  bool started = small.start(
      KL_SCORES_BIN, {"--port", "0", "--rate-per-minute", "0", "--scores-db", (disk / "s.sqlite").string()}, error);
  int taken = 0, lastFailure = -1;
  for (int i = 0; started && i < 300; ++i) {
    Answer a = postTo(small, entryBody("Disk" + std::to_string(i), 1 + i % 30, i % 200));
    if (a.status == 201) ++taken;
    else lastFailure = i;
  }
  std::uintmax_t log = fs::exists(disk / "s.sqlite-wal") ? fs::file_size(disk / "s.sqlite-wal") : 0;
  small.stop();
  servertest::runAs("", {"/usr/bin/umount", disk.string()}, (fs::path(KL_SERVER_TEST_WORK) / "mount.log").string());
  fs::remove_all(disk);
  ASSERT_TRUE(started) << error;
  EXPECT_GE(taken, 295) << "the last failure was run " << lastFailure;
  EXPECT_LT(lastFailure, 290);
  EXPECT_LE(log, std::uintmax_t{2} * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServiceTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// The page server over a page of one file, in a work folder of the test's own.
class PageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = std::filesystem::path(KL_SERVER_TEST_WORK) /
           ("page-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(work / "page");
    std::ofstream(work / "page/index.html") << "<!DOCTYPE html><title>KESTRALUME</title>";
  }
  void TearDown() override {
    server.stop();
    std::filesystem::remove_all(work);
  }
  bool start(const std::vector<std::string>& more, std::string& error) {
    std::vector<std::string> args{"--root", (work / "page").string(), "--port", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return server.start(KL_PAGE_SERVER_BIN, args, error);
  }

  std::filesystem::path work;
  ServiceProcess server;
};

// The page server carries the service beside the page, so a browser player reaches it on the
// page's own origin.
TEST_F(PageServerTest, ServesThePageAndTheScoresTogether) {
  namespace fs = std::filesystem;
  std::string error;
  ASSERT_TRUE(start({"--scores-db", (work / "db/scores.sqlite").string()}, error)) << error;
  httplib::Client c("127.0.0.1", server.port());
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("KESTRALUME"), std::string::npos);
  auto posted = c.Post("/api/scores", entryBody("Page", 2, 3), "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->body, R"({"rank":1,"total":1})");
  auto top = c.Get("/api/scores?sort=floor&limit=8");
  ASSERT_TRUE(top);
  EXPECT_EQ(Json::parse(top->body)["scores"][0]["name"], "Page");
  EXPECT_TRUE(fs::exists(work / "db/scores.sqlite"));
}

// A browser opens connections before it needs them and sends on them seconds later, and keeps
// a used one for its next request: the page server must still be there on both, where the score
// service's short limits would have closed them under the browser's request.
TEST_F(PageServerTest, AConnectionSilentOrIdleForSecondsIsStillAnswered) {
  std::string error;
  ASSERT_TRUE(start({"--store", "none"}, error)) << error;
  const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  auto answered = [&](int fd) {
    if (::send(fd, get.data(), get.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(get.size())) return std::string();
    std::string in;
    char chunk[4096];
    while (in.find("KESTRALUME") == std::string::npos && closedWithin(fd, 3000)) {
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      in.append(chunk, static_cast<std::size_t>(n));
    }
    return in.substr(0, 12);
  };
  int fd = servertest::rawConnection(server.port());
  ASSERT_GE(fd, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past both of the service's limits
  EXPECT_EQ(answered(fd), "HTTP/1.1 200") << "a connection opened ahead of its request";
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(answered(fd), "HTTP/1.1 200") << "a kept-alive connection used again";
  ::close(fd);
}

// Both programs take a port of 1 to 65535 (or 0, any free one) and refuse anything else with
// a message saying so, instead of listening somewhere else.
TEST(ServerPortTest, PortsOutsideTheRangeAreRefused) {
  namespace fs = std::filesystem;
  fs::path work = fs::path(KL_SERVER_TEST_WORK) / ("ports-" + std::to_string(getpid()));
  fs::create_directories(work / "page");
  const std::string db = (work / "scores.sqlite").string();
  const std::vector<std::vector<std::string>> programs{
      {KL_SCORES_BIN, "--scores-db", db}, {KL_PAGE_SERVER_BIN, "--root", (work / "page").string(), "--scores-db", db}};
  for (const auto& program : programs) {
    for (const std::string port : {"99999", "65536", "-1", "80x", "", "4294967377"}) {
      std::vector<std::string> args(program.begin() + 1, program.end());
      args.insert(args.end(), {"--port", port});
      ServiceProcess p;
      std::string error;
      ASSERT_FALSE(p.start(program[0], args, error)) << program[0] << " listened with --port '" << port << "'";
      std::vector<std::string> argv{program[0]};
      argv.insert(argv.end(), args.begin(), args.end());
      const std::string log = (work / "refused.log").string();
      fs::remove(log);
      EXPECT_EQ(servertest::runAs("", argv, log), 2) << port;
      std::ifstream in(log);
      std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(said.find("--port takes 0 (any free port) or 1 to 65535"), std::string::npos) << said;
    }
  }
  fs::remove_all(work);
}

}  // namespace
