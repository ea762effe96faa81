#include "records/StoredJson.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Json.hpp"
#include "platform/Storage.hpp"

namespace records {

std::optional<Json> readStored(platform::Storage& storage, std::string_view key) {
  auto raw = storage.getItem(key);
  if (!raw) return std::nullopt;
  return core::js::parseJson(*raw);
}

std::string backupKey(std::string_view key) { return std::string(key) + "_unreadable"; }

namespace {

bool sameKind(const Json& a, const Json& b) {
  if (a.is_object() || a.is_array() || a.is_string()) return a.type() == b.type();
  return a.is_primitive() && b.is_primitive();
}

}  // namespace

bool writeStored(platform::Storage& storage, std::string_view key, const Json& value) {
  if (auto raw = storage.getItem(key)) {
    auto parsed = core::js::parseJson(*raw);
    // The copy is made by the storage itself: `raw` is the text read as UTF-8, not as stored.
    if ((!parsed || !sameKind(*parsed, value)) && !storage.copyItem(key, backupKey(key))) return false;
  }
  return storage.setItem(key, core::js::stringify(value));
}

namespace {
const Json* member(const Json& record, std::string_view name) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}
}  // namespace

double numberOr(const Json& record, std::string_view name, double fallback) {
  const Json* v = member(record, name);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  return std::isfinite(d) ? d : fallback;
}

int intOr(const Json& record, std::string_view name, int fallback) {
  double d = numberOr(record, name, fallback);
  constexpr double LO = std::numeric_limits<int>::min(), HI = std::numeric_limits<int>::max();
  if (d < LO) return std::numeric_limits<int>::min();
  if (d > HI) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}

std::string textOr(const Json& record, std::string_view name, std::string_view fallback) {
  const Json* v = member(record, name);
  if (!v || !v->is_string()) return std::string(fallback);
  return v->get<std::string>();
}

bool boolOr(const Json& record, std::string_view name, bool fallback) {
  const Json* v = member(record, name);
  if (!v || !v->is_boolean()) return fallback;
  return v->get<bool>();
}

std::int64_t countOr0(const Json& record, std::string_view name) {
  const Json* v = member(record, name);
  if (!v || !v->is_number()) return 0;
  // Integers are taken as they are, so that large exact ones keep every digit.
  if (v->is_number_unsigned())
    return static_cast<std::int64_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), MAX_EXACT_COUNT));
  if (v->is_number_integer()) return std::clamp<std::int64_t>(v->get<std::int64_t>(), 0, MAX_EXACT_COUNT);
  double d = v->get<double>();
  if (!std::isfinite(d) || d <= 0) return 0;
  if (d >= static_cast<double>(MAX_EXACT_COUNT)) return MAX_EXACT_COUNT;
  return static_cast<std::int64_t>(d);
}

std::int64_t addCounts(std::int64_t a, std::int64_t b) {
  a = std::clamp<std::int64_t>(a, 0, MAX_EXACT_COUNT);
  b = std::clamp<std::int64_t>(b, -MAX_EXACT_COUNT, MAX_EXACT_COUNT);
  return std::clamp<std::int64_t>(a + b, 0, MAX_EXACT_COUNT);
}

}  // namespace records
