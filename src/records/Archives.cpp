#include "records/Archives.hpp"

#include <algorithm>

#include "i18n/I18n.hpp"

namespace records {

std::vector<std::string> archiveIdsFor(const ArchiveQuery& q) {
  auto given = [](const std::optional<std::string>& v) { return v && !v->empty(); };
  std::vector<std::string> ids;
  for (const auto& row : ARCHIVES) {
    bool match = (given(q.sectorId) && *q.sectorId == row.sectorId) || (q.bossType && q.bossType == row.bossType) ||
                 (q.complete && given(q.contractId) && *q.contractId == row.contractId);
    if (match) ids.emplace_back(row.id);
  }
  return ids;
}

// an item that is no id is skipped, so one damaged item costs that item alone
const std::vector<std::string>& ArchiveJournal::stored() const {
  return read_.get(storage_, ARCHIVES_KEY, [](const std::optional<std::string>& text, Shape& shape) {
    return text ? readTexts(*text, shape) : std::vector<std::string>();
  });
}

std::vector<std::string> ArchiveJournal::unlocked() const { return stored(); }

bool ArchiveJournal::unlock(std::string_view archiveId) {
  auto ids = unlocked();
  if (std::find(ids.begin(), ids.end(), archiveId) != ids.end()) return false;
  ids.emplace_back(archiveId);
  return writeStoredTexts(storage_, ARCHIVES_KEY, ids, &read_);
}

std::vector<ArchiveEntry> ArchiveJournal::entries() const {
  const auto& ids = stored();
  std::vector<ArchiveEntry> out;
  out.reserve(ARCHIVES.size());
  // one key buffer for every lookup: "archive.<id>.title", then ".text"
  std::string key;
  for (const auto& row : ARCHIVES) {
    key.assign("archive.").append(row.id);
    const std::size_t stem = key.size();
    ArchiveEntry e;
    e.id = row.id;
    e.title = i18n::t(key.append(".title"), {}, row.title);
    key.resize(stem);
    e.text = i18n::t(key.append(".text"), {}, row.text);
    e.sectorId = row.sectorId;
    e.bossType = row.bossType;
    e.contractId = row.contractId;
    e.unlocked = std::find(ids.begin(), ids.end(), row.id) != ids.end();
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace records
