// The game object's side of the bosses: a boss brought into the arena and tracked as the boss
// objective does it, so that tests and the developer tools can fight one on any floor.
#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "ui/UIManager.hpp"

namespace frame {

std::shared_ptr<enemies::Boss> GameManager::placeBoss(std::optional<core::Vec2> at) {
  const int floor = std::max(1, run.floor);
  if (spawner) spawner->bossPhase = true;
  core::Vec2 p;
  if (at) {
    p = *at;
  } else {
    const double u = core::random();
    const double a = u * core::TAU;
    const double distance = std::max(340.0, camera.offscreenRadius(-180));
    const double px = player ? player->x : 0, py = player ? player->y : 0;
    p = {px + std::cos(a) * distance, py + std::sin(a) * distance};
  }
  enemies::BossOptions o;
  o.x = p.x;
  o.y = p.y;
  o.level = xpSystem ? xpSystem->level : 1;
  o.hpMult = 1 + (floor - 1) * 0.14;
  auto boss = enemies::makeBoss(floor, o);
  boss->bindArena(&arenaLink);
  enemies.push_back(boss);
  floorState.placedBoss = boss;

  ui->showBossBar(boss->name);
  const arena::Sector& sector = *plan.theme.sector;
  ui::BossArrivalInfo banner;
  banner.name = boss->name;
  banner.sector = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  ui->showBossArrival(banner);
  ui->showToast(i18n::t("toast.bossBlocks", {{"name", boss->name}}, "☠️ {name} BLOQUE LA MONTÉE"), 3000,
                "ui.bossArrival");
  camera.addShake(0.6);
  core::events.emit(core::ev::BossSpawned{boss, p.x, p.y, boss->name, boss->color});
  return boss;
}

void GameManager::trackBoss() {
  auto& boss = floorState.placedBoss;
  if (!boss) return;
  // Made during the enemy pass, these first act in the next frame.
  if (boss->pendingClone) {
    enemies.push_back(std::move(boss->pendingClone));
    boss->pendingClone.reset();
  }
  if (!boss->pendingAdds.empty()) {
    enemies.insert(enemies.end(), boss->pendingAdds.begin(), boss->pendingAdds.end());
    boss->pendingAdds.clear();
  }
  ui->setBossHP(boss->totalHp() / boss->maxHp);
  if (boss->fullyDead()) {
    ui->hideBossBar();
    floorState.defeatedBossType = boss->bossType;
    boss.reset();
  }
}

}  // namespace frame
