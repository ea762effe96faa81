#pragma once
// The two text tables that the lookup reads: French (the fallback) and English.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace i18n {

// Looked up by the caller's view of a key, without a copy of it.
struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using TextTable = std::unordered_map<std::string, std::string, TextKeyHash, std::equal_to<>>;

struct Dict {
  TextTable fr;
  TextTable en;
};

// The game's tables.
const Dict& dict();
// Replaces the tables the lookup reads (tests); null restores the game's.
void setDict(const Dict* replacement);

}  // namespace i18n
