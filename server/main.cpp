// Serves the game's page and its score service on a loopback address and prints where.
//   kestralume-server --root build/web/page [--test-root DIR] [--host 127.0.0.1] [--port 8080]
//                     [score service settings, see scores/ScoreOptions.hpp]
// Port 0 picks a free port. The test pages, when given, are served under /__test/.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <httplib.h>

#include "scores/HttpServer.hpp"
#include "scores/ScoreOptions.hpp"

namespace {

scores::HttpServer* runningServer = nullptr;

void stop(int) {
  if (runningServer) runningServer->stop();
}

bool isLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string root, testRoot, host = "127.0.0.1";
  int port = 8080;
  scores::ScoreOptions scoreOptions;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1], error;
    if (scoreOptions.take(flag, value, error)) {
      if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
    } else if (flag == "--root") root = value;
    else if (flag == "--test-root") testRoot = value;
    else if (flag == "--host") host = value;
    else if (flag == "--port") {
      if (!scores::parsePort(value, true, port, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  if (root.empty() || !std::filesystem::is_directory(root)) {
    std::fprintf(stderr, "usage: %s --root PAGE_DIR [--test-root DIR] [--host H] [--port N]\n", argv[0]);
    return 2;
  }
  // A development server: it never listens beyond this machine.
  if (!isLoopback(host)) {
    std::fprintf(stderr, "refusing to listen on %s: loopback addresses only\n", host.c_str());
    return 2;
  }

  std::string scoreError;
  if (!scoreOptions.valid(scoreError)) {
    std::fprintf(stderr, "%s\n", scoreError.c_str());
    return 2;
  }

  scores::HttpServer server(scores::pageServerSettings(scoreOptions.http()));
  if (scoreOptions.enabled()) {
    std::shared_ptr<scores::StorePool> pool;
    try {
      pool = scoreOptions.makePool();
      pool->with([](scores::ScoreStore& store) { return store.count(); });  // opens the store now
      pool->fill();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "score service: %s\n", e.what());
      return 1;
    }
    scores::ScoreService(pool, scoreOptions.batchesAtOnce()).mount(server);
  }
  server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  server.set_file_extension_and_mimetype_mapping("js", "text/javascript");
  server.set_file_extension_and_mimetype_mapping("json", "application/json");
  server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
  server.set_default_headers({{"Cache-Control", "no-store"}});
  if (!server.set_mount_point("/", root)) return 1;
  if (!testRoot.empty() && !server.set_mount_point("/__test", testRoot)) return 1;

  int bound = server.bindTo(host, port);
  if (bound < 0) {
    std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  runningServer = &server;
  std::signal(SIGINT, stop);
  std::signal(SIGTERM, stop);
  std::printf("KESTRALUME is served at http://%s:%d/\n", host.c_str(), bound);
  if (scoreOptions.enabled()) std::printf("scores: %s\n", scoreOptions.describe().c_str());
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
