#pragma once
// The page's text rules that the menus rely on: trimming white space at both ends and the
// case mapping of the two languages (ASCII and the Latin accented letters), and the symbols
// that open a text.
#include <string>
#include <string_view>

namespace ui {

// White space at either end removed, as the page's own trim does (Unicode spaces included).
std::string trimText(std::string_view text);
std::string upperText(std::string_view text);
std::string lowerText(std::string_view text);
// The longest leading run of characters that are neither letters nor digits, removed (a
// picto takes the place of a text's leading emoji).
std::string stripLeadingSymbols(std::string_view text);
// A count on two digits at least, zero first ("07", "12", "140").
std::string twoDigits(long value);

}  // namespace ui
