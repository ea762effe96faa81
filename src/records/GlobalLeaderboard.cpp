#include "records/GlobalLeaderboard.hpp"

#include <string>

#include "core/JsSemantics.hpp"
#include "platform/Platform.hpp"

namespace records {

namespace {
RunEntry rowOf(const core::js::Json& j) {
  RunEntry e;
  auto num = [&](const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? static_cast<int>(it->get<double>()) : fallback;
  };
  if (auto it = j.find("name"); it != j.end())
    e.name = it->is_string() ? it->get<std::string>() : core::js::toString(*it);
  e.floor = num("floor", 0);
  e.kills = num("kills", 0);
  e.eliteKills = num("eliteKills", 0);
  e.bossKills = num("bossKills", 0);
  if (auto it = j.find("date"); it != j.end() && it->is_number()) e.date = it->get<double>();
  return e;
}
}  // namespace

void GlobalLeaderboard::top(std::string_view sort, int limit,
                            std::function<void(std::optional<std::vector<RunEntry>>)> done) {
  platform::HttpRequest req;
  req.url = "/api/scores?sort=" + std::string(sort) + "&limit=" + std::to_string(limit);
  req.timeoutMs = 4000;
  platform::current().http.request(std::move(req), [done](const platform::HttpResponse& res) {
    if (!done) return;
    if (!res.ok) return done(std::nullopt);
    auto parsed = core::js::parseJson(res.body);
    if (!parsed || !parsed->is_object()) return done(std::nullopt);
    auto it = parsed->find("scores");
    if (it == parsed->end() || !it->is_array()) return done(std::nullopt);
    std::vector<RunEntry> rows;
    for (const auto& item : *it)
      if (item.is_object()) rows.push_back(rowOf(item));
    done(std::move(rows));
  });
}

}  // namespace records
