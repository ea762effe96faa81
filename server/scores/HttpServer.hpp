#pragma once
// The HTTP side of both server programs, set up to hold a crowd of clients, slow ones among
// them. One thread waits on every open connection at once (epoll) until a whole request has come
// in, headers and a small body; only then does a request thread take it, so a client that opens
// a connection and sends nothing, or trickles its headers, holds a descriptor but never a
// thread, and is closed when it sends nothing within `openedMilliseconds` or its request is not
// in within `requestMilliseconds` of its first byte. Past `connections` open at once, new ones
// wait in the kernel's listen queue, which is deep enough that a burst waits there instead of
// being dropped.
#include <memory>
#include <string>

#include <httplib.h>

namespace scores {

struct HttpSettings {
  int threads = 256;               // request threads, each serving one whole request at a time
  int connections = 4096;          // open connections at once (capped by the descriptor limit)
  int requestMilliseconds = 1000;  // from a request's first byte until the request is in
  int openedMilliseconds = 1000;   // a new connection that has sent nothing yet is closed after this
  int keepAliveSeconds = 2;        // an idle connection is closed after this
  int keepAliveRequests = 100;     // and after this many requests
  int writeSeconds = 5;            // an answer's bytes must leave within this
};

// The page server's: a browser opens connections ahead of its requests and keeps an unused one
// for up to 10 s, and one the server closes just as the browser sends on it fails that request
// with a reset. So the page server waits longer than the browser before it closes a silent or
// idle connection; neither holds a request thread meanwhile. On loopback only.
HttpSettings pageServerSettings(HttpSettings settings);

// Checks a port given on the command line: 1 to 65535, or 0 when `anyAllowed` (any free port).
// Sets `error` to the message for the user otherwise.
bool parsePort(const std::string& text, bool anyAllowed, int& port, std::string& error);

class HttpServer : public httplib::Server {
 public:
  explicit HttpServer(const HttpSettings& settings = {});
  ~HttpServer() override;

  // Binds to host:port (0: any free port) with a deep listen queue; the bound port, or -1 when
  // it cannot listen there.
  int bindTo(const std::string& host, int port);

  struct Connection;
  class Gate;

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Serves the request whose bytes are in `c`; true when the connection stays open for another.
  bool serve(Connection& c);

  HttpSettings settings_;
  Gate* gate_ = nullptr;  // the running listen's, owned by the library as its task queue
};

}  // namespace scores
