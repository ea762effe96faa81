/*
 * Turns a request body into a checked score entry, and the top list's query texts into a sort key
 * and a limit. parseSubmission() reads the JSON, then checks its shape, the name, the number
 * ranges, the dev mark and last the plausibility of the run, stopping at the first failure with
 * its message. Later steps lean on earlier ones: cleanName() needs the UTF-8 that the JSON reader
 * has checked, and implausibility() multiplies values already held in range.
 */
#include "ScoreRequest.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

namespace scores {

namespace {

using Json = nlohmann::json;

// Decodes one UTF-8 sequence at `i` (already validated by the JSON reader).
char32_t decodeAt(std::string_view s, std::size_t& i) {
  // Through unsigned char, since a plain char may be signed and bytes from 0x80 up would then
  // compare as negative.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The lead byte gives the count of bytes that follow. For E2 80 8B it is 2: c starts as 0x02,
  // becomes 0x80, then 0x200B, and `i` moves on by 3.
  int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra && i + k < s.size(); ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

// These are dropped, not replaced by a space, so a tab between two letters joins them. The
// zero-width joiner U+200D is in range too, so a joined emoji falls apart into its separate
// characters.
bool isStripped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||       // C0, DEL, C1
         c == 0x2028 || c == 0x2029 ||                 // line and paragraph separators
         (c >= 0x200B && c <= 0x200F) ||               // zero-width spaces and marks
         (c >= 0x202A && c <= 0x202E) ||               // direction embeddings and overrides
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;  // direction isolates, byte-order mark
}

std::optional<std::int64_t> wholeNumber(const Json& v, std::int64_t low, std::int64_t high) {
  std::int64_t n = 0;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      // Compared while still unsigned: a value above the signed 64-bit maximum would turn negative
      // in the cast.
      if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return std::nullopt;
      n = static_cast<std::int64_t>(v.get<std::uint64_t>());
    } else {
      n = v.get<std::int64_t>();
    }
  } else if (v.is_number_float()) {
    // The page writes numbers as JavaScript does; a whole 3e1 is still 30.
    double d = v.get<double>();
    // The range is tested before the cast because converting a double that does not fit the
    // integer type is undefined. 30.5 fails the floor test.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(low) || d > static_cast<double>(high))
      return std::nullopt;
    n = static_cast<std::int64_t>(d);
  } else {
    return std::nullopt;
  }
  // The integer branches still need this: a floor of 0 passes the unsigned test above and is
  // stopped here by the low bound of 1.
  if (n < low || n > high) return std::nullopt;
  return n;
}

}  // namespace

std::string cleanName(std::string_view name) {
  std::string kept;
  std::vector<std::size_t> starts;  // byte offset of each kept character
  for (std::size_t i = 0; i < name.size();) {
    std::size_t start = i;
    char32_t c = decodeAt(name, i);
    if (isStripped(c)) continue;
    // An offset into `kept`, not into `name`; the two drift apart once a character has been
    // stripped.
    starts.push_back(kept.size());
    kept.append(name.substr(start, i - start));
  }
  // Trim spaces (only plain ones remain at the ends worth trimming), then cut.
  std::size_t first = 0, last = starts.size();
  while (first < last && kept[starts[first]] == ' ') ++first;
  while (last > first && kept[starts[last - 1]] == ' ') --last;
  // Cut after trimming, so leading spaces do not use up the limit. The count is of characters, not
  // bytes: 16 two-byte letters keep their 32 bytes.
  if (last - first > MAX_NAME_CHARS) last = first + MAX_NAME_CHARS;
  // Also guards the indexing below, as `starts` is empty when nothing was kept.
  if (first == last) return {};
  std::size_t begin = starts[first];
  std::size_t end = last < starts.size() ? starts[last] : kept.size();
  // The cut can leave a space at the end: 15 letters, a space and more letters are cut to 16
  // characters, the last a space, hence the second trim.
  std::string out = kept.substr(begin, end - begin);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

Submission parseSubmission(std::string_view body) {
  // The reader would stop at a NUL and take the text before it; a NUL is never part of JSON.
  if (body.find('\0') != std::string_view::npos) return {std::nullopt, "body is not JSON"};
  // The reader keeps the last of two members with one name; such a record is refused instead.
  std::vector<std::vector<std::string>> keys;  // member names of each open record
  // Raised for a repeat at any depth, as each open record has its own list of names in `keys`.
  bool duplicated = false;
  Json::parser_callback_t seeKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      keys.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      if (!keys.empty()) keys.pop_back();
    } else if (event == Json::parse_event_t::key && !keys.empty() && parsed.is_string()) {
      auto& seen = keys.back();
      const auto& key = parsed.get_ref<const std::string&>();
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) duplicated = true;
      seen.push_back(key);
    }
    // True keeps the value; the callback watches the reading and filters nothing.
    return true;
  };
  // Read over the whole body: anything after the record makes it unreadable.
  Json doc = Json::parse(body.begin(), body.end(), seeKeys, false);
  // With exceptions turned off in the call above, a syntax error shows up as a discarded value.
  if (doc.is_discarded()) return {std::nullopt, "body is not JSON"};
  if (!doc.is_object()) return {std::nullopt, "body is not a JSON record"};
  if (duplicated) return {std::nullopt, "duplicated member"};
  static const std::array<const char*, 7> MEMBERS{"name", "floor", "kills", "eliteKills", "bossKills", "time", "dev"};
  for (const char* m : MEMBERS) {
    if (!doc.contains(m)) return {std::nullopt, std::string("missing member ") + m};
  }
  // The seven names are known to be present and distinct, so a larger size means some other
  // member.
  if (doc.size() != MEMBERS.size()) return {std::nullopt, "unknown member"};

  // Indexing a record that can be changed would insert a null for an absent name; the membership
  // check above rules that out.
  const Json& name = doc["name"];
  if (!name.is_string()) return {std::nullopt, "name must be a text"};
  ScoreEntry entry;
  entry.name = cleanName(name.get<std::string>());
  if (entry.name.empty()) return {std::nullopt, "name is empty"};

  struct Field {
    const char* member;
    std::int64_t low, high;
    std::int64_t* target;
  };
  const std::array<Field, 5> fields{{{"floor", 1, MAX_FLOOR, &entry.floor},
                                     {"kills", 0, MAX_COUNT, &entry.kills},
                                     {"eliteKills", 0, MAX_COUNT, &entry.eliteKills},
                                     {"bossKills", 0, MAX_COUNT, &entry.bossKills},
                                     {"time", 0, MAX_TIME, &entry.time}}};
  for (const Field& f : fields) {
    auto n = wholeNumber(doc[f.member], f.low, f.high);
    if (!n) return {std::nullopt, std::string(f.member) + " must be a whole number in range"};
    *f.target = *n;
  }
  const Json& dev = doc["dev"];
  if (!dev.is_boolean()) return {std::nullopt, "dev must be true or false"};
  if (dev.get<bool>()) return {std::nullopt, "developer runs are not ranked"};
  // Runs after the range checks, which keep its products small: 200 * (31536000 + 1) is far within
  // 64 bits.
  std::string implausible = implausibility(entry);
  if (!implausible.empty()) return {std::nullopt, implausible, 422};
  return {entry, {}};
}

