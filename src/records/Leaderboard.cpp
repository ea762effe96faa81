#include "records/Leaderboard.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/Json.hpp"
#include "core/JsonReader.hpp"
#include "platform/Clock.hpp"
#include "platform/Storage.hpp"

namespace records {

Json toServiceJson(const RunEntry& e) {
  Json j = Json::object();
  j["name"] = e.name;
  j["floor"] = e.floor;
  j["kills"] = e.kills;
  j["eliteKills"] = e.eliteKills;
  j["bossKills"] = e.bossKills;
  j["time"] = e.time;
  j["dev"] = e.dev;
  return j;
}

Json toJson(const RunEntry& e) {
  Json j = toServiceJson(e);
  if (e.daily) j["daily"] = true;
  if (e.day) j["day"] = *e.day;
  if (e.date) j["date"] = *e.date;
  return j;
}

RunEntry runEntryFromJson(const Json& v) {
  RunEntry e;
  e.name = textOr(v, "name");
  // a missing floor counts 0 wherever the boards compare floors
  e.floor = intOr(v, "floor", 0);
  e.kills = intOr(v, "kills", 0);
  e.eliteKills = intOr(v, "eliteKills", 0);
  e.bossKills = intOr(v, "bossKills", 0);
  e.time = intOr(v, "time", 0);
  e.dev = boolOr(v, "dev", false);
  e.daily = boolOr(v, "daily", false);
  if (auto it = v.find("day"); it != v.end() && it->is_string()) e.day = it->get<std::string>();
  double date = numberOr(v, "date", NAN);
  if (std::isfinite(date)) e.date = date;
  return e;
}

namespace {

// A board read as it passes, without building the stored value: the runs as runEntryFromJson
// makes them of the items that are records, each member's last value taken.
class BoardReader {
 public:
  void open(bool object) {
    ++depth_;
    if (depth_ == 1) list_ = !object, shape = object ? Shape::Record : Shape::List;
    else if (depth_ == 2 && list_ && object) inRun_ = true, run_ = emptyRun();
    else if (depth_ == 3 && inRun_) other();  // a member that holds a list or a record
  }
  void key(std::string& text) {
    if (depth_ == 2 && inRun_) member_ = memberOf(text);
  }
  void text(std::string& text) {
    if (depth_ != 2 || !inRun_) return;
    if (member_ == Member::Name) run_.name = std::move(text);
    else if (member_ == Member::Day) run_.day = std::move(text);
    else other();
  }
  void value(Json&& v) {
    if (depth_ != 2 || !inRun_) return;
    const bool finite = v.is_number() && std::isfinite(v.get<double>());
    const double d = finite ? v.get<double>() : 0;
    switch (member_) {
      case Member::Floor: run_.floor = wholeInt(d); break;
      case Member::Kills: run_.kills = wholeInt(d); break;
      case Member::EliteKills: run_.eliteKills = wholeInt(d); break;
      case Member::BossKills: run_.bossKills = wholeInt(d); break;
      case Member::Time: run_.time = wholeInt(d); break;
      case Member::Dev: run_.dev = v.is_boolean() && v.get<bool>(); break;
      case Member::Daily: run_.daily = v.is_boolean() && v.get<bool>(); break;
      case Member::Date: run_.date = finite ? std::optional<double>(d) : std::nullopt; break;
      default: other();
    }
  }
  void close() {
    if (depth_ == 2 && inRun_) {
      runs.push_back(std::move(run_));
      inRun_ = false;
    }
    --depth_;
  }

  std::vector<RunEntry> runs;
  Shape shape = Shape::Other;

 private:
  enum class Member { None, Name, Floor, Kills, EliteKills, BossKills, Time, Dev, Daily, Day, Date };

