#include "ui/TextCase.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/Utf8.hpp"

namespace ui {

namespace {

// Code points that are letters or numbers, by block: every script's letters and digits that
// a game text may open with. Symbols, punctuation, spaces, emoji, variation selectors and
// joiners fall outside.
constexpr std::array<std::pair<char32_t, char32_t>, 60> LETTERS_AND_NUMBERS{{
    {0x30, 0x39},     {0x41, 0x5A},     {0x61, 0x7A},     {0xAA, 0xAA},     {0xB2, 0xB3},     {0xB5, 0xB5},
    {0xB9, 0xBA},     {0xBC, 0xBE},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2C1},    {0x2C6, 0x2D1},
    {0x2E0, 0x2E4},   {0x370, 0x374},   {0x376, 0x37D},   {0x37F, 0x37F},   {0x386, 0x386},   {0x388, 0x3F5},
    {0x3F7, 0x481},   {0x48A, 0x52F},   {0x531, 0x556},   {0x560, 0x588},   {0x5D0, 0x5EA},   {0x620, 0x64A},
    {0x660, 0x669},   {0x671, 0x6D3},   {0x6F0, 0x6FF},   {0x900, 0x939},   {0x966, 0x96F},   {0xE01, 0xE30},
    {0xE50, 0xE59},   {0x10A0, 0x10FF}, {0x1100, 0x11FF}, {0x1E00, 0x1FBC}, {0x1FC2, 0x1FFC}, {0x2070, 0x2071},
    {0x2074, 0x2079}, {0x207F, 0x2089}, {0x2090, 0x209C}, {0x2102, 0x2102}, {0x2107, 0x2107}, {0x210A, 0x2113},
    {0x2115, 0x2115}, {0x2119, 0x211D}, {0x2124, 0x2124}, {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
    {0x2776, 0x2793}, {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xFF10, 0xFF19}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0x20000, 0x2FA1F},
}};

bool isLetterOrNumber(char32_t c) {
  for (auto [lo, hi] : LETTERS_AND_NUMBERS)
    if (c >= lo && c <= hi) return true;
  return false;
}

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

std::string stripLeadingSymbols(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const core::Utf8Char c = core::decodeUtf8At(text, i);
    if (isLetterOrNumber(c.value)) break;
    i += c.length;
  }
  return std::string(text.substr(i));
}

std::string twoDigits(long value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02ld", value);
  return buf;
}

}  // namespace ui
