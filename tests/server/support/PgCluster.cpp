/*
 * Runs a private PostgreSQL server in throwaway directories, reached through a Unix socket. start
 * prepares the data directory and the command line, then launch spawns the server and waits until
 * it accepts connections. halt and resume take the server down and up again over the same data,
 * while stop also deletes the directories. pid_ links these steps: a positive value means a child
 * that still has to be waited for.
 */
#include "PgCluster.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProcessTable.hpp"
#include "ServiceProcess.hpp"

namespace servertest {

namespace fs = std::filesystem;

namespace {

std::string tail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// An empty user means that the server runs as the current one, so nothing changes hands. Only the
// path itself is handed over, not its contents, which suits the newly made directories passed
// here.
bool giveTo(const std::string& user, const fs::path& path, std::string& error) {
  if (user.empty()) return true;
  passwd* pw = getpwnam(user.c_str());
  if (!pw || chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
    error = "cannot hand " + path.string() + " to " + user;
    return false;
  }
  return true;
}

}  // namespace

std::string PgCluster::binDir() {
  std::vector<fs::path> found;
  std::error_code ec;
  // With the error code given, a missing directory yields an empty range instead of an exception,
  // and the function returns an empty string.
  for (const auto& d : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(d.path() / "bin/initdb") && fs::exists(d.path() / "bin/postgres")) found.push_back(d.path() / "bin");
  }
  if (found.empty()) return {};
  // Compares the version directories as numbers, so 9 sorts before 16, where text order would put
  // it last; the highest version ends up at the back.
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  return found.back().string();
}

bool PgCluster::start(const std::string& workDir, std::string& error) {
  std::string bin = binDir();
  if (bin.empty()) {
    error = "the PostgreSQL server package is not installed";
    return false;
  }
  // PostgreSQL refuses to run as root, so both initdb and the server are then run as the postgres
  // user.
  if (geteuid() == 0) {
    if (!getpwnam("postgres")) {
      error = "running as root and there is no postgres user to run the server";
      return false;
    }
    user_ = "postgres";
  }
  // The process id keeps concurrent test runs apart; a directory left behind under a reused id is
  // removed first.
  root_ = (fs::path(workDir) / ("pg-" + std::to_string(getpid()))).string();
  std::error_code ec;
  fs::remove_all(root_, ec);
  fs::create_directories(root_, ec);
  if (ec) {
    error = "cannot make " + root_;
    return false;
  }
  // A socket path must stay short, so the socket lives in a directory of its own under /tmp.
  char socketTemplate[] = "/tmp/kl-pg-XXXXXX";
  // mkdtemp writes the chosen name into the array and makes the directory accessible to its owner
  // only, so it must be handed to the server's user below.
  if (!mkdtemp(socketTemplate)) {
    error = "cannot make a socket directory";
    return false;
  }
  socketDir_ = socketTemplate;
  if (!giveTo(user_, root_, error) || !giveTo(user_, socketDir_, error)) return false;

  std::string data = root_ + "/data", initLog = root_ + "/initdb.log", serverLog = root_ + "/postgres.log";
  int rc = runAs(
      user_, {bin + "/initdb", "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--no-locale", "--no-sync"},
      initLog);
  if (rc != 0) {
    error = "initdb failed (" + std::to_string(rc) + "): " + tail(initLog);
    return false;
  }
  serverLog_ = serverLog;
  // Kept in a member so that resume can start the same command again. With synchronous_commit off,
  // a commit can return before its log is on disk, so an immediate halt may lose the latest ones.
  server_ = {bin + "/postgres",
             "-D",
             data,
             "-k",
             socketDir_,
             "-c",
             "listen_addresses=",
             "-c",
             "synchronous_commit=off",
             "-c",
             "max_connections=200"};
  // KL_PG_SETTINGS: more "name=value" settings of the server, apart by spaces, to look inside a
  // bench's database (shared_preload_libraries=pg_stat_statements, log_lock_waits=on).
  if (const char* more = std::getenv("KL_PG_SETTINGS")) {
    std::istringstream words(more);
    // "a=1 b=2" adds "-c a=1 -c b=2". These come after the built-in settings, so a repeated name
    // overrides the earlier value.
    for (std::string word; words >> word;) server_.insert(server_.end(), {"-c", word});
  }
  return launch(error);
}

