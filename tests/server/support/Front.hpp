#pragma once
// The HTTPS front of deploy/ (Debian's nginx) run on loopback before service processes, with a
// certificate made for it, and a client that speaks to it over TLS.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace servertest {

inline const char* const NGINX = "/usr/sbin/nginx";

// One request over TLS, the front's certificate checked against `certificate`; what came back
// before the front closed the connection (`closed`, when given) or `ms` passed.
std::string overTls(int port, const std::string& certificate, const std::string& request, int ms = 3000,
                    bool* closed = nullptr);

// An answer's status (0 for none) and its body.
int statusOf(const std::string& answer);
std::string bodyOf(const std::string& answer);

class Front {
 public:
  Front() = default;
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;
  ~Front() { stop(); }
  // nginx with the configuration of deploy/ under `work`, spreading over `upstreams` (service
  // ports on loopback), each text of `changes` in it replaced by its own; false with `error` set
  // when it does not start.
  bool start(const std::filesystem::path& work, const std::vector<int>& upstreams, std::string& error,
             const std::vector<std::pair<std::string, std::string>>& changes = {});
  void stop();
  std::string send(const std::string& request, bool* closed = nullptr) const {
    return overTls(port_, cert_, request, 3000, closed);
  }
  int port() const { return port_; }

 private:
  std::filesystem::path work_;
  std::string cert_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace servertest