  static Member memberOf(std::string_view key) {
    static constexpr std::pair<std::string_view, Member> MEMBERS[] = {{"name", Member::Name},
                                                                      {"floor", Member::Floor},
                                                                      {"kills", Member::Kills},
                                                                      {"eliteKills", Member::EliteKills},
                                                                      {"bossKills", Member::BossKills},
                                                                      {"time", Member::Time},
                                                                      {"dev", Member::Dev},
                                                                      {"daily", Member::Daily},
                                                                      {"day", Member::Day},
                                                                      {"date", Member::Date}};
    for (const auto& [name, member] : MEMBERS)
      if (name == key) return member;
    return Member::None;
  }

  // What runEntryFromJson makes of a record without members.
  static RunEntry emptyRun() {
    RunEntry e;
    e.floor = 0;
    return e;
  }

  // The member's value is of another type: it reads as its default.
  void other() {
    const RunEntry defaults = emptyRun();
    switch (member_) {
      case Member::Name: run_.name.clear(); break;
      case Member::Floor: run_.floor = defaults.floor; break;
      case Member::Kills: run_.kills = defaults.kills; break;
      case Member::EliteKills: run_.eliteKills = defaults.eliteKills; break;
      case Member::BossKills: run_.bossKills = defaults.bossKills; break;
      case Member::Time: run_.time = defaults.time; break;
      case Member::Dev: run_.dev = defaults.dev; break;
      case Member::Daily: run_.daily = defaults.daily; break;
      case Member::Day: run_.day.reset(); break;
      case Member::Date: run_.date.reset(); break;
      case Member::None: break;
    }
  }

