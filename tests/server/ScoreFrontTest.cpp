// The deployment of several machines, run for real on loopback: Debian's nginx as the HTTPS
// front with the configuration in deploy/, a certificate made here, and two service processes
// behind it on a throwaway PostgreSQL cluster.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Framing.hpp"
#include "support/Front.hpp"
#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string entryBody(const std::string& name, int floor, int kills) {
  return Json{{"name", name},   {"floor", floor}, {"kills", kills}, {"eliteKills", 0},
              {"bossKills", 0}, {"time", 600},    {"dev", false}}
      .dump();
}

TEST(ScoreFrontTest, TheHttpsFrontCarriesThePageAndRefusesAmbiguousFraming) {
  if (servertest::PgCluster::binDir().empty()) GTEST_SKIP() << "PostgreSQL server package not installed";
  if (!fs::exists(servertest::NGINX) || !fs::exists("/usr/bin/openssl"))
    GTEST_SKIP() << "nginx or openssl not installed";
  const fs::path work = fs::path(KL_SERVER_TEST_WORK) / ("front-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  servertest::PgCluster cluster;
  std::string error;
  ASSERT_TRUE(cluster.start(work.string(), error)) << error;
  auto store = servertest::makePostgresStore(cluster);
  servertest::ServiceProcess services[2];
  std::vector<int> ports;
  for (auto& s : services) {
    std::vector<std::string> args{"--port", "0", "--trusted-proxy", "127.0.0.1", "--rate-burst", "1000"};
    for (const std::string& a : store->serviceArgs()) args.push_back(a);
    ASSERT_TRUE(s.start(KL_SCORES_BIN, args, error)) << error;
    ports.push_back(s.port());
  }
  servertest::Front front;
  ASSERT_TRUE(front.start(work / "nginx", ports, error)) << error;

  // The page inside the desktop host: its submission with its key, then the top list.
  const std::string body = entryBody("Front", 4, 12);
  const std::string submission =
      "POST /api/scores HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
      "Origin: kestralume://kestralume.localhost\r\n"
      "Idempotency-Key: 00112233445566778899aabbccddeeff\r\nConnection: close\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  std::string first = front.send(submission);
  EXPECT_EQ(servertest::statusOf(first), 201) << first;
  EXPECT_EQ(servertest::bodyOf(first), R"({"rank":1,"total":1})");
  EXPECT_NE(first.find("Access-Control-Allow-Origin: kestralume://kestralume.localhost"), std::string::npos) << first;
  // Sent again (the answer lost on the way), it may reach the other process: the same answer.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(servertest::bodyOf(front.send(submission)), R"({"rank":1,"total":1})");
  std::string top =
      front.send("GET /api/scores?sort=floor&limit=8 HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(servertest::statusOf(top), 200) << top;
  Json rows = Json::parse(servertest::bodyOf(top), nullptr, false);
  ASSERT_TRUE(rows.is_object()) << top;
  ASSERT_EQ(rows["scores"].size(), 1u);
  EXPECT_EQ(rows["scores"][0]["name"], "Front");

  // Whichever of the two readers refuses it, nothing hidden is run.
  const std::string hidden = servertest::hiddenPost(entryBody("Hidden", 9, 9));
  for (const auto& c : servertest::ambiguousFraming(hidden)) {
    std::string answer = front.send(c.request);
    int status = servertest::statusOf(answer);
    EXPECT_TRUE(status == 0 || status >= 400) << c.what << ": " << answer;
  }
  for (const auto& c : servertest::bodiesOnMethods(hidden, "localhost")) {
    std::string answer = front.send(c.request);
    EXPECT_EQ(answer.find("201 Created"), std::string::npos) << c.what << ": " << answer;
  }
  EXPECT_EQ(store->count(), 1) << "a hidden run was stored";
  front.stop();
  for (auto& s : services) s.stop();
  cluster.stop();
  fs::remove_all(work);
}

}  // namespace
