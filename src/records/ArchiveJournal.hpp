#pragma once
// The tower archives: sixteen lore entries and which of them the runs have unlocked.
#include <string>
#include <string_view>
#include <vector>

namespace records {

struct ArchiveEntry {
  std::string id;
  std::string title;
  std::string text;
  bool unlocked = false;
};

struct ArchiveJournal {
  static constexpr std::string_view KEY = "zelmor_tower_archives_v1";

  static std::vector<std::string> unlocked();
  static bool unlock(std::string_view id);
  // The sixteen entries in table order, texts in the current language.
  static std::vector<ArchiveEntry> entries();
};

}  // namespace records
