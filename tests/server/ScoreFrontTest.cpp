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

// Two service processes on a throwaway cluster behind the front, ended whatever a test does.
class ScoreFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (servertest::PgCluster::binDir().empty()) GTEST_SKIP() << "PostgreSQL server package not installed";
    if (!fs::exists(servertest::NGINX) || !fs::exists("/usr/bin/openssl"))
      GTEST_SKIP() << "nginx or openssl not installed";
    work = fs::path(KL_SERVER_TEST_WORK) / ("front-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    std::string error;
    ASSERT_TRUE(cluster.start(work.string(), error)) << error;
    store = servertest::makePostgresStore(cluster);
  }
  void TearDown() override {
    front.stop();
    for (auto& s : services) s.stop();
    cluster.stop();
    std::error_code ignored;
    if (!work.empty()) fs::remove_all(work, ignored);
  }

  // The processes with `more` of their flags, and the front before them with `changes`.
  bool startAll(const std::vector<std::string>& more,
                const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    std::vector<int> ports;
    std::string error;
    for (auto& s : services) {
      std::vector<std::string> args{"--port", "0", "--trusted-proxy", "127.0.0.1"};
      args.insert(args.end(), more.begin(), more.end());
      for (const std::string& a : store->serviceArgs()) args.push_back(a);
      if (!s.start(KL_SCORES_BIN, args, error)) {
        ADD_FAILURE() << error;
        return false;
      }
      ports.push_back(s.port());
    }
    if (!front.start(work / "nginx", ports, error, changes)) {
      ADD_FAILURE() << error;
      return false;
    }
    return true;
  }

  fs::path work;
  servertest::PgCluster cluster;
  std::unique_ptr<servertest::TestStore> store;
  servertest::ServiceProcess services[2];
  servertest::Front front;
};

std::string submission(const std::string& body, const std::string& key = "") {
  return "POST /api/scores HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
         "Origin: kestralume://kestralume.localhost\r\n" +
         (key.empty() ? std::string() : "Idempotency-Key: " + key + "\r\n") +
         "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(ScoreFrontTest, TheHttpsFrontCarriesThePageAndRefusesAmbiguousFraming) {
  // Every framing case reaches the readers, past the front's limit per address.
  ASSERT_TRUE(startAll({"--rate-burst", "1000"}, {{"burst=9", "burst=1000"}}));

  // The page inside the desktop host: its submission with its key, then the top list.
  const std::string keyed = submission(entryBody("Front", 4, 12), "00112233445566778899aabbccddeeff");
  std::string first = front.send(keyed);
  EXPECT_EQ(servertest::statusOf(first), 201) << first;
  EXPECT_EQ(servertest::bodyOf(first), R"({"rank":1,"total":1})");
  EXPECT_NE(first.find("Access-Control-Allow-Origin: kestralume://kestralume.localhost"), std::string::npos) << first;
  // Sent again (the answer lost on the way), it may reach the other process: the same answer.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(servertest::bodyOf(front.send(keyed)), R"({"rank":1,"total":1})");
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
}

// The suite a TLS handshake of `version` offering only `ciphers` (TLS 1.2) agrees on; empty
// when the front refuses it.
std::string agreedSuite(int port, int version, const std::string& ciphers = "") {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_min_proto_version(ctx, version);
  SSL_CTX_set_max_proto_version(ctx, version);
  // The client offers what it is told to, however weak.
  if (!ciphers.empty()) SSL_CTX_set_cipher_list(ctx, ("@SECLEVEL=0:" + ciphers).c_str());
  std::string suite;
  int fd = servertest::rawConnection(port);
  SSL* ssl = SSL_new(ctx);
  if (fd >= 0 && ssl && SSL_set_fd(ssl, fd) == 1 && SSL_set_tlsext_host_name(ssl, "localhost") == 1 &&
      SSL_connect(ssl) == 1)
    suite = SSL_get_cipher_name(ssl);
  ERR_clear_error();
  if (ssl) SSL_free(ssl);
  if (fd >= 0) ::close(fd);
  SSL_CTX_free(ctx);
  return suite;
}

// The intermediate profile of the usual server-side TLS guidelines: a TLS 1.2 client offering
// only CBC suites, or only key exchange without forward secrecy, is refused; one offering a weaker
// suite first gets the server's choice; TLS 1.3 is taken; every answer carries HSTS.
TEST_F(ScoreFrontTest, TheFrontSpeaksTheIntermediateTlsProfile) {
  ASSERT_TRUE(startAll({}));
  const int port = front.port();
  EXPECT_EQ(agreedSuite(port, TLS1_2_VERSION,
                        "ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-SHA:ECDHE-RSA-AES128-SHA256:"
                        "ECDHE-RSA-AES256-SHA384:AES128-SHA:AES256-SHA256"),
            "")
      << "CBC suites only";
  EXPECT_EQ(agreedSuite(port, TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-GCM-SHA384:AES128-SHA"), "")
      << "static RSA key exchange only";
  EXPECT_EQ(
      agreedSuite(port, TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256"),
      "ECDHE-RSA-AES128-GCM-SHA256")
      << "the server's order";
  EXPECT_FALSE(agreedSuite(port, TLS1_3_VERSION).empty());
  for (const std::string& request :
       {std::string("GET /api/scores HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"),
        std::string("GET /elsewhere HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")}) {
    const std::string answer = front.send(request);
    EXPECT_NE(answer.find("\r\nStrict-Transport-Security: max-age=63072000\r\n"), std::string::npos) << answer;
  }
}

// One address through the front reaches both processes, each with its own limit: the front
// holds it to one process's allowance (a burst of 10, then 6 a minute) across both, the rest
// refused with 429 in the service's words. An HTTP/1.0 request without Host is served too.
TEST_F(ScoreFrontTest, OneAddressIsHeldToOneAllowanceAcrossTheProcesses) {
  ASSERT_TRUE(startAll({}));
  const auto started = std::chrono::steady_clock::now();
  const std::string old = entryBody("Old", 1, 1);
  const std::string answer = front.send(
      "POST /api/scores HTTP/1.0\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(old.size()) + "\r\n\r\n" + old);
  EXPECT_EQ(servertest::statusOf(answer), 201) << answer;
  int stored = 1, limited = 0;
  for (int i = 0; i < 29; ++i) {
    const std::string a = front.send(submission(entryBody("Flood" + std::to_string(i), 2, i)));
    const int status = servertest::statusOf(a);
    if (status == 201) ++stored;
    else if (status == 429 && Json::parse(servertest::bodyOf(a), nullptr, false) ==
                                  Json({{"error", "too many submissions; try again later"}}))
      ++limited;
    else ADD_FAILURE() << a;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  EXPECT_GE(stored, 10);
  EXPECT_LE(stored, 10 + 1 + static_cast<int>(seconds.count()) / 10) << "over " << seconds.count() << " s";
  EXPECT_EQ(stored + limited, 30);
  EXPECT_EQ(store->count(), stored);
  // Reading the board is not a submission.
  EXPECT_EQ(
      servertest::statusOf(front.send("GET /api/scores HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")),
      200);
}

}  // namespace
