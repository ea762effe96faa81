#pragma once
// Strings the browser libraries (js/) hand to C++ are malloc'ed there; this takes them over.
#include <cstdlib>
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

}  // namespace webglue
