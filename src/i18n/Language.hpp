#pragma once
// The page's two languages.
#include <cstdint>
#include <string_view>

namespace i18n {

enum class Language : std::uint8_t { Fr, En };

// The written code, as the stored settings and the text tables name it: "fr" or "en".
constexpr std::string_view languageCode(Language language) { return language == Language::En ? "en" : "fr"; }

}  // namespace i18n
