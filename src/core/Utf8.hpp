#pragma once
// The game's UTF-8 reader and writer (the score service decodes its requests on its own).
// Broken input reads as the page's TextDecoder reads it: each maximal invalid subpart (a lone
// lead, a sequence cut short, an overlong or surrogate form stopped at its first out-of-range
// byte) is one U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct Utf8Char {
  char32_t value;      // U+FFFD for a broken sequence
  std::size_t length;  // bytes taken, at least 1
  bool valid;          // false: value is the replacement for a broken sequence
};

// The character that starts at text[i] (i < text.size()).
Utf8Char decodeUtf8At(std::string_view text, std::size_t i);

// Appends the character's encoding; a surrogate or a value beyond U+10FFFF writes U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

// The text with every broken sequence replaced by U+FFFD.
std::string wellFormedUtf8(std::string_view text);

}  // namespace core
