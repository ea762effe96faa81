#pragma once
// The storage rules every record shares: read afresh, a missing or unreadable value is none,
// a change writes the whole value as compact JSON in one write.
#include <optional>
#include <string>
#include <string_view>

#include "core/JsonFwd.hpp"

namespace records {

using Json = core::js::Json;

// The parsed value under the key; none when it is missing or is not JSON.
std::optional<Json> readStored(std::string_view key);
// Writes the value; false when the storage refused it (full or blocked). Never throws.
bool writeStored(std::string_view key, const Json& value);

// Typed reads of one member: a missing member, or one of another type, gives the default.
double numberOr(const Json& record, std::string_view member, double fallback);
int intOr(const Json& record, std::string_view member, int fallback);
std::string textOr(const Json& record, std::string_view member, std::string_view fallback = "");
bool boolOr(const Json& record, std::string_view member, bool fallback);

}  // namespace records
