#include "records/Leaderboard.hpp"

#include <algorithm>

#include "core/JsSemantics.hpp"
#include "platform/Platform.hpp"

namespace records {

namespace {

using core::js::Json;

int intOf(const Json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  return static_cast<int>(it->get<double>());
}

RunEntry entryOf(const Json& j) {
  RunEntry e;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) e.name = it->get<std::string>();
  e.floor = intOf(j, "floor", 1);
  e.kills = intOf(j, "kills", 0);
  e.eliteKills = intOf(j, "eliteKills", 0);
  e.bossKills = intOf(j, "bossKills", 0);
  if (auto it = j.find("time"); it != j.end() && it->is_number()) e.time = it->get<double>();
  if (auto it = j.find("dev"); it != j.end() && it->is_boolean()) e.dev = it->get<bool>();
  if (auto it = j.find("daily"); it != j.end() && it->is_boolean()) e.daily = it->get<bool>();
  if (auto it = j.find("day"); it != j.end() && it->is_string()) e.day = it->get<std::string>();
  if (auto it = j.find("date"); it != j.end() && it->is_number()) e.date = it->get<double>();
  return e;
}

std::vector<RunEntry> readList(std::string_view key) {
  std::vector<RunEntry> out;
  auto text = platform::current().storage.getItem(key);
  if (!text) return out;
  auto parsed = core::js::parseJson(*text);
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& item : *parsed)
    if (item.is_object()) out.push_back(entryOf(item));
  return out;
}

}  // namespace

const std::vector<LeagueDef> LEAGUES = {
    {"iron", "league.iron", 0, 6, "#b8c0c8", "◇"},
    {"bronze", "league.bronze", 6, 12, "#d28a5c", "◆"},
    {"silver", "league.silver", 12, 18, "#bde6ff", "⬡"},
    {"gold", "league.gold", 18, 24, "#ffd866", "✦"},
    {"platinum", "league.platinum", 24, 32, "#7ee0ff", "◈"},
    {"neon", "league.neon", 32, 45, "#d890ff", "✧"},
    {"eternal", "league.eternal", 45, std::nullopt, "#8aff5f", "⬢"},
};

std::vector<RunEntry> Leaderboard::load() { return readList(KEY); }

std::vector<RunEntry> Leaderboard::top(int n, std::string_view sortKey) {
  auto list = load();
  auto metric = [&](const RunEntry& e) {
    if (sortKey == "kills") return e.kills;
    if (sortKey == "eliteKills") return e.eliteKills;
    return e.floor;
  };
  std::stable_sort(list.begin(), list.end(), [&](const RunEntry& a, const RunEntry& b) {
    if (metric(a) != metric(b)) return metric(a) > metric(b);
    if (sortKey != "floor" && a.floor != b.floor) return a.floor > b.floor;
    return false;
  });
  if (static_cast<int>(list.size()) > n) list.resize(std::max(0, n));
  return list;
}

Bests Leaderboard::bests() {
  Bests b;
  for (const auto& e : load()) {
    b.floor = std::max(b.floor, e.floor);
    b.kills = std::max(b.kills, e.kills);
    b.eliteKills = std::max(b.eliteKills, e.eliteKills);
  }
  return b;
}

// The floor records come with the records; until then there is no record to beat or keep.
bool Leaderboard::submitFloorTime(int, std::string_view, double) { return false; }
std::optional<FloorTimeRecord> Leaderboard::bestFloorTime(int) { return std::nullopt; }

std::vector<RunEntry> Leaderboard::dailyLoad() { return readList(DAILY_KEY); }

std::vector<RunEntry> Leaderboard::topDaily(std::string_view day, int n) {
  std::vector<RunEntry> out;
  for (auto& e : dailyLoad())
    if (e.day == day && static_cast<int>(out.size()) < n) out.push_back(std::move(e));
  return out;
}

std::string Leaderboard::getPlayerName() { return platform::current().storage.getItem(NAME_KEY).value_or(""); }

void Leaderboard::setPlayerName(std::string_view name) { platform::current().storage.setItem(NAME_KEY, name); }

LeagueStanding League::fromFloor(int floor) {
  std::size_t index = 0;
  for (std::size_t i = 1; i < LEAGUES.size() && LEAGUES[i].minFloor <= floor; ++i) index = i;
  LeagueStanding s;
  static_cast<LeagueDef&>(s) = LEAGUES[index];
  s.index = static_cast<int>(index);
  s.floor = floor;
  return s;
}

LeagueStanding League::summary() { return summary(Leaderboard::load()); }

LeagueStanding League::summary(const std::vector<RunEntry>& entries) {
  int best = 0;
  for (const auto& e : entries)
    if (!e.dev) best = std::max(best, e.floor);
  LeagueStanding s = fromFloor(best);
  if (!s.nextFloor) s.progress = 1;
  else s.progress = std::clamp(static_cast<double>(best - s.minFloor) / (*s.nextFloor - s.minFloor), 0.0, 1.0);
  return s;
}

}  // namespace records
