#pragma once
// The compiled text tables: one row per key with its French and English templates.
#include <span>
#include <string_view>

namespace i18n {

struct TextRow {
  std::string_view key;
  std::string_view fr;
  std::string_view en;
};

// Every row of the interface and content tables, in the data files' order.
std::span<const TextRow> textRows();

}  // namespace i18n
