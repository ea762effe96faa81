/*
 * Checks the client of the online score list against a fake HTTP layer. A call sends a request,
 * which the test inspects in http.sent, and the callback runs when http.answer delivers a reply.
 * Rows and Place are optionals: a failure of the network, the status or the body's shape comes
 * back as an empty optional, while a valid empty list is a result. The address depends on the
 * window's state at the time of the call, so tests set that first.
 */
#include <gtest/gtest.h>

#include "records/GlobalLeaderboard.hpp"
#include "support/FakePlatform.hpp"

namespace {

using records::GlobalLeaderboard;
using Rows = std::optional<std::vector<records::RunEntry>>;
using Place = std::optional<records::RankPosition>;

// Derives ok from the status, so 204 counts as success while 404 and the 0 of an unreachable
// service do not.
platform::HttpResponse reply(int status, std::string body, bool timedOut = false) {
  platform::HttpResponse r;
  r.ok = status >= 200 && status <= 299;
  r.status = status;
  r.body = std::move(body);
  r.timedOut = timedOut;
  return r;
}

class GlobalLeaderboardTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  GlobalLeaderboard scores{platform.http, platform.window};
};

// One sign of the host is enough: the desktop flag, the custom protocol, even with no hostname, or
// the custom hostname over https. The hostname localhost by itself is not one, as the first
// address shows.
TEST_F(GlobalLeaderboardTest, AddressIsThePathInABrowserAndFollowsTheBaseInsideTheHost) {
  platform.window.hostname = "localhost";
  EXPECT_EQ(scores.apiUrl("/api/scores"), "/api/scores");
  const std::string base(GlobalLeaderboard::serviceBase());
  struct Case {
    bool bridge;
    const char* protocol;
    const char* hostname;
  };
  const Case inside[] = {{true, "http:", "localhost"},
                         {false, "kestralume:", "kestralume.localhost"},
                         {false, "kestralume:", ""},
                         {false, "https:", "kestralume.localhost"}};
  for (const auto& c : inside) {
    platform.window.desktopHost = c.bridge;
    platform.window.protocol = c.protocol;
    platform.window.hostname = c.hostname;
    EXPECT_TRUE(scores.insideHost()) << c.protocol << c.hostname;
    EXPECT_EQ(scores.apiUrl("/api/scores"), base + "/api/scores");
  }
  platform.window.desktopHost = false;
  platform.window.protocol = "https:";
  platform.window.hostname = "kestralume.example.org";
  EXPECT_FALSE(scores.insideHost());
}

TEST_F(GlobalLeaderboardTest, TopAsksForTheSortAndLimitWithTheTimeOut) {
  Rows got;
  // Without further arguments the list is sorted by floor and limited to 8.
  scores.top([&](const Rows& a) { got = a; });
  ASSERT_EQ(platform.http.sent.size(), 1u);
  const auto& req = platform.http.sent[0];
  EXPECT_EQ(req.method, "GET");
  EXPECT_EQ(req.url, "/api/scores?sort=floor&limit=8");
  EXPECT_TRUE(req.headers.empty());
  EXPECT_TRUE(req.body.empty());
  EXPECT_EQ(req.timeoutMs, 4000);
  platform.http.answer(reply(200, R"({"scores":[{"name":"<b>x</b>","floor":9,"kills":"7"},3]})"));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].name, "<b>x</b>");
  EXPECT_EQ((*got)[0].floor, 9);
  EXPECT_EQ((*got)[0].kills, 0);  // a member of another type takes its default
  // an item that is no record reads as an empty one, as a stored entry does
  EXPECT_EQ((*got)[1].name, "");
  EXPECT_EQ((*got)[1].floor, 0);

  // The flag is read at each call: the same object now puts the service's base before the path.
  platform.window.desktopHost = true;
  scores.top(records::BoardSort::EliteKills, 3, [](const Rows&) {});
  EXPECT_EQ(platform.http.sent[1].url,
            std::string(GlobalLeaderboard::serviceBase()) + "/api/scores?sort=eliteKills&limit=3");
}

