#pragma once
// The grammar of JSON.parse as the page reads stored texts (see core/Json.hpp), with what is
// made of each value left to a handler: the reader checks the text and the nesting and tells
// the handler every value as it is read, in order. Readers of one record can so take what they
// need as it passes, without building the whole value first.
//
// A handler has:
//   void open(bool object);        a list or a record starts
//   void key(std::string& text);   a record's key (the handler may move it away)
//   void text(std::string& text);  a text value (likewise)
//   void value(Json&& value);      a number, true, false or null
//   void close();                  the innermost open list or record ends
// When the text does not read (bad grammar, nesting deeper than MAX_JSON_DEPTH, anything after
// the value), read() is false, at once; what the handler was told until then is to be dropped.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.hpp"
#include "core/Utf8.hpp"

namespace core::js {

// The bytes of each class the reader's loops run over, looked up rather than compared.
struct JsonBytes {
  bool space[256] = {};
  bool digit[256] = {};
  bool plain[256] = {};  // taken as they are inside a string: printable ASCII but '"' and '\\'
  constexpr JsonBytes() {
    for (unsigned char c : {' ', '\t', '\n', '\r'}) space[c] = true;
    for (int c = '0'; c <= '9'; ++c) digit[c] = true;
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  }
};
inline constexpr JsonBytes JSON_BYTES{};

template <typename Handler>
class JsonReader {
 public:
  JsonReader(std::string_view text, Handler& handler) : s_(text), handler_(handler) {}

  bool read() {
    for (;;) {
      // At the start of a value.
      skipSpace();
      if (atEnd()) return false;
      char c = s_[i_];
      if (c == '{' || c == '[') {
        ++i_;
        if (open_.size() >= MAX_JSON_DEPTH) return false;
        const bool object = c == '{';
        open_.push_back(object);
        handler_.open(object);
        skipSpace();
        if (!atEnd() && s_[i_] == (object ? '}' : ']')) {
          ++i_;
          close();
        } else {
          if (object && !readKey()) return false;
          continue;
        }
      } else if (!scalar()) {
        return false;
      }
      // A value is complete: closing as many containers as end here.
      for (;;) {
        if (open_.empty()) {
          skipSpace();
          return atEnd();
        }
        skipSpace();
        if (atEnd()) return false;
        const bool object = open_.back();
        char next = s_[i_++];
        if (next == ',') {
          if (object && !readKey()) return false;
          break;
        }
        if (next != (object ? '}' : ']')) return false;
        close();
      }
    }
  }

 private:
  bool atEnd() const { return i_ >= s_.size(); }

  static std::size_t byte(char c) { return static_cast<unsigned char>(c); }

  void skipSpace() {
    while (!atEnd() && JSON_BYTES.space[byte(s_[i_])]) ++i_;
  }

  void close() {
    open_.pop_back();
    handler_.close();
  }

  bool readKey() {
    skipSpace();
    if (atEnd() || s_[i_] != '"') return false;
    if (!string(text_)) return false;
    handler_.key(text_);
    skipSpace();
    if (atEnd() || s_[i_] != ':') return false;
    ++i_;
    return true;
  }

  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool scalar() {
    char c = s_[i_];
    if (c == '"') {
      if (!string(text_)) return false;
      handler_.text(text_);
      return true;
    }
    Json read;
    if (c == 't') {
      if (!literal("true")) return false;
      read = true;
    } else if (c == 'f') {
      if (!literal("false")) return false;
      read = false;
    } else if (c == 'n') {
      if (!literal("null")) return false;
      read = nullptr;
    } else if (!number(read)) {
      return false;
    }
    handler_.value(std::move(read));
    return true;
  }

  bool digits() {
    std::size_t start = i_;
    while (!atEnd() && JSON_BYTES.digit[byte(s_[i_])]) ++i_;
    return i_ > start;
  }

  bool number(Json& out) {
    std::size_t start = i_;
    bool negative = false;
    if (!atEnd() && s_[i_] == '-') ++i_, negative = true;
    if (atEnd()) return false;
    if (s_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    bool integral = true;
    if (!atEnd() && s_[i_] == '.') {
      ++i_;
      integral = false;
      if (!digits()) return false;
    }
    if (!atEnd() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      integral = false;
      if (!atEnd() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    // The C readers need a terminated text: short tokens are copied to the stack.
    const std::string_view token = s_.substr(start, i_ - start);
    char small[64];
    std::string large;
    const char* text = small;
    if (token.size() < sizeof small) {
      token.copy(small, token.size());
      small[token.size()] = '\0';
    } else {
      large.assign(token);
      text = large.c_str();
    }
    // Integers a double holds exactly stay integers; larger ones read as JavaScript rounds them.
    if (integral && token.size() <= 17) {
      long long v = std::strtoll(text, nullptr, 10);
      constexpr long long EXACT = 1LL << 53;
      if (v != 0 && v >= -EXACT && v <= EXACT) return out = static_cast<std::int64_t>(v), true;
      if (v == 0 && !negative) return out = static_cast<std::int64_t>(0), true;
    }
    // Beyond a double's range JavaScript reads an infinity (strtod gives HUGE_VAL); "-0" too.
    out = std::strtod(text, nullptr);
    return true;
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool hex4(char32_t& unit) {
    if (i_ + 4 > s_.size()) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      int h = hexValue(s_[i_ + k]);
      if (h < 0) return false;
      unit = unit * 16 + static_cast<char32_t>(h);
    }
    i_ += 4;
    return true;
  }

  // One raw UTF-8 sequence; a broken one gives U+FFFD for each maximal invalid subpart (three
  // for an encoded surrogate), as the page's TextDecoder reads it.
  void rawChar(std::string& out) {
    const Utf8Char c = decodeUtf8At(s_, i_);
    if (c.valid) out.append(s_.substr(i_, c.length));
    else appendUtf8(out, REPLACEMENT_CHARACTER);
    i_ += c.length;
  }

  bool string(std::string& out) {
    out.clear();
    ++i_;  // the opening quote
    for (;;) {
      // A run of plain characters is taken at once.
      std::size_t run = i_;
      while (run < s_.size() && JSON_BYTES.plain[byte(s_[run])]) ++run;
      out.append(s_.substr(i_, run - i_));
      i_ = run;
      if (atEnd()) return false;
      auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        rawChar(out);
        continue;
      }
      ++i_;  // the backslash
      if (atEnd()) return false;
      char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t unit;
          if (!hex4(unit)) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
            std::size_t back = i_;
            i_ += 2;
            char32_t low;
            if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
              appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
              break;
            }
            i_ = back;  // not a pair: the next escape is read on its own
          }
          appendUtf8(out, unit);  // a lone surrogate writes U+FFFD
          break;
        }
        default: return false;
      }
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  Handler& handler_;
  std::vector<bool> open_;  // the open containers, innermost last: true for a record
  std::string text_;        // the text or key being read
};

}  // namespace core::js
