/*
 * Runs nginx as a child process behind a freshly made self-signed certificate and talks to it over
 * TLS. start makes the certificate, fills in the configuration template, launches nginx and waits
 * until its port accepts connections; it must succeed before send is useful, because send relies
 * on the port and certificate path stored there. statusOf and bodyOf pick apart the raw answer
 * that overTls returns. stop, also run by the destructor, ends the child recorded in pid_.
 */
#include "Front.hpp"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Framing.hpp"
#include "ServiceProcess.hpp"

namespace servertest {

namespace fs = std::filesystem;

namespace {

// The zeroed address asks for port 0, so the kernel picks an unused one and getsockname reads it
// back. The socket is closed before returning so that nginx can bind the number; -1 means that no
// port was obtained.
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

std::string replaced(std::string text, const std::string& name, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains the name is not expanded
  // again: "a" replaced by "aa" ends as "aa".
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

}  // namespace

std::string overTls(int port, const std::string& certificate, const std::string& request, int ms, bool* closed) {
  if (closed) *closed = false;
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_load_verify_locations(ctx, certificate.c_str(), nullptr);
  // The handshake fails unless the server's certificate verifies against the given file; a
  // self-signed certificate serves as its own authority.
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  std::string answer;
  int fd = rawConnection(port);
  SSL* ssl = SSL_new(ctx);
  // The order matters: the socket and server name must be set before the handshake, and the
  // handshake comes before the write. Any failure skips the reading and returns an empty answer.
  if (fd >= 0 && ssl && SSL_set_fd(ssl, fd) == 1 && SSL_set_tlsext_host_name(ssl, "localhost") == 1 &&
      SSL_connect(ssl) == 1 && SSL_write(ssl, request.data(), static_cast<int>(request.size())) > 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      pollfd p{fd, POLLIN, 0};
      // Bytes already decrypted inside the library are invisible to poll, so the socket is waited
      // on only when none are pending. A 16384-byte record read through this 4096-byte buffer
      // leaves 12288 pending after the first read.
      if (SSL_pending(ssl) == 0 && (left <= 0 || ::poll(&p, 1, left) != 1)) break;
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      answer.append(buf, static_cast<std::size_t>(n));
    }
  }
  if (ssl) SSL_free(ssl);
  // SSL_free does not close a descriptor given through SSL_set_fd, so it is closed here.
  if (fd >= 0) ::close(fd);
  SSL_CTX_free(ctx);
  return answer;
}

int statusOf(const std::string& answer) {
  // The prefix is 9 characters and the code 3, hence the minimum of 12: "HTTP/1.1 404 Not Found"
  // gives 404.
  return answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12 ? std::atoi(answer.substr(9, 3).c_str()) : 0;
}

std::string bodyOf(const std::string& answer) {
  std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

bool Front::start(const fs::path& work, const std::vector<int>& upstreams, std::string& error,
                  const std::vector<std::pair<std::string, std::string>>& changes) {
  work_ = work;
  fs::create_directories(work / "logs");
  cert_ = (work / "cert.pem").string();
  const std::string key = (work / "key.pem").string();
  if (runAs("",
            {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert_,
             "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"},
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
  // Runs after the placeholders are filled, so a change can also match generated text such as the
  // listen address, and each change sees the result of the one before.
  for (const auto& [from, to] : changes) site = replaced(site, from, to);
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // nginx reads it.
  std::ofstream(work / "kestralume-scores.conf") << site;
  const std::string w = work.string();
  // "daemon off" keeps the nginx master as the direct child, so pid_ is the process that stop
  // signals and waits for.
  std::ofstream(work / "nginx.conf")
      << "daemon off;\nworker_processes 1;\npid " << w << "/nginx.pid;\nerror_log " << w
      << "/logs/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n"
      << "  client_body_temp_path " << w << "/body;\n  proxy_temp_path " << w << "/proxy;\n  include " << w
      << "/kestralume-scores.conf;\n}\n";
  pid_ = spawnAs("", {NGINX, "-p", w, "-c", w + "/nginx.conf"}, (work / "logs/nginx.log").string());
  // Up to 100 tries with 50 ms pauses, about 5 seconds. On failure pid_ stays set, so stop still
  // ends and reaps the child.
  for (int i = 0; i < 100; ++i) {
    int fd = rawConnection(port_);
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
void Front::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}
}  // namespace servertest