std::string implausibility(const ScoreEntry& e) {
  if (e.eliteKills > e.kills) return "eliteKills exceed kills";
  if (e.bossKills > e.kills) return "bossKills exceed kills";
  // Whole division counts the boss floors: floor 7 gives 2 and so at most 4 boss kills, floor 2
  // gives none.
  if (e.bossKills > BOSS_KILLS_PER_BOSS_FLOOR * (e.floor / 3)) return "bossKills exceed the boss floors reached";
  // Floors left behind are one fewer than the floor reached: floor 10 needs at least 18 seconds,
  // floor 1 none.
  if (e.time < LEAST_SECONDS_PER_FLOOR * (e.floor - 1)) return "time too short for the floors climbed";
  // The added second gives a run with time 0 an allowance of 200 kills instead of none.
  if (e.kills > MOST_KILLS_PER_SECOND * (e.time + 1)) return "kills too many for the time played";
  return {};
}

// Both texts are read even when the first is bad, and a bad limit's message then replaces the
// sort's.
TopQuery parseTopQuery(const std::optional<std::string>& sort, const std::optional<std::string>& limit) {
  TopQuery q;
  if (sort) {
    if (*sort == "floor") q.sort = SortKey::Floor;
    else if (*sort == "kills") q.sort = SortKey::Kills;
    else if (*sort == "eliteKills") q.sort = SortKey::EliteKills;
    else q.error = "sort must be floor, kills or eliteKills";
  }
  if (limit) {
    const std::string& s = *limit;
    std::size_t digits = s.size() > 0 && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // At least one digit must follow the sign, so "-" alone is refused, as is a number of more
    // than 64 digits.
    bool numeric = s.size() > digits && s.size() - digits <= 64;
    for (std::size_t i = digits; numeric && i < s.size(); ++i) numeric = s[i] >= '0' && s[i] <= '9';
    if (!numeric) {
      q.error = "limit must be an integer";
    } else if (s[0] == '-') {
      // A negative number is below the range whatever its size, so it needs no conversion.
      q.limit = 1;
    } else {
      // Anything longer than a few digits is beyond the cap anyway.
      std::string_view d = std::string_view(s).substr(digits);
      while (d.size() > 1 && d[0] == '0') d.remove_prefix(1);
      // With leading zeros gone, four digits at most reach std::stoi: "0050" gives 50, "0" is
      // raised to 1 and "12345" becomes 100 unread.
      q.limit = d.size() > 4 ? MAX_LIMIT : std::clamp(std::stoi(std::string(d)), 1, MAX_LIMIT);
    }
  }
  return q;
}

}  // namespace scores
