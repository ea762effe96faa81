#include "records/RunSummary.hpp"

namespace records {

RunSummary buildRunSummary(const RunSummaryInput& in) {
  RunSummary s;
  s.floor = in.floor.value_or(1);
  s.kills = in.kills.value_or(0);
  s.eliteKills = in.eliteKills.value_or(0);
  s.bossKills = in.bossKills.value_or(0);
  s.bestCombo = in.bestCombo.value_or(0);
  for (const auto& b : in.build) {
    RunSummaryBuildItem item;
    if (b.id && !b.id->empty()) item.id = b.id;
    item.icon = b.icon;
    item.name = b.name;
    item.count = b.count;
    s.build.push_back(std::move(item));
  }
  for (const auto& r : in.relics) {
    RunSummaryRelic relic;
    if (!r.iconId.empty()) relic.iconId = r.iconId;
    relic.icon = r.icon;
    relic.name = r.name;
    s.relics.push_back(std::move(relic));
  }
  return s;
}

}  // namespace records
