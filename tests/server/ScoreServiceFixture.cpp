#include "ScoreServiceFixture.hpp"

#include <chrono>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

Answer toAnswer(const httplib::Result& r) {
  if (!r) return {};
  return {r->status, r->body, r->headers};
}

std::string entryBody(const std::string& name, int floor, int kills, int eliteKills, int bossKills, int time) {
  Json j{{"name", name},           {"floor", floor}, {"kills", kills}, {"eliteKills", eliteKills},
         {"bossKills", bossKills}, {"time", time},   {"dev", false}};
  return j.dump();
}

Cluster& sharedCluster() {
  static Cluster c;
  if (!c.tried) {
    c.tried = true;
    c.cluster = std::make_unique<PgCluster>();
    if (!c.cluster->start(KL_SERVER_TEST_WORK, c.error)) c.cluster.reset();
  }
  return c;
}

std::pair<int, int> BoardModel::add(int floor, int kills) {
  int ahead = 0;
  for (auto [f, k] : rows) ahead += (f > floor || (f == floor && k >= kills)) ? 1 : 0;
  rows.emplace_back(floor, kills);
  return {ahead + 1, static_cast<int>(rows.size())};
}

bool closedWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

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

std::string exchangeOnce(int port, const std::string& request, bool& closed, int ms) {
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

int slowConnection(int port, const std::string& head) {
  int fd = servertest::rawConnection(port);
  if (fd >= 0 && ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void freezeCluster(const TestStore& store, bool frozen) {
  for (int pid : store.serverProcesses()) ::kill(pid, frozen ? SIGSTOP : SIGCONT);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServiceTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace servertest
