#include "records/MetaProgression.hpp"

#include <algorithm>

#include "core/Json.hpp"

namespace records {

namespace {

const UnlockCost* costRow(std::string_view id) {
  for (const auto& row : UNLOCK_COSTS)
    if (row.id == id) return &row;
  return nullptr;
}

MetaState readState(std::string_view text, Shape& shape) {
  MetaState s;
  auto stored = core::js::parseJson(text);
  shape = shapeOf(stored);
  if (!stored || !stored->is_object()) return s;
  s.fragments = countOr0(*stored, "fragments");
  s.lifetime = countOr0(*stored, "lifetime");
  if (auto it = stored->find("unlocked"); it != stored->end() && it->is_array()) {
    // an item that is no id is skipped; the others stay bought
    for (const auto& id : *it)
      if (id.is_string()) s.unlocked.push_back(id.get<std::string>());
  }
  return s;
}

}  // namespace

bool MetaProgression::write(const MetaState& s) {
  Json j = Json::object();
  j["fragments"] = s.fragments;
  j["lifetime"] = s.lifetime;
  j["unlocked"] = s.unlocked;
  return writeStored(storage_, META_KEY, j, &read_);
}

const MetaState& MetaProgression::stored() const {
  return read_.get(storage_, META_KEY, [](const std::optional<std::string>& text, Shape& shape) {
    return text ? readState(*text, shape) : MetaState();
  });
}

MetaState MetaProgression::state() const { return stored(); }

std::int64_t MetaProgression::fragments() const { return stored().fragments; }

int MetaProgression::earnFromRun(const RunEntry& entry) { return awardFragments(entry.bossKills * FRAGMENTS_PER_BOSS); }

int MetaProgression::awardFragments(int amount) {
  MetaState s = state();
  s.fragments = addCounts(s.fragments, amount);
  s.lifetime = addCounts(s.lifetime, amount);
  write(s);
  return amount;
}

bool MetaProgression::isUnlocked(std::string_view id) const {
  if (id.starts_with("class:") && allClassesOpen_ && allClassesOpen_()) return true;
  if (!costRow(id)) return true;
  const auto& unlocked = stored().unlocked;
  return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
}

int MetaProgression::costOf(std::string_view id) {
  const UnlockCost* row = costRow(id);
  return row ? row->cost : 0;
}

bool MetaProgression::tryUnlock(std::string_view id) {
  if (isUnlocked(id)) return true;
  MetaState s = state();
  const int cost = costOf(id);
  if (s.fragments < cost) return false;
  s.fragments = addCounts(s.fragments, -cost);
  s.unlocked.emplace_back(id);
  return write(s);
}

}  // namespace records
