#pragma once
// Strings the browser libraries (js/) hand to C++ are malloc'ed there; this takes them over.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace webglue {

// Takes ownership of a library string (null for none).
inline std::optional<std::string> takeString(char* p) {
  if (!p) return std::nullopt;
  std::string s(p);
  std::free(p);
  return s;
}

// Takes ownership of a sized library string: a 32-bit byte count, then the bytes.
inline std::optional<std::string> takeSizedString(char* p) {
  if (!p) return std::nullopt;
  std::uint32_t length;
  std::memcpy(&length, p, sizeof length);
  std::string s(p + sizeof length, length);
  std::free(p);
  return s;
}

}  // namespace webglue
