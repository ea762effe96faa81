/*
 * Gives the tests their tools for reaching the service: HTTP results become plain answers,
 * submissions are built as JSON, and raw sockets carry bytes exactly as a test wrote them. The
 * PostgreSQL cluster is shared state, started by the first caller and handed to later ones. The
 * last lines run the general suite over both stores and the other two over one each.
 */
#include "ScoreServiceFixture.hpp"

#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

Answer toAnswer(const httplib::Result& r) {
  // No result at all gives status 0, which no real answer has.
  if (!r) return {};
  return {r->status, r->body, r->headers};
}

std::string entryBody(const std::string& name, std::int64_t floor, std::int64_t kills, std::int64_t eliteKills,
                      std::int64_t bossKills, std::int64_t time) {
  Json j{{"name", name},           {"floor", floor}, {"kills", kills}, {"eliteKills", eliteKills},
         {"bossKills", bossKills}, {"time", time},   {"dev", false}};
  return j.dump();
}

Cluster& sharedCluster() {
  static Cluster c;
  if (!c.tried) {
    // Set before the start, so a failed start is not tried again: later callers find a null
    // cluster and the kept error.
    c.tried = true;
    c.cluster = std::make_unique<PgCluster>();
    if (!c.cluster->start(KL_SERVER_TEST_WORK, c.error)) c.cluster.reset();
  }
  return c;
}

std::pair<int, int> BoardModel::add(int floor, int kills) {
  int ahead = 0;
  // An equal run counts as ahead: with (5,2) and (3,10) stored, adding (3,10) gives rank 3 of 3.
  for (auto [f, k] : rows) ahead += (f > floor || (f == floor && k >= kills)) ? 1 : 0;
  rows.emplace_back(floor, kills);
  return {ahead + 1, static_cast<int>(rows.size())};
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

int slowConnection(int port, const std::string& head) {
  int fd = servertest::rawConnection(port);
  if (fd >= 0 && ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreServiceTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Stores, SqliteServiceTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Stores, PostgresServiceTest, ::testing::Values("postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace servertest
