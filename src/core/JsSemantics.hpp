#pragma once
// The few JavaScript behaviours that stored data and texts depend on, in one place.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace core::js {

using Json = nlohmann::ordered_json;

// Number.prototype.toString(): the shortest text that reads back as the same double
// ("0.30000000000000004", "3", "1e+21", "NaN", "-Infinity").
std::string numberToString(double value);

// Math.round: halves go up (-2.5 -> -2, 2.5 -> 3).
double round(double value);

// Number(text): surrounding white space ignored, "" -> 0, "0x1f", "Infinity", else NaN.
double toNumber(std::string_view text);
// Number(value) of a parsed JSON value; a missing value (nullptr) gives NaN, null gives 0.
double toNumber(const Json* value);

// String(value) of a parsed JSON value, as JavaScript would print it.
std::string toString(const Json& value);

// Deeper texts read as unparseable: nothing the game stores comes near it.
constexpr std::size_t MAX_JSON_DEPTH = 512;

// JSON.parse that never throws: none for text that is not JSON or nests deeper than
// MAX_JSON_DEPTH. Linear in the text; a number beyond a double's range reads as an infinity,
// a lone surrogate as U+FFFD, a repeated key keeps its first place and its last value.
std::optional<Json> parseJson(std::string_view text);

// JSON.stringify, compact, members in their stored order, numbers in their JavaScript form
// (a double that is not finite is written as null).
std::string stringify(const Json& value);

}  // namespace core::js
