// The score service's request as a client may send it: the submission's body, and the top
// list's query (the input split at its first newline into sort and limit; the first byte's low
// bits say which of the two the query holds). An accepted entry must be one the board can hold;
// the body's size is the service's to refuse, before it is read.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "scores/ScoreRequest.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool inRange(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }

// A refusal is one of these, whatever the body held; a body may itself be a piece of one.
bool isOwnRefusal(const std::string& error) {
  static const std::set<std::string> texts = [] {
    std::set<std::string> t{
        "body is not JSON", "body is not a JSON record", "duplicated member", "unknown member", "name must be a text",
        "name is empty", "dev must be true or false", "developer runs are not ranked",
        // runs the game cannot make
        "eliteKills exceed kills", "bossKills exceed kills", "bossKills exceed the boss floors reached",
        "time too short for the floors climbed", "kills too many for the time played"};
    for (const char* m : {"name", "floor", "kills", "eliteKills", "bossKills", "time", "dev"}) {
      t.insert(std::string("missing member ") + m);
      t.insert(std::string(m) + " must be a whole number in range");
    }
    return t;
  }();
  return texts.count(error) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  scores::Submission s = scores::parseSubmission(input);
  require(s.entry.has_value() != !s.error.empty());
  if (s.entry) {
    const scores::ScoreEntry& e = *s.entry;
    require(!e.name.empty() && scores::cleanName(e.name) == e.name);
    require(inRange(e.floor, 1, scores::MAX_FLOOR) && inRange(e.time, 0, scores::MAX_TIME));
    for (std::int64_t count : {e.kills, e.eliteKills, e.bossKills}) require(inRange(count, 0, scores::MAX_COUNT));
    require(scores::implausibility(e).empty());
  } else {
    require(s.status == 400 || s.status == 422);
    require(isOwnRefusal(s.error));
  }

  if (size == 0) return 0;
  std::string_view rest = input.substr(1);
  std::size_t cut = rest.find('\n');
  std::optional<std::string> sort, limit;
  if (data[0] & 1) sort = std::string(rest.substr(0, cut));
  if (data[0] & 2) limit = std::string(cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1));
  scores::TopQuery q = scores::parseTopQuery(sort, limit);
  if (q.error.empty()) require(q.limit >= 1 && q.limit <= scores::MAX_LIMIT);
  return 0;
}
