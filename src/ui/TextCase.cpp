#include "ui/TextCase.hpp"

#include <cstdint>
#include <vector>

#include "core/Utf8.hpp"

namespace ui {

namespace {

bool isSpace(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

char32_t toUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17E && c != 0x131 && c != 0x138 && c != 0x149) {
    // Latin Extended-A pairs: even upper / odd lower, but for the runs that are shifted by one
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (shifted) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  return c;
}

char32_t toLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x138 && c != 0x149) {
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (shifted) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

template <class F>
std::string mapText(std::string_view text, F f) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const core::Utf8Char cp = core::decodeUtf8At(text, i);
    if (cp.value == 0xDF && f('a') == 'A') out += "SS";  // ß has no single capital
    else core::appendUtf8(out, f(cp.value));             // a broken sequence writes U+FFFD
    i += cp.length;
  }
  return out;
}

}  // namespace

std::string trimText(std::string_view text) {
  std::size_t start = 0, end = text.size();
  while (start < end) {
    const core::Utf8Char cp = core::decodeUtf8At(text, start);
    if (!isSpace(cp.value)) break;
    start += cp.length;
  }
  // Walk forward and remember where the last non-space ended.
  std::size_t lastEnd = start;
  for (std::size_t i = start; i < end;) {
    const core::Utf8Char cp = core::decodeUtf8At(text, i);
    i += cp.length;
    if (!isSpace(cp.value)) lastEnd = i;
  }
  return core::wellFormedUtf8(text.substr(start, lastEnd - start));
}

std::string upperText(std::string_view text) { return mapText(text, toUpper); }
std::string lowerText(std::string_view text) { return mapText(text, toLower); }

}  // namespace ui