  int depth_ = 0;
  bool list_ = false, inRun_ = false;
  Member member_ = Member::None;
  RunEntry run_;
};

// A board is a list of records; anything else (or nothing) reads as the empty board. An item
// that is no record is skipped, so one damaged item costs that item alone.
std::vector<RunEntry> readBoard(const std::optional<std::string>& text, Shape& shape) {
  if (!text) return {};
  BoardReader reader;
  if (!core::js::JsonReader(*text, reader).read()) return {};
  shape = reader.shape;
  return std::move(reader.runs);
}

// The floor records of a record of records; a member without a finite time is no record.
FloorRecords readFloors(const std::optional<std::string>& text, Shape& shape) {
  FloorRecords out;
  if (!text) return out;
  auto stored = core::js::parseJson(*text);
  shape = shapeOf(stored);
  if (!stored || !stored->is_object()) return out;
  for (const auto& [key, value] : stored->items()) {
    double time = numberOr(value, "time", NAN);
    if (!value.is_object() || !std::isfinite(time)) continue;
    out.emplace_back(key, FloorTimeRecord{textOr(value, "name"), time});
  }
  return out;
}

// Appends stringify(toJson(e)), written without building the value.
void writeRun(std::string& out, const RunEntry& e) {
  using core::js::writeString;
  out += R"({"name":)";
  writeString(out, e.name);
  for (const auto& [member, value] : {std::pair<const char*, int>{R"(,"floor":)", e.floor},
                                      {R"(,"kills":)", e.kills},
                                      {R"(,"eliteKills":)", e.eliteKills},
                                      {R"(,"bossKills":)", e.bossKills},
                                      {R"(,"time":)", e.time}}) {
    out += member;
    out += std::to_string(value);
  }
  out += e.dev ? R"(,"dev":true)" : R"(,"dev":false)";
  if (e.daily) out += R"(,"daily":true)";
  if (e.day) {
    out += R"(,"day":)";
    writeString(out, *e.day);
  }
  if (e.date) {
    out += R"(,"date":)";
    out += std::isfinite(*e.date) ? core::js::numberToString(*e.date) : "null";
  }
  out += '}';
}

bool writeBoard(platform::Storage& storage, std::string_view key, const std::vector<RunEntry>& entries, std::size_t cap,
                const ReadText& read) {
  std::string list = "[";
  for (std::size_t i = 0; i < entries.size() && i < cap; ++i) {
    if (i > 0) list += ',';
    writeRun(list, entries[i]);
  }
  list += ']';
  return writeStoredList(storage, key, list, &read);
}

// Local board order: floor, then kills, both descending.
bool localAhead(const RunEntry& a, const RunEntry& b) {
  if (a.floor != b.floor) return a.floor > b.floor;
  return a.kills > b.kills;
}

// Daily board order: floor and kills descending, then the shorter time.
bool dailyAhead(const RunEntry& a, const RunEntry& b) {
  if (a.floor != b.floor) return a.floor > b.floor;
  if (a.kills != b.kills) return a.kills > b.kills;
  return a.time < b.time;
}

int sortValue(const RunEntry& e, BoardSort sort) {
  switch (sort) {
    case BoardSort::Floor: return e.floor;
    case BoardSort::Kills: return e.kills;
    case BoardSort::EliteKills: return e.eliteKills;
    case BoardSort::BossKills: return e.bossKills;
    case BoardSort::Time: return e.time;
  }
  return 0;
}

// Among the entries that `counted` keeps.
template <typename Counted>
RankPosition rankAmong(const std::vector<RunEntry>& entries, int floor, int kills, Counted counted) {
  RankPosition pos{1, 1};
  for (const auto& e : entries) {
    if (!counted(e)) continue;
    ++pos.total;
    if (e.floor > floor || (e.floor == floor && e.kills > kills)) ++pos.rank;
  }
  return pos;
}

// JavaScript lists integer-like keys of a record first, ascending, then the others in order.
bool isArrayIndex(const std::string& key) {
  if (key.empty() || key.size() > 10) return false;
  if (key.size() > 1 && key[0] == '0') return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return std::stoull(key) < 4294967295ull;
}

// The stored form of the floor records, keys in JavaScript's order. The members are unique
// already, so the ordered container is filled directly rather than searched at every key.
Json floorRecordsJson(FloorRecords records) {
  auto others =
      std::stable_partition(records.begin(), records.end(), [](const auto& item) { return isArrayIndex(item.first); });
  std::stable_sort(records.begin(), others, [](const auto& a, const auto& b) {
    return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
  });
  Json out = Json::object();
  auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  members.reserve(records.size());
  for (auto& [key, rec] : records) {
    Json r = Json::object();
    r["name"] = std::move(rec.name);
    r["time"] = rec.time;
    members.emplace_back(std::move(key), std::move(r));
  }
  return out;
}

}  // namespace

double Leaderboard::nowMs() const { return std::floor(clock_.epochMs()); }

const std::vector<RunEntry>& Leaderboard::storedBoard() const {
  return board_.get(storage_, LEADERBOARD_KEY, readBoard);
}

const std::vector<RunEntry>& Leaderboard::storedDaily() const {
  return daily_.get(storage_, DAILY_LEADERBOARD_KEY, readBoard);
}

const FloorRecords& Leaderboard::storedFloors() const { return floors_.get(storage_, FLOOR_RECORDS_KEY, readFloors); }

std::vector<RunEntry> Leaderboard::load() const { return storedBoard(); }

bool Leaderboard::save(const std::vector<RunEntry>& entries) {
  return writeBoard(storage_, LEADERBOARD_KEY, entries, LEADERBOARD_CAP, board_);
}

BoardPlace Leaderboard::add(RunEntry& entry) {
  auto board = load();
  double date = entry.date ? *entry.date : nowMs();
  // The dates taken, sorted to be searched (stored dates are finite: none is NaN).
  std::vector<double> taken;
  taken.reserve(board.size());
  for (const auto& e : board)
    if (e.date) taken.push_back(*e.date);
  std::sort(taken.begin(), taken.end());
  while (!std::isnan(date) && std::binary_search(taken.begin(), taken.end(), date)) date += 1;
  entry.date = date;
  // A new entry goes behind every stored one that it ties.
  int rank = 1;
  for (const auto& e : board)
    if (!localAhead(entry, e)) ++rank;
  board.push_back(entry);
  // Sorted, the entry stands behind the rank - 1 entries ahead of it or tied with it.
  std::stable_sort(board.begin(), board.end(), localAhead);
  const bool written = save(board);
  return {rank, written && static_cast<std::size_t>(rank) <= LEADERBOARD_CAP};
}

std::vector<RunEntry> Leaderboard::top(int n, BoardSort sort) const {
  auto board = load();
  std::stable_sort(board.begin(), board.end(), [sort](const RunEntry& a, const RunEntry& b) {
    int va = sortValue(a, sort), vb = sortValue(b, sort);
    if (va != vb) return va > vb;
    return a.floor > b.floor;
  });
  if (n < 0) n = 0;
  if (board.size() > static_cast<std::size_t>(n)) board.resize(static_cast<std::size_t>(n));
  return board;
}

RankPosition Leaderboard::liveRank(int floor, int kills) const {
  return rankAmong(storedBoard(), floor, kills, [](const RunEntry&) { return true; });
}

FloorRecords Leaderboard::floorRecords() const { return storedFloors(); }

std::optional<FloorTimeRecord> Leaderboard::bestFloorTime(int floor) const {
  const std::string key = std::to_string(floor);
  for (const auto& [k, rec] : storedFloors())
    if (k == key) return rec;
  return std::nullopt;
}

bool Leaderboard::submitFloorTime(int floor, std::string_view name, double time) {
  if (!std::isfinite(time)) return false;
  auto records = floorRecords();
  const std::string key = std::to_string(floor);
  auto current = std::find_if(records.begin(), records.end(), [&key](const auto& item) { return item.first == key; });
  if (current != records.end() && current->second.time <= time) return false;
  FloorTimeRecord fresh{std::string(name), core::js::round(time * 10) / 10};
  if (current != records.end()) current->second = std::move(fresh);
  else records.emplace_back(key, std::move(fresh));
  return writeStored(storage_, FLOOR_RECORDS_KEY, floorRecordsJson(std::move(records)), &floors_);
}

Bests Leaderboard::bests() const {
  Bests b;
  for (const auto& e : storedBoard()) {
    b.floor = std::max(b.floor, e.floor);
    b.kills = std::max(b.kills, e.kills);
    b.eliteKills = std::max(b.eliteKills, e.eliteKills);
  }
  return b;
}

std::vector<RunEntry> Leaderboard::dailyLoad() const { return storedDaily(); }

int Leaderboard::addDaily(std::string_view day, const RunEntry& entry) {
  auto board = dailyLoad();
  RunEntry copy = entry;
  copy.daily = true;
  copy.day = std::string(day);
  if (!copy.date) copy.date = nowMs();
  int rank = 1;
  for (const auto& e : board)
    if (e.day == copy.day && !dailyAhead(copy, e)) ++rank;
  board.push_back(copy);
  std::stable_sort(board.begin(), board.end(), dailyAhead);
  writeBoard(storage_, DAILY_LEADERBOARD_KEY, board, DAILY_LEADERBOARD_CAP, daily_);
  return rank;
}

RankPosition Leaderboard::dailyLiveRank(std::string_view day, int floor, int kills) const {
  return rankAmong(storedDaily(), floor, kills, [day](const RunEntry& e) { return e.day == day; });
}

std::vector<RunEntry> Leaderboard::topDaily(std::string_view day, int n) const {
  std::vector<RunEntry> board;
  for (const auto& e : storedDaily())
    if (e.day == day) board.push_back(e);
  std::stable_sort(board.begin(), board.end(), dailyAhead);
  if (n < 0) n = 0;
  if (board.size() > static_cast<std::size_t>(n)) board.resize(static_cast<std::size_t>(n));
  return board;
}

std::string Leaderboard::getPlayerName() const { return storage_.getItem(PLAYER_NAME_KEY).value_or(""); }

bool Leaderboard::setPlayerName(std::string_view name) { return storage_.setItem(PLAYER_NAME_KEY, name); }

}  // namespace records
