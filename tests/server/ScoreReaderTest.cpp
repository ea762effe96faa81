// The service's HTTP reader: slow clients hold no request thread, bodies past the limit and
// framing another reader could take otherwise are refused, a sound client on a poor link is
// served.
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

// A body past the size limit is refused for its size before anything else, though it holds a
// run the service would take, whichever way its length is given; nothing of it is stored. One
// at the limit is taken. A client that writes its whole large body before it reads reads the
// refusal, not a reset.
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
      {"ten megabytes written whole before reading", withLength(padded(std::size_t{10} * 1024 * 1024)), 413},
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

// The absolute form of a target names the origin before the path, as a client speaking to a proxy
// writes it: taken as that path, whatever the scheme's case.
TEST_P(SqliteServiceTest, AnAbsoluteTargetIsTakenAsItsPath) {
  const std::string body = entryBody("Absolute", 3, 4);
  const std::string origin = "http://127.0.0.1:" + std::to_string(scoreService.port());
  const std::string posted =
      exchange(scoreService.port(), "POST " + origin + "/api/scores HTTP/1.1\r\n" + JSON_HEAD +
                                        "Connection: close\r\nContent-Length: " + std::to_string(body.size()) +
                                        "\r\n\r\n" + body);
  EXPECT_EQ(posted.substr(0, 12), "HTTP/1.1 201") << posted;
  const std::string top = exchange(scoreService.port(),
                                   "GET HTTP://127.0.0.1/api/scores?sort=kills&limit=1 HTTP/1.1\r\n"
                                   "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(top.substr(0, 12), "HTTP/1.1 200") << top;
  EXPECT_NE(top.find("\"Absolute\""), std::string::npos) << top;
  EXPECT_EQ(testStore->count(), 1);
}

// Requests another reader (a front server before the service) could split otherwise, each with a
// run hidden inside or after it: refused with 400, the connection closed, the hidden run never
// stored. A body on a method that takes none is read and dropped instead, and never run.
// On one store: the reader is the same over either store.
TEST_P(SqliteServiceTest, AmbiguousOrInvalidFramingIsRefusedAndNothingHiddenIsRun) {
  const std::string hidden = servertest::hiddenPost(entryBody("Hidden", 9, 9));
  const std::vector<servertest::FramingCase> refused = servertest::ambiguousFraming(hidden);
  for (const auto& c : refused) {
    bool closed = false;
    std::string answer = exchangeOnce(scoreService.port(), c.request, closed);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << c.what << ": " << answer;
    EXPECT_TRUE(closed) << c.what << ": the connection was kept open";
    EXPECT_EQ(answersIn(answer), 1u) << c.what << ": " << answer;
  }
  for (const auto& c : servertest::bodiesOnMethods(hidden, "127.0.0.1")) {
    bool closed = false;
    std::string answer = exchangeOnce(scoreService.port(), c.request, closed);
    EXPECT_EQ(answersIn(answer), 1u) << c.what << ": " << answer;
    EXPECT_EQ(answer.find("201"), std::string::npos) << c.what << ": " << answer;
  }
  EXPECT_EQ(testStore->count(), 0) << "a hidden run was stored";
  EXPECT_EQ(post(entryBody("After", 1, 0)).status, 201);
}

// Clients slow in each way a body can be (in chunks, behind a large length, behind a 100
// Continue never sent on) hold no request thread: ordinary submissions beside hundreds of them
// are answered at once, and a length past the limit is refused at once.
// On one store: the reader is the same over either store.
TEST_P(SqliteServiceTest, SlowBodiesNeverHoldUpOrdinaryRequests) {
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
// On one store: the reader is the same over either store.
TEST_P(SqliteServiceTest, ASubmissionArrivingOverSecondsIsServed) {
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

}  // namespace

}  // namespace servertest
