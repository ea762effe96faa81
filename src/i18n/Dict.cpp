#include "i18n/Dict.hpp"

#include "i18n/TextTables.hpp"

namespace i18n {

namespace {
const Dict* g_override = nullptr;

const Dict& gameDict() {
  static const Dict tables = [] {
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
  return tables;
}
}  // namespace

const Dict& dict() { return g_override ? *g_override : gameDict(); }

void setDict(const Dict* replacement) { g_override = replacement; }

}  // namespace i18n
