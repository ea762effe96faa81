#pragma once
// The HTTP side of both server programs, on Boost.Beast over Boost.Asio: one strict reader of
// the message framing, whose reads wait asynchronously, so that a client that opens a
// connection and sends slowly (or nothing) holds a descriptor and never a thread. A request
// reaches a request thread only when it is whole, its body within `bodyBytes`. A request whose
// framing is ambiguous or invalid is refused with 400 and its connection closed, so that
// nothing sent after it is read as a request. Past `connections` open at once, new ones wait in
// the kernel's listen queue, which is deep enough that a burst waits there instead of being
// dropped.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scores {

struct HttpSettings {
  int threads = 256;               // request threads, each serving one whole request at a time
  int readers = 2;                 // threads that read and write every connection
  int connections = 4096;          // open connections at once (capped by the descriptor limit)
  int requestMilliseconds = 4000;  // from a request's first byte until the whole request is in
  int openedMilliseconds = 4000;   // a new connection that has sent nothing yet is closed after this
  int keepAliveSeconds = 2;        // an idle connection is closed after this
  int keepAliveRequests = 100;     // and after this many requests
  int writeSeconds = 5;            // an answer's bytes must leave within this
  std::size_t bodyBytes = 4096;    // a larger body is refused (413) as soon as its size is known
};

// The page server's: a browser opens connections ahead of its requests and keeps an unused one
// for up to 10 s, and one the server closes just as the browser sends on it fails that request
// with a reset. So the page server waits longer than the browser before it closes a silent or
// idle connection; neither holds a request thread meanwhile. On loopback only.
HttpSettings pageServerSettings(HttpSettings settings);

// Checks a port given on the command line: 1 to 65535, or 0 when `anyAllowed` (any free port).
// Sets `error` to the message for the user otherwise.
bool parsePort(const std::string& text, bool anyAllowed, int& port, std::string& error);

// A whole request as a handler sees it. Header names are kept in lower case.
struct HttpRequest {
  std::string method;
  std::string path;   // the target before any '?', as sent
  std::string query;  // after the '?', as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string peer;  // the connection's address

  // The first value of the header, empty when it is absent.
  std::string header(std::string_view name) const;
  std::size_t headerCount(std::string_view name) const;
  bool hasHeader(std::string_view name) const { return headerCount(name) > 0; }
  // The query parameter's decoded value; none when it is absent.
  std::optional<std::string> param(std::string_view key) const;
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  void set(const std::string& name, const std::string& value);
  bool has(std::string_view name) const;
  std::string get(std::string_view name) const;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

// Decodes %XX escapes (and '+' for a space when `plusIsSpace`); none when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// How the server takes the first request in `bytes` sent by a client: `status` 0 while it is
// taken (whole, or not all in yet), else the refusal's; the body once it is whole. The same
// checks as a connection's, read at once instead of as the bytes come (for the fuzzer).
struct RequestVerdict {
  int status = 0;
  bool whole = false;
  std::size_t used = 0;  // of `bytes`, the request's
  std::string method, body;
};
RequestVerdict readRequest(std::string_view bytes, std::size_t bodyBytes);

class HttpServer {
 public:
  explicit HttpServer(const HttpSettings& settings = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The handler of requests whose path is exactly `path`.
  void route(const std::string& path, HttpHandler handler);
  // The handler of every other path (none: 404).
  void fallback(HttpHandler handler);
  // Runs after every answer is made, the server's own refusals included (with the request as
  // far as it was read); several run in the order given.
  void finish(HttpHandler handler);

  // Binds to host:port (0: any free port) with a deep listen queue; the bound port, or -1 when
  // it cannot listen there.
  int bindTo(const std::string& host, int port);
  // Serves until SIGINT or SIGTERM.
  void run();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace scores
