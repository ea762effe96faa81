#pragma once
// HTTP requests with JSON bodies. The callback always comes, later, on the page's thread:
// on a network failure or the time-out, with ok false and status 0.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutMs = 0;  // 0: none
};

struct HttpResponse {
  bool ok = false;  // a 2xx status
  int status = 0;
  std::string body;
  bool timedOut = false;
};

class Http {
 public:
  virtual ~Http() = default;
  virtual void request(HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
  // 128 bits from the platform's strong random source as 32 hexadecimal digits, to tell one
  // request from a repeat of it; empty where the platform has no such source.
  virtual std::string randomKey() { return {}; }
};

}  // namespace platform
