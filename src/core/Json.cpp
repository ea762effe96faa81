/*
 * Turns a parsed JSON value into text or a number by JavaScript's rules. stringify hands an output
 * string to write, which walks the value and appends to it, using writeString for texts and keys.
 * toString gives the looser String() form, and toNumber relies on it for arrays. The functions
 * share no state.
 */
#include "core/Json.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace core::js {

void writeString(std::string& out, std::string_view s) {
  out += '"';
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, pass
  // the c < 0x20 test and be escaped. This way they are copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

namespace {

// Calls itself for each nested value, so the call stack grows with the depth. parseJson stops at
// MAX_JSON_DEPTH; a value built in code has no such bound.
void write(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    // Integers keep all their digits here, while scalarToString goes through a double:
    // 9007199254740993 stays as it is here but becomes 9007199254740992 there.
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: {
      double d = v.get<double>();
      out += std::isfinite(d) ? numberToString(d) : "null";
      break;
    }
    case Json::value_t::string: writeString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        write(out, e);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        writeString(out, it.key());
        out += ':';
        write(out, it.value());
      }
      out += '}';
      break;
    }
    case Json::value_t::binary: out += "null"; break;
  }
}

}  // namespace

double toNumber(const Json* v) {
  if (!v) return NAN;
  switch (v->type()) {
    case Json::value_t::null: return 0;
    case Json::value_t::boolean: return v->get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return v->get<double>();
    case Json::value_t::string: return toNumber(v->get_ref<const std::string&>());
    // An array is read through its text: [] gives "" and so 0, [7] gives 7, and [1,2] gives "1,2"
    // and so NaN.
    case Json::value_t::array: return toNumber(toString(*v));
    default: return NAN;
  }
}

namespace {

std::string scalarToString(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return numberToString(v.get<double>());
    case Json::value_t::string: return v.get<std::string>();
    case Json::value_t::object: return "[object Object]";
    default: return "";
  }
}

}  // namespace

std::string toString(const Json& v) {
  if (!v.is_array()) return scalarToString(v);
  // Array.prototype.join, nested arrays flattened, null elements empty. A loop with its own
  // stack: stored text can nest arrays as deep as the reader allows.
  std::string out;
  std::vector<std::pair<const Json*, std::size_t>> stack{{&v, 0}};
  while (!stack.empty()) {
    // These are references into stack, so they must not be used after emplace_back, which may move
    // its elements. That is why next is advanced before the push. e stays valid, as it refers to
    // the JSON value.
    auto& [array, next] = stack.back();
    if (next == array->size()) {
      stack.pop_back();
      continue;
    }
    // The comma comes before the null test, so a null still leaves its empty place: [1,[2,null],3]
    // gives "1,2,,3".
    if (next > 0) out += ',';
    const Json& e = (*array)[next++];
    if (e.is_array()) stack.emplace_back(&e, 0);
    else if (!e.is_null()) out += scalarToString(e);
  }
  return out;
}

std::string stringify(const Json& value) {
  std::string out;
  write(out, value);
  return out;
}

}  // namespace core::js
