#include "records/GlobalLeaderboard.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Json.hpp"
#include "platform/Http.hpp"
#include "platform/Window.hpp"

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

// The answer to a submission is a place only as a record of exactly a whole, finite rank and
// total of at least 1.
std::optional<RankPosition> rankFromAnswer(const std::optional<Json>& answer) {
  if (!answer || !answer->is_object() || answer->size() != 2) return std::nullopt;
  auto whole = [&answer](std::string_view name) -> std::optional<int> {
    double v = numberOr(*answer, name, NAN);
    if (!std::isfinite(v) || v < 1 || v != std::floor(v) || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  };
  auto rank = whole("rank");
  auto total = whole("total");
  if (!rank || !total) return std::nullopt;
  return RankPosition{*rank, *total};
}

}  // namespace

std::string_view GlobalLeaderboard::serviceBase() { return KL_SCORE_SERVICE_URL; }

bool GlobalLeaderboard::insideHost() const {
  auto& w = window_;
  return w.insideDesktopHost() || w.locationProtocol() == HOST_SCHEME || w.locationHostname() == HOST_NAME;
}

std::string GlobalLeaderboard::apiUrl(std::string_view path) const {
  if (insideHost()) return std::string(serviceBase()) + std::string(path);
  return std::string(path);
}

void GlobalLeaderboard::top(BoardSort sort, int limit, TopAnswer done) const {
  platform::HttpRequest req;
  req.method = "GET";
  req.url = apiUrl(SCORES_PATH) + "?sort=" + encodeQueryValue(boardSortName(sort)) + "&limit=" + std::to_string(limit);
  req.timeoutMs = SCORE_REQUEST_TIMEOUT_MS;
  http_.request(std::move(req), [done = std::move(done)](const platform::HttpResponse& r) {
    if (!done) return;
    if (!success(r)) return done(std::nullopt);
    auto body = core::js::parseJson(r.body);
    // one record holding the list and nothing else
    if (!body || !body->is_object() || body->size() != 1) return done(std::nullopt);
    auto it = body->find("scores");
    // a scores member that is not a list is no result
    if (it == body->end() || !it->is_array()) return done(std::nullopt);
    std::vector<RunEntry> rows;
    rows.reserve(it->size());
    for (const auto& item : *it) rows.push_back(runEntryFromJson(item));
    done(std::move(rows));
  });
}

void GlobalLeaderboard::submit(const RunEntry& entry, RankAnswer done) const {
  platform::HttpRequest req;
  req.method = "POST";
  req.url = apiUrl(SCORES_PATH);
  req.headers = {{"Content-Type", "application/json"}};
  // Made once for the run: a submission that reaches the service twice is stored once.
  std::string key = http_.randomKey();
  if (!key.empty()) req.headers.emplace_back("Idempotency-Key", std::move(key));
  req.body = core::js::stringify(toServiceJson(entry));
  req.timeoutMs = SCORE_REQUEST_TIMEOUT_MS;
  http_.request(std::move(req), [done = std::move(done)](const platform::HttpResponse& r) {
    if (!done) return;
    if (!success(r)) return done(std::nullopt);
    done(rankFromAnswer(core::js::parseJson(r.body)));
  });
}

}  // namespace records
