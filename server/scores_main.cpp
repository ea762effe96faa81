// The score service alone, for running several processes against one PostgreSQL database
// behind a front server that terminates HTTPS.
//   kestralume-scores [--host 127.0.0.1] [--port 8081] [score service settings, see
//                     scores/ScoreOptions.hpp]
// Port 0 picks a free port.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scores/HttpServer.hpp"
#include "scores/ScoreOptions.hpp"

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 8081;
  scores::ScoreOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1], error;
    if (options.take(flag, value, error)) {
      if (error.empty()) continue;
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    if (flag == "--host") {
      host = value;
    } else if (flag == "--port") {
      if (!scores::parsePort(value, true, port, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: %s [--host H] [--port N] [--store sqlite|postgres] [--scores-db PATH] "
                 "[--postgres CONNINFO] [--workers N] [--threads N] [--rate-burst N] [--rate-per-minute N] "
                 "[--trusted-proxy ADDR] [--store-wait-ms N] [--connect-timeout S] [--statement-timeout-ms N]\n",
                 argv[0]);
    return 2;
  }
  std::string error;
  if (!options.valid(error) || !options.enabled()) {
    std::fprintf(stderr, "%s\n", error.empty() ? "the score service needs a store" : error.c_str());
    return 2;
  }

  std::shared_ptr<scores::StorePool> pool;
  try {
    pool = options.makePool();
    // Opens the store now; a database that does not answer fails the start within its time.
    pool->with(scores::Clock::now() + options.startBudget(), [](scores::ScoreStore& store) { return store.count(); });
    pool->fill(options.startBudget());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "score service: %s\n", e.what());
    return 1;
  }

  scores::HttpServer server(options.http());
  scores::ScoreService(pool, options.service()).mount(server);

  int bound = server.bindTo(host, port);
  if (bound < 0) {
    std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("KESTRALUME scores are served at http://%s:%d%s\n", host.c_str(), bound, scores::SCORES_PATH);
  std::printf("scores: %s\n", options.describe().c_str());
  std::fflush(stdout);
  server.run();
  return 0;
}
