#include "records/League.hpp"

#include <algorithm>

namespace records {

LeagueStanding League::fromFloor(int floor) {
  std::size_t index = 0;
  for (std::size_t i = 1; i < LEAGUES.size(); ++i) {
    if (LEAGUES[i].minFloor > floor) break;
    index = i;
  }
  LeagueStanding s;
  static_cast<LeagueDef&>(s) = LEAGUES[index];
  s.index = static_cast<int>(index);
  s.floor = floor;
  return s;
}

LeagueStanding League::summary(const std::vector<RunEntry>& entries) {
  int best = 0;
  for (const auto& e : entries)
    if (!e.dev) best = std::max(best, e.floor);
  LeagueStanding s = fromFloor(best);
  if (!s.nextFloor) {
    s.progress = 1;
  } else {
    double span = *s.nextFloor - s.minFloor;
    s.progress = std::clamp((best - s.minFloor) / span, 0.0, 1.0);
  }
  return s;
}

}  // namespace records
