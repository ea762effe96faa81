#include "records/MetaProgression.hpp"

#include <algorithm>

#include "core/JsSemantics.hpp"
#include "platform/Platform.hpp"

namespace records {

namespace {

struct UnlockCost {
  std::string_view id;
  int cost;
};
constexpr UnlockCost UNLOCK_COSTS[] = {
    {"class:blade", 25}, {"class:gunner", 45}, {"class:engineer", 65},
    {"class:tank", 85},  {"power:magnet", 40}, {"power:allyElite", 80},
};

void save(const MetaState& state) {
  core::js::Json j = core::js::Json::object();
  j["fragments"] = state.fragments;
  j["lifetime"] = state.lifetime;
  j["unlocked"] = state.unlocked;
  platform::current().storage.setItem(MetaProgression::KEY, core::js::stringify(j));
}

}  // namespace

MetaState MetaProgression::load() {
  MetaState state;
  auto text = platform::current().storage.getItem(KEY);
  if (!text) return state;
  auto parsed = core::js::parseJson(*text);
  if (!parsed || !parsed->is_object()) return state;
  const auto& j = *parsed;
  if (auto it = j.find("fragments"); it != j.end() && it->is_number())
    state.fragments = std::max(0, static_cast<int>(it->get<double>()));
  if (auto it = j.find("lifetime"); it != j.end() && it->is_number())
    state.lifetime = std::max(0, static_cast<int>(it->get<double>()));
  if (auto it = j.find("unlocked"); it != j.end() && it->is_array())
    for (const auto& id : *it)
      if (id.is_string()) state.unlocked.push_back(id.get<std::string>());
  return state;
}

int MetaProgression::fragments() { return load().fragments; }

int MetaProgression::awardFragments(int amount) {
  MetaState state = load();
  state.fragments += amount;
  state.lifetime += amount;
  save(state);
  return amount;
}

int MetaProgression::costOf(std::string_view unlockId) {
  for (const auto& row : UNLOCK_COSTS)
    if (row.id == unlockId) return row.cost;
  return 0;
}

bool MetaProgression::isUnlocked(std::string_view unlockId) {
  if (costOf(unlockId) == 0) return true;
  const MetaState state = load();
  return std::find(state.unlocked.begin(), state.unlocked.end(), unlockId) != state.unlocked.end();
}

bool MetaProgression::tryUnlock(std::string_view unlockId) {
  if (isUnlocked(unlockId)) return true;
  MetaState state = load();
  const int cost = costOf(unlockId);
  if (state.fragments < cost) return false;
  state.fragments -= cost;
  state.unlocked.emplace_back(unlockId);
  save(state);
  return true;
}

}  // namespace records
