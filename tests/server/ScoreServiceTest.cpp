// The score service as a player's page and the desktop host meet it: its answers, its checks of
// what it is sent, its board across restarts; and the page server that carries it.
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

TEST_P(ScoreServiceTest, SubmissionsAnswerTheirRankAndTheTotal) {
  struct Case {
    const char* name;
    int floor, kills, eliteKills;
    int rank, total;
  };
  // Floor first, then kills; a tie goes behind the runs already stored.
  const Case cases[] = {{"A", 3, 10, 1, 1, 1}, {"B", 5, 2, 0, 1, 2},  {"C", 3, 20, 4, 2, 3},
                        {"D", 3, 10, 1, 4, 4}, {"E", 1, 99, 0, 5, 5}, {"F", 5, 2, 2, 2, 6}};
  // The order of the cases matters, since each rank counts the runs stored in earlier turns. D (3,
  // 10) finds B, C and its equal A ahead and is fourth; F (5, 2) stands behind B alone, its two
  // elite kills giving it no lead over the earlier tie.
  for (const Case& c : cases) {
    Answer a = post(entryBody(c.name, c.floor, c.kills, c.eliteKills));
    ASSERT_EQ(a.status, 201) << c.name << ": " << a.body;
    EXPECT_EQ(a.header("Content-Type"), "application/json");
    // The whole text is compared, so a further member or another order of the two would fail; the
    // ordered Json type keeps rank before total.
    EXPECT_EQ(a.body, Json({{"rank", c.rank}, {"total", c.total}}).dump()) << c.name;
  }
  EXPECT_EQ(testStore->count(), 6);
}

TEST_P(ScoreServiceTest, TopListsFollowEachSort) {
  // Read before the first submission, this is the lower bound for the stored date checked at the
  // end of the test.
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
  // With no sort given the list is the one by floor.
  EXPECT_EQ(names("?limit=10"), (Names{"B", "F", "C", "A", "D", "E"}));
  // Runs equal in kills keep the better floor or the earlier run first: A comes before D at 10
  // kills, and B before F at 2.
  EXPECT_EQ(names("?sort=kills&limit=10"), (Names{"E", "C", "A", "D", "B", "F"}));
  // Elite kills run 4, 2, 1, 1, 0, 0. B leads E among those without any, though E has far more
  // kills, so kills alone do not settle this tie.
  EXPECT_EQ(names("?sort=eliteKills&limit=10"), (Names{"C", "F", "A", "D", "B", "E"}));

  Answer a = get("?sort=floor&limit=1");
  ASSERT_EQ(a.status, 200);
  Json row = a.json()["scores"][0];
  std::vector<std::string> members;
  for (auto& [key, value] : row.items()) members.push_back(key);
  // Names and order both count here. The list also shows that the dev flag, sent with each run, is
  // not given back.
  EXPECT_EQ(members, (Names{"name", "floor", "kills", "eliteKills", "bossKills", "time", "date"}));
  EXPECT_EQ(row["floor"], 5);
  EXPECT_EQ(row["kills"], 2);
  EXPECT_EQ(row["eliteKills"], 0);
  // B was sent with one boss kill because its floor, 5, is at or past 3.
  EXPECT_EQ(row["bossKills"], 1);
  EXPECT_EQ(row["time"], 75);
  ASSERT_TRUE(row["date"].is_number_integer());
  EXPECT_GE(row["date"].get<std::int64_t>(), before);
  // The date is the service's own, as no submission carries one; a minute's room covers a slow run
  // of the test.
  EXPECT_LE(row["date"].get<std::int64_t>(), before + 60'000);
}

TEST_P(ScoreServiceTest, AnEmptyBoardAnswersAnEmptyList) {
  Answer a = get("?sort=floor&limit=8");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, R"({"scores":[]})");
}

TEST_P(ScoreServiceTest, LimitIsClampedAndTheQueryChecked) {
  // More runs than the largest list of 100, so an answer of 100 rows shows the cap at work and not
  // the end of the board.
  for (int i = 0; i < 105; ++i) ASSERT_EQ(post(entryBody("p" + std::to_string(i), 1 + i % 7, i)).status, 201);
  // A whole number is brought into 1 to 100 and never refused: 0 and -3 give 1, while 1000 and a
  // number too long for 64 bits give 100. Leading zeros are allowed, so 007 is 7, and no limit at
  // all means 8 rows.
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
  // What is not a whole number is refused instead of clamped, an empty limit included, though a
  // missing one is fine. Sort keys must match exactly, so FLOOR in capitals is refused as well.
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
  // Makes a body that differs from the good one in a single member, so a refusal can only come
  // from that member. The value is given as JSON text, which lets a case put in a list, a record
  // or null as easily as a number.
  auto with = [&](const std::string& member, const std::string& raw) {
    Json j = Json::parse(valid);
    j[member] = Json::parse(raw);
    return j.dump();
  };
  // The type comes last with a default, so a case names it only when the type itself is under
  // test.
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string type = "application/json";
  };
  // Content that is wrong gives 400, a body too large 413 and a type other than JSON 415. Cases
  // with a member given twice are written out as text, because a Json object would keep just one
  // of the two. A NUL is added as a string of length one, since a plain literal would end at it.
  // The two type cases send the good body, so nothing but the type can be at fault.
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
  // Counted in the store itself and then asked of the service, so a run kept in either place would
  // show.
  EXPECT_EQ(testStore->count(), 0);
  EXPECT_EQ(get("?sort=floor&limit=8").body, R"({"scores":[]})");
  // The service still takes a good one afterwards.
  EXPECT_EQ(post(valid).status, 201);
}

