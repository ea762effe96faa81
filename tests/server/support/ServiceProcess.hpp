#pragma once
// A server program started for a test: it listens on a free loopback port, read from the
// address line it prints, and is stopped (SIGTERM) when the object goes.
#include <string>
#include <vector>

#include <sys/types.h>

namespace servertest {

class ServiceProcess {
 public:
  ServiceProcess() = default;
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;
  ~ServiceProcess() { stop(); }

  // Runs `program` with `args` (which should ask for port 0); false with `error` set when it
  // exits or prints no address within 15 s.
  bool start(const std::string& program, const std::vector<std::string>& args, std::string& error);
  void stop();
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
};

// Runs a program to its end as the given user (none: the current one), its output into `log`;
// the exit status, or -1 when it could not be run.
int runAs(const std::string& user, const std::vector<std::string>& argv, const std::string& log);

// Starts a program in the background as the given user; its output goes into `log`.
pid_t spawnAs(const std::string& user, const std::vector<std::string>& argv, const std::string& log);

}  // namespace servertest
