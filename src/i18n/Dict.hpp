#pragma once
// The two text tables that the lookup reads: French (the fallback) and English.
#include <string>
#include <string_view>
#include <unordered_map>

namespace i18n {

using TextTable = std::unordered_map<std::string, std::string>;

struct Dict {
  TextTable fr;
  TextTable en;
};

// The game's tables.
const Dict& dict();
// Replaces the tables the lookup reads (tests); null restores the game's.
void setDict(const Dict* replacement);

}  // namespace i18n
