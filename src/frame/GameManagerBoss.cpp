// The game object's side of the bosses: a boss brought into the arena and tracked as the boss
// objective does it, so that tests and the developer tools can fight one on any floor.
#include <algorithm>

#include "enemies/bosses/Boss.hpp"
#include "frame/GameManager.hpp"

namespace frame {

std::shared_ptr<enemies::Boss> GameManager::placeBoss(std::optional<core::Vec2> at) {
  floorState.placedBoss = floorLink.bringBoss(std::max(1, run.floor), at);
  return floorState.placedBoss;
}

void GameManager::trackBoss() {
  auto& boss = floorState.placedBoss;
  if (!boss || !floorLink.handOverBoss(*boss)) return;
  floorState.defeatedBossType = boss->bossType;
  boss.reset();
}

}  // namespace frame
