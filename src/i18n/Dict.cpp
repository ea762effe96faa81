#include "i18n/Dict.hpp"

#include "i18n/TextTables.hpp"

namespace i18n {

namespace {
const Dict* overrideDict = nullptr;

const Dict& gameDict() {
  static const Dict TABLES = [] {
    Dict d;
    auto rows = textRows();
    d.fr.reserve(rows.size());
    d.en.reserve(rows.size());
    for (const TextRow& row : rows) {
      d.fr.emplace(row.key, row.fr);
      d.en.emplace(row.key, row.en);
    }
    return d;
  }();
  return TABLES;
}
}  // namespace

const Dict& dict() { return overrideDict ? *overrideDict : gameDict(); }

void setDict(const Dict* replacement) { overrideDict = replacement; }

}  // namespace i18n
