#pragma once
// A throwaway PostgreSQL cluster from Debian's server package: made with initdb under a work
// directory, reached only through a Unix socket, run as the `postgres` user when we are root
// (the server refuses to run as root), removed again at the end.
#include <string>
#include <vector>

#include <sys/types.h>

namespace servertest {

class PgCluster {
 public:
  PgCluster() = default;
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;
  ~PgCluster() { stop(); }

  // The directory of initdb and postgres, empty when the server package is not installed.
  static std::string binDir();

  bool start(const std::string& workDir, std::string& error);
  void stop();
  // libpq keywords for the cluster's `postgres` database.
  std::string conninfo() const;
  // Runs one statement of the test's own; false with `error` set on failure.
  bool exec(const std::string& sql, std::string& error) const;
  // The server's main process, the parent of every connection's own process.
  pid_t pid() const { return pid_; }
  // The main process and every process it has started, read from /proc.
  std::vector<pid_t> processes() const;

  // Stops the server as `pg_ctl stop` does in that mode (every connection's process ended; an
  // immediate stop without a checkpoint, as a crash looks) and waits for its end, keeping the
  // data for `resume`, which starts it again where it was and waits until it answers.
  enum class Stop { Immediate, Fast };
  bool halt(Stop mode, std::string& error);
  bool resume(std::string& error);

 private:
  bool launch(std::string& error);

  std::vector<std::string> server_;
  std::string serverLog_;
  std::string root_, socketDir_, user_;
  pid_t pid_ = -1;
};

}  // namespace servertest
