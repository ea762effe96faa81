#pragma once
// The page's text rules that the menus rely on: trimming white space at both ends and the
// case mapping of the two languages (ASCII and the Latin accented letters).
#include <string>
#include <string_view>

namespace ui {

// White space at either end removed, as the page's own trim does (Unicode spaces included).
std::string trimText(std::string_view text);
std::string upperText(std::string_view text);
std::string lowerText(std::string_view text);

}  // namespace ui
