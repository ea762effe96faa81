// Serves the game's page and its score service on a loopback address and prints where.
//   kestralume-server --root build/web/page [--test-root DIR] [--host 127.0.0.1] [--port 8080]
//                     [score service settings, see scores/ScoreOptions.hpp]
// Port 0 picks a free port. The test pages, when given, are served under /__test/.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scores/HttpServer.hpp"
#include "scores/ScoreOptions.hpp"

namespace {

namespace fs = std::filesystem;

// Command-line flags become a running server: main checks them, opens the score store when scores
// are enabled, registers the handlers, binds, prints the address and then blocks until a signal
// ends it. Requests that match no registered route reach Files, which picks a folder by path
// prefix and reads the file from disk on each request, with the media type looked up by extension.
// The mounts are filled before the server runs and are then read by several request threads
// without a lock, so they must not change afterwards.
const std::map<std::string, std::string>& mediaTypes() {
  static const std::map<std::string, std::string> MEDIA_TYPES{
      {".html", "text/html"},        {".htm", "text/html"},
      {".js", "text/javascript"},    {".mjs", "text/javascript"},
      {".css", "text/css"},          {".json", "application/json"},
      {".wasm", "application/wasm"}, {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
      {".svg", "image/svg+xml"},     {".ico", "image/x-icon"},
      {".webp", "image/webp"},       {".woff", "font/woff"},
      {".woff2", "font/woff2"},      {".ttf", "font/ttf"},
      {".otf", "font/otf"},          {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},         {".opus", "audio/ogg"},
      {".wav", "audio/wav"},         {".txt", "text/plain"},
      {".map", "application/json"},  {".xml", "application/xml"},
  };
  return MEDIA_TYPES;
}

// The page's files: each folder under the path it is mounted at, the longest mount first. A
// path leaving its folder ("..", a NUL, a broken escape) is not found.
class Files {
 public:
  void mount(const std::string& prefix, const fs::path& dir) {
    mounts_.emplace_back(prefix, dir);
    // The order decides which folder answers: "/__test" is tried before "/", which matches every
    // path that starts with a slash.
    std::sort(mounts_.begin(), mounts_.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  }

  void serve(const scores::HttpRequest& req, scores::HttpResponse& res) const {
    // Decoding comes before the checks, so "%2e%2e" is seen as ".." by readFile. A plus sign stays
    // a plus sign here.
    auto path = scores::percentDecode(req.path, false);
    if (path && path->find('\0') == std::string::npos) {
      for (const auto& [prefix, dir] : mounts_) {
        // A prefix has to end at a segment boundary: "/__test" takes "/__test" and
        // "/__test/a.html" but not "/__tests".
        bool under = prefix == "/" ? path->rfind('/', 0) == 0
                                   : path->rfind(prefix, 0) == 0 &&
                                         (path->size() == prefix.size() || (*path)[prefix.size()] == '/');
        if (!under) continue;
        // A miss falls through to the next shorter mount, so a path under "/__test" with no test
        // file is still looked up in the root folder.
        if (!readFile(dir, path->substr(prefix == "/" ? 1 : prefix.size()), res)) continue;
        // a file answers only what reads it; a path with no file stays a plain 404
        if (req.method != "GET" && req.method != "HEAD") {
          // readFile has already filled in a 200 with the content, so both are replaced here.
          res.status = 405;
          res.body.clear();
          res.set("Allow", "GET, HEAD");
        }
        return;
      }
    }
    res.status = 404;
    res.set("Content-Type", "text/plain");
    res.body = "not found";
  }

 private:
  // Writes to the response only once the file is open, so after false the caller can try another
  // mount with it unchanged.
  static bool readFile(const fs::path& dir, const std::string& relative, scores::HttpResponse& res) {
    std::vector<std::string> parts;
    std::stringstream words(relative);
    for (std::string part; std::getline(words, part, '/');) {
      if (part == "..") return false;
      // Dropping empty parts makes "/a//./b" into a, b, and takes care of the slash left in front
      // after a longer prefix is cut off.
      if (!part.empty() && part != ".") parts.push_back(part);
    }
    fs::path file = dir;
    for (const auto& part : parts) file /= part;
    // With an error code these checks give false instead of throwing; an exception leaving a
    // request thread would end the program.
    std::error_code ec;
    if (fs::is_directory(file, ec)) file /= "index.html";
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    res.status = 200;
    // HEAD gets the full body too: the server takes its size for Content-Length and sends no
    // content.
    res.body = content.str();
    // The match is on the last extension and is case-sensitive: "app.js.map" gives ".map", while
    // ".PNG" falls to the default type.
    auto type = mediaTypes().find(file.extension().string());
    res.set("Content-Type", type == mediaTypes().end() ? "application/octet-stream" : type->second);
    return true;
  }

  std::vector<std::pair<std::string, fs::path>> mounts_;
};

bool isLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
  std::string root, testRoot, host = "127.0.0.1";
  int port = 8080;
  scores::ScoreOptions scoreOptions;
  // One player on loopback: no limit on submissions unless asked for.
  scoreOptions.ratePerMinute = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1], error;
    // The score options get each flag first; true with an error text means the flag was theirs but
    // the value was refused.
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
      // The count is dropped; the call is there to reach the store before listening, so a failure
      // thrown here ends the program with 1.
      pool->with(scores::Clock::now() + scoreOptions.startBudget(),
                 [](scores::ScoreStore& store) { return store.count(); });  // opens the store now
      pool->fill(scoreOptions.startBudget());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "score service: %s\n", e.what());
      return 1;
    }
    scores::ScoreService(pool, scoreOptions.service()).mount(server);
  }
  auto files = std::make_shared<Files>();
  files->mount("/", root);
  if (!testRoot.empty()) {
    if (!fs::is_directory(testRoot)) return 1;
    files->mount("/__test", testRoot);
  }
  server.fallback([files](const scores::HttpRequest& req, scores::HttpResponse& res) { files->serve(req, res); });
  // Runs after the handler, and also on the server's own refusals; a Cache-Control already set is
  // kept.
  server.finish([](const scores::HttpRequest&, scores::HttpResponse& res) {
    if (!res.has("Cache-Control")) res.set("Cache-Control", "no-store");
  });

  int bound = server.bindTo(host, port);
  if (bound < 0) {
    std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), port);
    return 1;
  }
  std::printf("KESTRALUME is served at http://%s:%d/\n", host.c_str(), bound);
  if (scoreOptions.enabled()) std::printf("scores: %s\n", scoreOptions.describe().c_str());
  // Needed because run blocks: with output going to a pipe, the address could otherwise sit in the
  // buffer.
  std::fflush(stdout);
  server.run();
  return 0;
}
