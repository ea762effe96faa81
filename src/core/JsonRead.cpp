// JSON.parse for stored texts and page messages. Our own reader rather than the library's,
// because stored text is outside input and must behave as the page's own reading does:
// bounded nesting, linear time on wide records (the library's ordered container searches its
// members on every insert), overflowing numbers as infinities, lone surrogates kept as a
// replacement character instead of failing the whole text, duplicate keys as in JavaScript.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Json.hpp"
#include "core/Utf8.hpp"

namespace core::js {

namespace {

struct Frame {
  bool object = false;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;
  std::unordered_map<std::string, std::size_t> index;
  std::string key;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<Json> run() {
    Json value;
    for (;;) {
      // At the start of a value.
      skipSpace();
      if (atEnd()) return std::nullopt;
      char c = s_[i_];
      if (c == '{' || c == '[') {
        ++i_;
        if (stack_.size() >= MAX_JSON_DEPTH) return std::nullopt;
        stack_.emplace_back();
        stack_.back().object = c == '{';
        skipSpace();
        if (!atEnd() && s_[i_] == (c == '{' ? '}' : ']')) {
          ++i_;
          value = close();
        } else {
          if (c == '{' && !readKey()) return std::nullopt;
          continue;
        }
      } else if (!scalar(value)) {
        return std::nullopt;
      }
      // A value is complete: hand it to its container, closing as many as end here.
      for (;;) {
        if (stack_.empty()) {
          skipSpace();
          if (!atEnd()) return std::nullopt;
          return value;
        }
        add(std::move(value));
        skipSpace();
        if (atEnd()) return std::nullopt;
        Frame& f = stack_.back();
        char next = s_[i_++];
        if (next == ',') {
          if (f.object && !readKey()) return std::nullopt;
          break;
        }
        if (next != (f.object ? '}' : ']')) return std::nullopt;
        value = close();
      }
    }
  }

 private:
  bool atEnd() const { return i_ >= s_.size(); }

  void skipSpace() {
    while (!atEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool readKey() {
    skipSpace();
    if (atEnd() || s_[i_] != '"') return false;
    if (!string(stack_.back().key)) return false;
    skipSpace();
    if (atEnd() || s_[i_] != ':') return false;
    ++i_;
    return true;
  }

  void add(Json value) {
    Frame& f = stack_.back();
    if (!f.object) {
      f.items.push_back(std::move(value));
      return;
    }
    // A repeated key keeps its first place and takes the last value.
    auto [it, fresh] = f.index.try_emplace(f.key, f.members.size());
    if (fresh) f.members.emplace_back(std::move(f.key), std::move(value));
    else f.members[it->second].second = std::move(value);
    f.key.clear();
  }

  Json close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    if (!f.object) {
      Json arr = Json::array();
      arr.get_ref<Json::array_t&>() = std::move(f.items);
      return arr;
    }
    Json obj = Json::object();
    // Members are unique already: fill the ordered container directly, without its search.
    auto& members = static_cast<Json::object_t::Container&>(obj.get_ref<Json::object_t&>());
    members.reserve(f.members.size());
    for (auto& [k, v] : f.members) members.emplace_back(std::move(k), std::move(v));
    return obj;
  }

  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool scalar(Json& out) {
    char c = s_[i_];
    if (c == '"') {
      std::string text;
      if (!string(text)) return false;
      out = std::move(text);
      return true;
    }
    if (c == 't') return literal("true") ? (out = true, true) : false;
    if (c == 'f') return literal("false") ? (out = false, true) : false;
    if (c == 'n') return literal("null") ? (out = nullptr, true) : false;
    return number(out);
  }

  bool digits() {
    std::size_t start = i_;
    while (!atEnd() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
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
    std::string token(s_.substr(start, i_ - start));
    // Integers a double holds exactly stay integers; larger ones read as JavaScript rounds them.
    if (integral && i_ - start <= 17) {
      long long v = std::strtoll(token.c_str(), nullptr, 10);
      constexpr long long EXACT = 1LL << 53;
      if (v != 0 && v >= -EXACT && v <= EXACT) return out = static_cast<std::int64_t>(v), true;
      if (v == 0 && !negative) return out = static_cast<std::int64_t>(0), true;
    }
    // Beyond a double's range JavaScript reads an infinity (strtod gives HUGE_VAL); "-0" too.
    out = std::strtod(token.c_str(), nullptr);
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
      if (c != '\\') {
        out += static_cast<char>(c);
        ++i_;
        continue;
      }
      ++i_;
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
  std::vector<Frame> stack_;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text) { return Reader(text).run(); }

}  // namespace core::js
