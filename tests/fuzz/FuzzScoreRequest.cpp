// The score service's request as a client may send it: the submission's body, and the top
// list's query (the input split at its first newline into sort and limit; the first byte's low
// bits say which of the two the query holds). An accepted entry must be one the board can hold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scores/ScoreRequest.hpp"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool inRange(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  scores::Submission s = scores::parseSubmission(input);
  require(s.entry.has_value() != !s.error.empty());
  if (s.entry) {
    const scores::ScoreEntry& e = *s.entry;
    require(input.size() <= scores::MAX_BODY_BYTES);
    require(!e.name.empty() && scores::cleanName(e.name) == e.name);
    require(inRange(e.floor, 1, scores::MAX_FLOOR) && inRange(e.time, 0, scores::MAX_TIME));
    for (std::int64_t count : {e.kills, e.eliteKills, e.bossKills}) require(inRange(count, 0, scores::MAX_COUNT));
  } else {
    // A refusal is one of the service's own texts, never the input echoed.
    require(s.error.size() < 64 && (input.size() < 8 || s.error.find(input) == std::string::npos));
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
