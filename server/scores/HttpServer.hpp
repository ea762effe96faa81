#pragma once
// The HTTP side of both server programs, set up to hold a crowd of clients: a fixed set of
// request threads behind a bounded queue, connections kept alive only briefly and a listen queue
// deep enough that a burst of connections waits in the kernel instead of being dropped.
#include <string>

namespace httplib {
class Server;
}

namespace scores {

struct HttpSettings {
  int threads = 64;             // each serves one connection at a time
  int queued = 1024;            // accepted connections waiting for a thread
  int keepAliveSeconds = 2;     // an idle connection gives its thread back after this
  int keepAliveRequests = 100;  // and after this many requests
};

// Gives `server` its request threads and connection limits.
void prepare(httplib::Server& server, const HttpSettings& settings);

// Binds `server` to host:port (0: any free port) with a deep listen queue; the bound port, or
// -1 when it cannot listen there.
int bind(httplib::Server& server, const std::string& host, int port);

}  // namespace scores
