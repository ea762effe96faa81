#pragma once
// JSON read and written as the page's JavaScript does (see core/JsSemantics.hpp for numbers).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsSemantics.hpp"
#include "core/JsonFwd.hpp"

namespace core::js {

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
// The kind of value parseJson(text) gives, none where it gives none; builds nothing.
std::optional<Json::value_t> jsonKind(std::string_view text);

// JSON.stringify, compact, members in their stored order, numbers in their JavaScript form
// (a double that is not finite is written as null).
std::string stringify(const Json& value);
// Appends the text as stringify writes a string, quotes included.
void writeString(std::string& out, std::string_view text);

}  // namespace core::js
