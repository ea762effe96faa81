#include "ServiceProcess.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace servertest {

namespace {

std::vector<char*> argvOf(const std::vector<std::string>& args) {
  std::vector<char*> out;
  out.reserve(args.size() + 1);
  for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// In a forked child: become `user` (when given and we are root), then run the program.
[[noreturn]] void execAs(const std::string& user, const std::vector<std::string>& args) {
  if (!user.empty() && geteuid() == 0) {
    passwd* pw = getpwnam(user.c_str());
    if (!pw || initgroups(pw->pw_name, pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
      _exit(126);
  }
  // A test that dies leaves no server behind.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  auto argv = argvOf(args);
  execv(argv[0], argv.data());
  _exit(127);
}

pid_t forkWithLog(const std::string& user, const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    execAs(user, args);
  }
  return pid;
}

}  // namespace

int runAs(const std::string& user, const std::vector<std::string>& argv, const std::string& log) {
  pid_t pid = forkWithLog(user, argv, log);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t spawnAs(const std::string& user, const std::vector<std::string>& argv, const std::string& log) {
  return forkWithLog(user, argv, log);
}

bool ServiceProcess::start(const std::string& program, const std::vector<std::string>& args, std::string& error) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error = "pipe failed";
    return false;
  }
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 1);
    close(pipeFds[1]);
    execAs("", all);
  }
  close(pipeFds[1]);
  out_ = pipeFds[0];
  if (pid_ < 0) {
    error = "fork failed";
    return false;
  }
  std::string seen;
  static const std::regex ADDRESS(R"(http://[0-9.]+:([0-9]+))");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[512];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
      std::smatch m;
      if (std::regex_search(seen, m, ADDRESS)) {
        port_ = std::atoi(m[1].str().c_str());
        return true;
      }
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = program + " exited before listening";
      return false;
    }
  }
  error = program + " printed no address: " + seen;
  stop();
  return false;
}

void ServiceProcess::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (out_ >= 0) close(out_);
  out_ = -1;
}

}  // namespace servertest
