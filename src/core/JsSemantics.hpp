#pragma once
// The few JavaScript number behaviours that stored data and texts depend on, in one place.
// The JSON rules are in core/Json.hpp, included only where JSON is read or written.
#include <string>
#include <string_view>

namespace core::js {

// Number.prototype.toString(): the shortest text that reads back as the same double
// ("0.30000000000000004", "3", "1e+21", "NaN", "-Infinity").
std::string numberToString(double value);

// Math.round: halves go up (-2.5 -> -2, 2.5 -> 3).
double round(double value);

// Number(text): surrounding white space ignored, "" -> 0, "0x1f", "Infinity", else NaN.
double toNumber(std::string_view text);

}  // namespace core::js
