#include "core/JsSemantics.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace core::js {

namespace {

// Whether the decimal `digits` x 10^exp10 reads back as v. A whole number below 2^53 and a
// power of ten up to 10^22 are exact doubles, so one multiplication or division rounds the
// decimal as reading it would; other decimals are read (the WebAssembly build's strtod is dear).
bool readsBackAs(const char* text, const std::string& digits, int exp10, double v) {
  constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t EXACT = std::uint64_t{1} << 53;
  std::uint64_t whole = 0;
  for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
  if (digits.size() <= 16 && whole <= EXACT && exp10 >= -22 && exp10 <= 22) {
    const double w = static_cast<double>(whole);
    return (exp10 >= 0 ? w * POW10[exp10] : w / POW10[-exp10]) == v;
  }
  return std::strtod(text, nullptr) == v;
}

// The digits of buf ("d.ddde[+-]xx") without trailing zeros, and n with value = 0.d1d2... x 10^n.
void splitDigits(const char* buf, std::string& digits, int& n) {
  const char* e = std::strchr(buf, 'e');
  digits.clear();
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') digits += *p;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  n = std::atoi(e + 1) + 1;
}

// Shortest round-trip digits and decimal exponent: value = 0.d1d2d3... x 10^n.
// A decimal of at most 15 digits comes back from the nearest normal double when that is
// rounded to 15 digits: 15 digits that round-trip give the shortest once their trailing zeros
// go, and otherwise 16 or 17 do (17 always). A subnormal double holds fewer digits: it tries
// them all.
void shortestDigits(double v, std::string& digits, int& n) {
  char buf[40];
  if (v < std::numeric_limits<double>::min()) {
    for (int precision = 1; precision <= 17; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
      if (std::strtod(buf, nullptr) == v) break;
    }
    splitDigits(buf, digits, n);
    return;
  }
  for (const int precision : {15, 16}) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    splitDigits(buf, digits, n);
    if (readsBackAs(buf, digits, n - static_cast<int>(digits.size()), v)) return;
  }
  std::snprintf(buf, sizeof buf, "%.16e", v);
  splitDigits(buf, digits, n);
}

bool isJsSpace(std::string_view s, std::size_t i, std::size_t& len) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
    len = 1;
    return true;
  }
  // U+00A0, U+FEFF, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 in UTF-8
  auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  if (c == 0xC2 && at(1) == 0xA0) return len = 2, true;
  if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return len = 3, true;
  if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return len = 3, true;
  if (c == 0xE2 && at(1) == 0x80 &&
      ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
    return len = 3, true;
  if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return len = 3, true;
  if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return len = 3, true;
  return false;
}

std::string_view trimJs(std::string_view s) {
  std::size_t b = 0, len = 0;
  while (b < s.size() && isJsSpace(s, b, len)) b += len;
  std::size_t e = s.size();
  // walk back: try each possible width of a trailing space
  bool again = true;
  while (again && e > b) {
    again = false;
    for (std::size_t w = 1; w <= 3 && w <= e - b; ++w) {
      if (isJsSpace(s, e - w, len) && len == w) {
        e -= w;
        again = true;
        break;
      }
    }
  }
  return s.substr(b, e - b);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

double parseRadix(std::string_view digits, int radix) {
  if (digits.empty()) return NAN;
  double v = 0;
  for (char c : digits) {
    int d;
    if (isDigit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    else return NAN;
    if (d >= radix) return NAN;
    v = v * radix + d;
  }
  return v;
}

}  // namespace

std::string numberToString(double v) {
  if (std::isnan(v)) return "NaN";
  if (v == 0) return "0";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  std::string sign = v < 0 ? "-" : "";
  std::string s;
  int n = 0;
  shortestDigits(std::fabs(v), s, n);
  int k = static_cast<int>(s.size());
  if (k <= n && n <= 21) return sign + s + std::string(n - k, '0');
  if (0 < n && n <= 21) return sign + s.substr(0, n) + "." + s.substr(n);
  if (-6 < n && n <= 0) return sign + "0." + std::string(-n, '0') + s;
  std::string exp = (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
  if (k == 1) return sign + s + "e" + exp;
  return sign + s.substr(0, 1) + "." + s.substr(1) + "e" + exp;
}

double round(double v) {
  if (!std::isfinite(v)) return v;
  double r = std::floor(v);
  if (v - r >= 0.5) r += 1;
  if (r == 0 && std::signbit(v)) return -0.0;
  return r;
}

double toNumber(std::string_view text) {
  std::string_view s = trimJs(text);
  if (s.empty()) return 0;
  if (s.size() > 2 && s[0] == '0') {
    char p = s[1];
    if (p == 'x' || p == 'X') return parseRadix(s.substr(2), 16);
    if (p == 'o' || p == 'O') return parseRadix(s.substr(2), 8);
    if (p == 'b' || p == 'B') return parseRadix(s.substr(2), 2);
  }
  std::size_t i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') {
    neg = s[i] == '-';
    ++i;
  }
  if (s.substr(i) == "Infinity") return neg ? -INFINITY : INFINITY;
  // StrDecimalLiteral: digits [. digits] [e [+-] digits], or . digits ...
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return NAN;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return NAN;
  }
  if (i != s.size()) return NAN;
  return std::strtod(std::string(s).c_str(), nullptr);
}

}  // namespace core::js