// Status and body must both pass: a 404 with a well-formed list gives nothing, while a 204 with
// one is accepted. The text must be a single record whose one member is the list, so an extra
// member, a NUL with text after it or a second record is refused.
TEST_F(GlobalLeaderboardTest, EveryFailureOfTheTopListIsNoResult) {
  struct Case {
    platform::HttpResponse response;
    bool result;
  };
  const Case cases[] = {
      {reply(404, R"({"scores":[]})"), false},
      {reply(500, "oops"), false},
      {reply(0, ""), false},          // unreachable
      {reply(0, "", true), false},    // the 4 s time-out
      {reply(200, "<html>"), false},  // not JSON
      {reply(200, R"({"rows":[]})"), false},
      {reply(200, R"({"scores":{"a":1}})"), false},  // not a list
      {reply(200, R"({"scores":null})"), false},
      {reply(200, R"([1,2])"), false},
      {reply(200, R"({"scores":[]})"), true},
      {reply(204, R"({"scores":[]})"), true},
      // only one JSON record with the list, and nothing else
      {reply(200, R"({"scores":[],"more":1})"), false},
      {reply(200, std::string(R"({"scores":[]})") + '\0' + "xyz"), false},
      {reply(200, R"({"scores":[]} {"scores":[]})"), false},
  };
  for (const auto& c : cases) {
    // Separates a callback that ran with nothing from one that never ran, since got is empty in
    // both cases.
    bool called = false;
    Rows got;
    scores.top([&](const Rows& a) {
      called = true;
      got = a;
    });
    platform.http.answer(c.response);
    EXPECT_TRUE(called) << c.response.status << c.response.body;
    EXPECT_EQ(got.has_value(), c.result) << c.response.status << c.response.body;
  }
}

// Fixes the member order and the escaping of the body: quotes get a backslash, while angle
// brackets and accented letters pass unchanged.
TEST_F(GlobalLeaderboardTest, SubmitSendsTheExactBodyWithoutDate) {
  records::RunEntry e;
  e.name = "Zoé \"<x>\"";
  e.floor = 6;
  e.kills = 81;
  e.eliteKills = 2;
  e.bossKills = 2;
  e.time = 403;
  e.date = 12345;  // never sent
  Place got;
  scores.submit(e, [&](Place a) { got = a; });
  ASSERT_EQ(platform.http.sent.size(), 1u);
  const auto& req = platform.http.sent[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.url, "/api/scores");
  // The run's own key, made for it alone.
  EXPECT_EQ(req.headers, (std::vector<std::pair<std::string, std::string>>{
                             {"Content-Type", "application/json"}, {"Idempotency-Key", std::string(31, '0') + "1"}}));
  EXPECT_EQ(req.body,
            R"({"name":"Zoé \"<x>\"","floor":6,"kills":81,"eliteKills":2,"bossKills":2,"time":403,"dev":false})");
  EXPECT_EQ(req.timeoutMs, 4000);
  platform.http.answer(reply(201, R"({"rank":3,"total":40})"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->rank, 3);
  EXPECT_EQ(got->total, 40);
}

// Two identical records still get different keys, so a key cannot be derived from the run's
// contents alone.
TEST_F(GlobalLeaderboardTest, EachSubmissionCarriesAKeyOfItsOwn) {
  scores.submit({}, [](Place) {});
  scores.submit({}, [](Place) {});
  ASSERT_EQ(platform.http.sent.size(), 2u);
  auto keyOf = [](const platform::HttpRequest& r) {
    for (const auto& [k, v] : r.headers)
      if (k == "Idempotency-Key") return v;
    // A missing header gives an empty text, which fails the length check of 32.
    return std::string();
  };
  EXPECT_EQ(keyOf(platform.http.sent[0]).size(), 32u);
  EXPECT_NE(keyOf(platform.http.sent[0]), keyOf(platform.http.sent[1]));
}

TEST_F(GlobalLeaderboardTest, SubmitGivesAWholeRankAndTotalOrNothing) {
  const std::pair<platform::HttpResponse, bool> cases[] = {
      {reply(400, R"({"error":"bad"})"), false},
      {reply(500, R"({"rank":1,"total":1})"), false},
      {reply(0, "", true), false},
      {reply(200, "rank=1"), false},
      {reply(200, "[]"), false},
      {reply(200, R"({"total":4})"), false},
      {reply(200, R"({"rank":4})"), false},
      {reply(200, R"({"rank":0,"total":90})"), false},
      {reply(200, R"({"rank":"4","total":90})"), false},
      {reply(200, R"({"rank":2.5,"total":9})"), false},
      {reply(200, R"({"rank":1e400,"total":9})"), false},
      {reply(200, R"({"rank":4,"total":3000000000})"), false},
      {reply(200, R"({"rank":4,"total":90})"), true},
      // only one JSON record with the two members, and nothing else
      {reply(201, R"({"rank":1,"total":1,"extra":[]})"), false},
      {reply(201, std::string(R"({"rank":1,"total":1})") + '\0' + "xyz"), false},
      {reply(201, R"({"rank":1,"total":1}x)"), false},
      {reply(201, R"({"rank":1,"total":1})"), true},
  };
  for (const auto& [response, result] : cases) {
    bool called = false;
    Place got;
    // The callback holds references to this pass's locals, so the answer has to come before the
    // pass ends.
    scores.submit({}, [&](Place a) {
      called = true;
      got = a;
    });
    platform.http.answer(response);
    EXPECT_TRUE(called);
    EXPECT_EQ(got.has_value(), result) << response.body;
  }
}

}  // namespace
