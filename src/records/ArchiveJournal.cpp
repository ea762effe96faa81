#include "records/ArchiveJournal.hpp"

#include <algorithm>

#include "core/JsSemantics.hpp"
#include "i18n/I18n.hpp"
#include "platform/Platform.hpp"

namespace records {

namespace {
constexpr std::string_view ARCHIVE_IDS[] = {
    "sector-recovery-basement",
    "sector-condemned-factory",
    "sector-contaminated-greenhouse",
    "sector-command-center",
    "sector-tower-heart",
    "boss-colossus",
    "boss-eye",
    "boss-hive",
    "boss-mitosis",
    "boss-prism",
    "boss-citadel",
    "boss-anchor",
    "contract-hunter",
    "contract-elite-hunter",
    "contract-climber",
    "contract-boss-slayer",
};
}  // namespace

std::vector<std::string> ArchiveJournal::unlocked() {
  std::vector<std::string> out;
  auto text = platform::current().storage.getItem(KEY);
  if (!text) return out;
  auto parsed = core::js::parseJson(*text);
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& id : *parsed)
    if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

bool ArchiveJournal::unlock(std::string_view id) {
  auto list = unlocked();
  if (std::find(list.begin(), list.end(), id) != list.end()) return false;
  list.emplace_back(id);
  platform::current().storage.setItem(KEY, core::js::stringify(core::js::Json(list)));
  return true;
}

std::vector<ArchiveEntry> ArchiveJournal::entries() {
  const auto open = unlocked();
  std::vector<ArchiveEntry> out;
  for (std::string_view id : ARCHIVE_IDS) {
    const std::string base = "archive." + std::string(id);
    out.push_back({std::string(id), i18n::t(base + ".title", {}, ""), i18n::t(base + ".text", {}, ""),
                   std::find(open.begin(), open.end(), id) != open.end()});
  }
  return out;
}

}  // namespace records
