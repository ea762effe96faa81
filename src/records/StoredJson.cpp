#include "records/StoredJson.hpp"

#include <cmath>
#include <limits>

#include "core/Json.hpp"
#include "platform/Platform.hpp"

namespace records {

std::optional<Json> readStored(std::string_view key) {
  auto raw = platform::current().storage.getItem(key);
  if (!raw) return std::nullopt;
  return core::js::parseJson(*raw);
}

bool writeStored(std::string_view key, const Json& value) {
  return platform::current().storage.setItem(key, core::js::stringify(value));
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

}  // namespace records
