#include "records/GlobalLeaderboard.hpp"

#include <cstdio>

#include "core/Json.hpp"
#include "platform/Platform.hpp"

#ifndef KL_SCORE_SERVICE_URL
#error "KL_SCORE_SERVICE_URL comes from the build (CMakeLists.txt sets its default)"
#endif

namespace records {

namespace {

// Query values are percent-encoded beyond the unreserved characters; the console's keys
// ("floor", "kills", "eliteKills") read the same either way.
std::string encodeQueryValue(std::string_view v) {
  std::string out;
  for (unsigned char c : v) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                 c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

bool success(const platform::HttpResponse& r) { return r.ok && r.status >= 200 && r.status <= 299; }

}  // namespace

std::string_view GlobalLeaderboard::serviceBase() { return KL_SCORE_SERVICE_URL; }

bool GlobalLeaderboard::insideHost() {
  auto& w = platform::current().window;
  return w.insideDesktopHost() || w.locationProtocol() == HOST_SCHEME || w.locationHostname() == HOST_NAME;
}

std::string GlobalLeaderboard::apiUrl(std::string_view path) {
  if (insideHost()) return std::string(serviceBase()) + std::string(path);
  return std::string(path);
}

void GlobalLeaderboard::top(std::string_view sort, int limit, Answer done) {
  platform::HttpRequest req;
  req.method = "GET";
  req.url = apiUrl(SCORES_PATH) + "?sort=" + encodeQueryValue(sort) + "&limit=" + std::to_string(limit);
  req.timeoutMs = SCORE_REQUEST_TIMEOUT_MS;
  platform::current().http.request(std::move(req), [done = std::move(done)](const platform::HttpResponse& r) {
    if (!done) return;
    if (!success(r)) return done(std::nullopt);
    auto body = core::js::parseJson(r.body);
    if (!body || !body->is_object()) return done(std::nullopt);
    auto it = body->find("scores");
    // a scores member that is not a list is no result
    if (it == body->end() || !it->is_array()) return done(std::nullopt);
    done(*it);
  });
}

void GlobalLeaderboard::submit(const RunEntry& entry, Answer done) {
  platform::HttpRequest req;
  req.method = "POST";
  req.url = apiUrl(SCORES_PATH);
  req.headers = {{"Content-Type", "application/json"}};
  req.body = core::js::stringify(toServiceJson(entry));
  req.timeoutMs = SCORE_REQUEST_TIMEOUT_MS;
  platform::current().http.request(std::move(req), [done = std::move(done)](const platform::HttpResponse& r) {
    if (!done) return;
    if (!success(r)) return done(std::nullopt);
    done(core::js::parseJson(r.body));
  });
}

}  // namespace records