TEST_P(ScoreServiceTest, NamesAreStoredAsPlainTextCleanedAndCapped) {
  // Names are cut to 16 characters, not bytes: the first case keeps its 8 of tag and 8 of call,
  // and the accented one keeps 16 characters that take 20 bytes. Markup and SQL within that length
  // stay as sent. The control case needs its length of 7 because it holds a NUL, and its literal
  // is split so that the B after \x00 is not read as a further hex digit.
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
  // Each case gets a floor one lower than the last, from 100 down, so the list by floor returns
  // the names in the order of the cases.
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
  // Floor 1 lies below the floors of all the cases, so this run is the last row.
  EXPECT_EQ(after.back(), "<img src=x>");
}

TEST_P(ScoreServiceTest, CrossOriginAccessIsForTheDesktopHostOnly) {
  Answer fromHost = get("?sort=floor&limit=8", {{"Origin", HOST_ORIGIN}});
  EXPECT_EQ(fromHost.status, 200);
  EXPECT_EQ(fromHost.header("Access-Control-Allow-Origin"), HOST_ORIGIN);
  // Tells a cache that the answer depends on the origin, so that one made for the host is not
  // handed to another.
  EXPECT_EQ(fromHost.header("Vary"), "Origin");

  // The question a browser asks before it sends a JSON body across origins: without a good answer
  // to it, the submission itself would never leave the page.
  Answer preflight = toAnswer(client(scoreService)
                                  .Options("/api/scores", {{"Origin", HOST_ORIGIN},
                                                           {"Access-Control-Request-Method", "POST"},
                                                           {"Access-Control-Request-Headers", "content-type"}}));
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), HOST_ORIGIN);
  // Searched for and not compared whole, since the header may list other methods too.
  EXPECT_NE(preflight.header("Access-Control-Allow-Methods").find("POST"), std::string::npos);
  EXPECT_NE(preflight.header("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);

  Answer posted = post(entryBody("Host", 1, 1), "application/json", {{"Origin", HOST_ORIGIN}});
  EXPECT_EQ(posted.status, 201);
  EXPECT_EQ(posted.header("Access-Control-Allow-Origin"), HOST_ORIGIN);
  // The page can read the service's refusals too.
  Answer refused = post("nope", "application/json", {{"Origin", HOST_ORIGIN}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), HOST_ORIGIN);

  // The text null is what a browser sends for a page without an origin of its own, such as a
  // sandboxed frame. The third differs from the host's origin only in its name, so a match on the
  // scheme alone would let it through.
  for (const char* other : {"https://evil.example", "null", "kestralume://other.localhost", "http://127.0.0.1"}) {
    Answer a = get("?sort=floor&limit=8", {{"Origin", other}});
    // For a plain read the missing header is enough, as the browser then keeps the answer from the
    // page; the preflight below is refused outright.
    EXPECT_FALSE(a.hasHeader("Access-Control-Allow-Origin")) << other;
    Answer p = toAnswer(
        client(scoreService).Options("/api/scores", {{"Origin", other}, {"Access-Control-Request-Method", "POST"}}));
    EXPECT_EQ(p.status, 403) << other;
    EXPECT_FALSE(p.hasHeader("Access-Control-Allow-Origin")) << other;
  }
  EXPECT_FALSE(get("?sort=floor&limit=8").hasHeader("Access-Control-Allow-Origin"));
}

TEST_P(ScoreServiceTest, OtherMethodsAreRefused) {
  // One run is stored first, so that a delete carried out would leave 0 and a put carried out
  // would leave 2.
  ASSERT_EQ(post(entryBody("Keep", 1, 1)).status, 201);
  auto c = client(scoreService);
  EXPECT_EQ(toAnswer(c.Delete("/api/scores")).status, 405);
  EXPECT_EQ(toAnswer(c.Put("/api/scores", entryBody("X", 1, 1), "application/json")).status, 405);
  EXPECT_EQ(testStore->count(), 1);
}

TEST_P(ScoreServiceTest, TheBoardOutlivesTheService) {
  ASSERT_EQ(post(entryBody("Before", 4, 4)).status, 201);
  scoreService.stop();
  // The store stays the same and only the process is new. It may listen on another port, which the
  // helpers read afresh for each request.
  ASSERT_TRUE(startService(scoreService));
  EXPECT_EQ(names("?sort=floor&limit=8"), std::vector<std::string>{"Before"});
  // The total of 2 shows that the new process counts the run stored before it started.
  EXPECT_EQ(post(entryBody("After", 5, 0)).body, R"({"rank":1,"total":2})");
}

TEST_P(ScoreServiceTest, RunsRemovedByHandAreLeftOutOfTheRanksAfterARestart) {
  for (auto [name, floor, kills] : {std::tuple{"Gone", 9, 1}, {"Kept", 3, 5}, {"Tied", 3, 2}, {"Low", 1, 0}})
    ASSERT_EQ(post(entryBody(name, floor, kills)).status, 201);
  // The row is deleted while no service runs, so the next one starts from the board as it was
  // left.
  scoreService.stop();
  // An operator takes a cheated run off the board.
  testStore->exec("DELETE FROM scores WHERE name = 'Gone'");
  ASSERT_TRUE(startService(scoreService));
  // Kept (3, 5) is ahead and Tied (3, 2) was stored earlier, so the new run is third of four. Were
  // Gone still counted, it would be fourth of five.
  EXPECT_EQ(post(entryBody("New", 3, 2)).body, R"({"rank":3,"total":4})");
  // Floor 4 leads only because the run on floor 9 is gone.
  EXPECT_EQ(post(entryBody("Top", 4, 0)).body, R"({"rank":1,"total":5})");
}

// The page server over a page of one file, in a work folder of the test's own.
class PageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side, and tests within one run, out of
    // each other's files.
    work = std::filesystem::path(KL_SERVER_TEST_WORK) /
           ("page-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(work / "page");
    std::ofstream(work / "page/index.html") << "<!DOCTYPE html><title>KESTRALUME</title>";
  }
  void TearDown() override {
    // Stopped first, so that the server is not still using the folder when it is removed.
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
  // Only the page folder exists at this point; the folder for the database is left to the server
  // to make.
  ASSERT_TRUE(start({"--scores-db", (work / "db/scores.sqlite").string()}, error)) << error;
  httplib::Client c("127.0.0.1", server.port());
  auto page = c.Get("/");
  // A failed request leaves an empty result, which must not be read from; hence the assertion
  // before each use.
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
  // Asks for no closing, so under HTTP/1.1 the connection stays open for the second request.
  const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // Sends the request and returns the first 12 characters of the answer, enough for the version
  // and status, or an empty text when sending fails. It reads until the page's title has come,
  // because the answer may arrive in pieces and the open connection gives no end to wait for.
  auto answered = [&](int fd) {
    if (::send(fd, get.data(), get.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(get.size())) return std::string();
    std::string in;
    char chunk[4096];
    while (in.find("KESTRALUME") == std::string::npos && closedWithin(fd, 3000)) {
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      // The server has closed the connection, or the read failed: what came so far is judged.
      if (n <= 0) break;
      in.append(chunk, static_cast<std::size_t>(n));
    }
    return in.substr(0, 12);
  };
  int fd = servertest::rawConnection(server.port());
  ASSERT_GE(fd, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past both of the service's limits
  EXPECT_EQ(answered(fd), "HTTP/1.1 200") << "a connection opened ahead of its request";
  // This second wait tests the other limit: the connection has now served a request and lies idle,
  // where before it had sent nothing.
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
  // Each program gets the other arguments it needs, so the port is the one thing left to refuse.
  const std::vector<std::vector<std::string>> programs{
      {KL_SCORES_BIN, "--scores-db", db}, {KL_PAGE_SERVER_BIN, "--root", (work / "page").string(), "--scores-db", db}};
  for (const auto& program : programs) {
    // Some of these would become a usable port if cut to fewer bits: 65536 is 0 in 16 bits, and
    // 4294967377 is 2^32 + 81, so 81 in 32 bits. 80x would pass for 80 if reading stopped at the
    // first letter.
    for (const std::string port : {"99999", "65536", "-1", "80x", "", "4294967377"}) {
      // The program's path is left out here, as it is passed to the start on its own.
      std::vector<std::string> args(program.begin() + 1, program.end());
      args.insert(args.end(), {"--port", port});
      ServiceProcess p;
      std::string error;
      ASSERT_FALSE(p.start(program[0], args, error)) << program[0] << " listened with --port '" << port << "'";
      // The refused program is run a second time, now for its exit status and its message; this
      // call wants the path at the head of the arguments.
      std::vector<std::string> argv{program[0]};
      argv.insert(argv.end(), args.begin(), args.end());
      const std::string log = (work / "refused.log").string();
      // Removed before each run, so that a message left by an earlier port cannot satisfy the
      // check.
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

}  // namespace servertest
