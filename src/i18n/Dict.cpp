#include "i18n/Dict.hpp"

namespace i18n {

namespace {
const Dict* g_override = nullptr;

const Dict& gameDict() {
  // Filled from the text tables once they are compiled in.
  static const Dict tables;
  return tables;
}
}  // namespace

const Dict& dict() { return g_override ? *g_override : gameDict(); }

void setDict(const Dict* replacement) { g_override = replacement; }

}  // namespace i18n