bool PgCluster::launch(std::string& error) {
  const std::string& serverLog = serverLog_;
  pid_ = spawnAs(user_, server_, serverLog);
  if (pid_ < 0) {
    error = "cannot start postgres";
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // A server that is still starting up or recovering rejects connections and does not count as
    // ready.
    if (PQping(conninfo().c_str()) == PQPING_OK) return true;
    int status = 0;
    // Notices a server that died early, so its log is reported at once instead of after 30
    // seconds. This wait also reaps the child, hence the cleared pid_; after a timeout pid_ stays
    // set so that stop can end it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "postgres exited: " + tail(serverLog);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error = "postgres did not answer within 30 s: " + tail(serverLog);
  return false;
}

std::vector<pid_t> PgCluster::processes() const {
  if (pid_ <= 0) return {};
  std::vector<pid_t> found{pid_};
  // Server processes such as backends are direct children of the main one, so a single level of
  // the table is enough.
  for (const testsupport::ProcessEntry& p : testsupport::processTable())
    if (p.parent == pid_) found.push_back(p.pid);
  return found;
}

bool PgCluster::halt(Stop mode, std::string& error) {
  if (pid_ <= 0) {
    error = "postgres is not running";
    return false;
  }
  // SIGINT is the fast shutdown, which rolls back open transactions and stops in good order;
  // SIGQUIT quits without a checkpoint, so the next start goes through crash recovery.
  kill(pid_, mode == Stop::Immediate ? SIGQUIT : SIGINT);
  int status = 0;
  bool ended = waitpid(pid_, &status, 0) == pid_;
  pid_ = -1;
  if (!ended) error = "postgres did not end";
  return ended;
}

// Call it after halt: launch overwrites pid_, and a server still running would be lost track of.
bool PgCluster::resume(std::string& error) { return launch(error); }

void PgCluster::stop() {
  if (pid_ > 0) {
    // A test that failed while it held the server stopped (a database that does not answer)
    // leaves it stopped: it could not shut down.
    for (pid_t pid : processes()) kill(pid, SIGCONT);
    kill(pid_, SIGINT);  // fast shutdown
    int status = 0;
    // Waits up to 500 times 20 ms, about 10 seconds. Once waitpid has reaped the child, the kill
    // with signal 0 below fails and the forced end is skipped.
    for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (kill(pid_, 0) == 0) {
      // The list is complete before the first kill; it is built from parent ids, which change once
      // the main process is gone.
      for (pid_t pid : processes()) kill(pid, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  std::error_code ec;
  // Also reached after halt, when only the directories remain. Clearing both names makes a second
  // stop do nothing.
  if (!root_.empty()) fs::remove_all(root_, ec);
  if (!socketDir_.empty()) fs::remove_all(socketDir_, ec);
  root_.clear();
  socketDir_.clear();
}

std::string PgCluster::conninfo() const { return "host=" + socketDir_ + " port=5432 dbname=postgres user=postgres"; }

bool PgCluster::exec(const std::string& sql, std::string& error) const {
  PGconn* conn = PQconnectdb(conninfo().c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  if (ok) {
    PGresult* r = PQexec(conn, sql.c_str());
    // Statements with and without rows both succeed; any rows are discarded.
    ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
  }
  // The message belongs to the connection, so it is copied before PQfinish frees it. This also
  // covers a failed connect, where the connection object still carries the reason.
  if (!ok) error = PQerrorMessage(conn);
  PQfinish(conn);
  return ok;
}

}  // namespace servertest
