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
#include "support/PgCluster.hpp"
#include "support/ServiceProcess.hpp"
#include "support/Stores.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const char* const NGINX = "/usr/sbin/nginx";

int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// One request over TLS, the front's certificate checked against the one made here; what came
// back before the front closed the connection or `ms` passed.
std::string overTls(int port, const std::string& certificate, const std::string& request, int ms = 3000) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_load_verify_locations(ctx, certificate.c_str(), nullptr);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  std::string answer;
  int fd = servertest::rawConnection(port);
  SSL* ssl = SSL_new(ctx);
  if (fd >= 0 && ssl && SSL_set_fd(ssl, fd) == 1 && SSL_set_tlsext_host_name(ssl, "localhost") == 1 &&
      SSL_connect(ssl) == 1 && SSL_write(ssl, request.data(), static_cast<int>(request.size())) > 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      pollfd p{fd, POLLIN, 0};
      if (SSL_pending(ssl) == 0 && (left <= 0 || ::poll(&p, 1, left) != 1)) break;
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      answer.append(buf, static_cast<std::size_t>(n));
    }
  }
  if (ssl) SSL_free(ssl);
  if (fd >= 0) ::close(fd);
  SSL_CTX_free(ctx);
  return answer;
}

int statusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12 ? std::atoi(answer.substr(9, 3).c_str()) : 0;
}

std::string bodyOf(const std::string& answer) {
  std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

std::string entryBody(const std::string& name, int floor, int kills) {
  return Json{{"name", name},   {"floor", floor}, {"kills", kills}, {"eliteKills", 0},
              {"bossKills", 0}, {"time", 600},    {"dev", false}}
      .dump();
}

std::string replaced(std::string text, const std::string& name, const std::string& value) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

class Front {
 public:
  ~Front() { stop(); }
  bool start(const fs::path& work, const std::vector<int>& upstreams, std::string& error) {
    work_ = work;
    fs::create_directories(work / "logs");
    cert_ = (work / "cert.pem").string();
    const std::string key = (work / "key.pem").string();
    if (servertest::runAs("",
                          {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                           cert_, "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"},
                          (work / "openssl.log").string()) != 0) {
      error = "openssl could not make a certificate";
      return false;
    }
    std::ifstream in(KL_DEPLOY_DIR "/kestralume-scores.conf.in");
    std::stringstream text;
    text << in.rdbuf();
    std::string lines;
    for (int p : upstreams) lines += "server 127.0.0.1:" + std::to_string(p) + ";\n  ";
    port_ = freePort();
    std::string site = replaced(text.str(), "@UPSTREAMS@", lines);
    site = replaced(site, "@LISTEN@", "127.0.0.1:" + std::to_string(port_));
    site = replaced(site, "@CERT@", cert_);
    site = replaced(site, "@KEY@", key);
    std::ofstream(work / "kestralume-scores.conf") << site;
    const std::string w = work.string();
    std::ofstream(work / "nginx.conf")
        << "daemon off;\nworker_processes 1;\npid " << w << "/nginx.pid;\nerror_log " << w
        << "/logs/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n"
        << "  client_body_temp_path " << w << "/body;\n  proxy_temp_path " << w << "/proxy;\n  include " << w
        << "/kestralume-scores.conf;\n}\n";
    pid_ = servertest::spawnAs("", {NGINX, "-p", w, "-c", w + "/nginx.conf"}, (work / "logs/nginx.log").string());
    for (int i = 0; i < 100; ++i) {
      int fd = servertest::rawConnection(port_);
      if (fd >= 0) {
        ::close(fd);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream log(work / "logs/error.log");
    std::stringstream said;
    said << log.rdbuf();
    error = "nginx did not start: " + said.str();
    return false;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string send(const std::string& request) const { return overTls(port_, cert_, request); }

 private:
  fs::path work_;
  std::string cert_;
  int port_ = 0;
  pid_t pid_ = -1;
};

TEST(ScoreFrontTest, TheHttpsFrontCarriesThePageAndRefusesAmbiguousFraming) {
  if (servertest::PgCluster::binDir().empty()) GTEST_SKIP() << "PostgreSQL server package not installed";
  if (!fs::exists(NGINX) || !fs::exists("/usr/bin/openssl")) GTEST_SKIP() << "nginx or openssl not installed";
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
  Front front;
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
  EXPECT_EQ(statusOf(first), 201) << first;
  EXPECT_EQ(bodyOf(first), R"({"rank":1,"total":1})");
  EXPECT_NE(first.find("Access-Control-Allow-Origin: kestralume://kestralume.localhost"), std::string::npos) << first;
  // Sent again (the answer lost on the way), it may reach the other process: the same answer.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bodyOf(front.send(submission)), R"({"rank":1,"total":1})");
  std::string top =
      front.send("GET /api/scores?sort=floor&limit=8 HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(statusOf(top), 200) << top;
  Json rows = Json::parse(bodyOf(top), nullptr, false);
  ASSERT_TRUE(rows.is_object()) << top;
  ASSERT_EQ(rows["scores"].size(), 1u);
  EXPECT_EQ(rows["scores"][0]["name"], "Front");

  // Whichever of the two readers refuses it, nothing hidden is run.
  const std::string hidden = servertest::hiddenPost(entryBody("Hidden", 9, 9));
  for (const auto& c : servertest::ambiguousFraming(hidden)) {
    std::string answer = front.send(c.request);
    int status = statusOf(answer);
    EXPECT_TRUE(status == 0 || status >= 400) << c.what << ": " << answer;
  }
  for (const char* method : {"GET", "HEAD", "OPTIONS", "FOO"}) {
    std::string request = std::string(method) + " /api/scores HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                          std::to_string(hidden.size()) + "\r\nConnection: close\r\n\r\n" + hidden;
    std::string answer = front.send(request);
    EXPECT_EQ(answer.find("201 Created"), std::string::npos) << method << ": " << answer;
  }
  EXPECT_EQ(store->count(), 1) << "a hidden run was stored";
  front.stop();
  for (auto& s : services) s.stop();
  cluster.stop();
  fs::remove_all(work);
}

}  // namespace
