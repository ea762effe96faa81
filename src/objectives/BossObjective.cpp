#include "objectives/BossObjective.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "objectives/ObjectiveHelpers.hpp"

namespace objectives {

BossObjective::BossObjective(frame::GameManager& game, int floor) : FloorObjective(game, floor) {
  intro = i18n::t("objective.boss.intro", {}, "Un boss garde cet étage");
}

double BossObjective::bossHp() const { return boss ? boss->totalHp() : 0; }

void BossObjective::update(double dt) {
  if (completed) return;
  if (!boss) {
    delay -= dt;
    if (delay <= 0) arrive();
    return;
  }
  // What the boss made during the enemy pass joins now and first acts next frame.
  if (boss->pendingClone) {
    game.enemies.push_back(std::move(boss->pendingClone));
    boss->pendingClone.reset();
  }
  if (!boss->pendingAdds.empty()) {
    game.enemies.insert(game.enemies.end(), boss->pendingAdds.begin(), boss->pendingAdds.end());
    boss->pendingAdds.clear();
  }
  game.ui->setBossHP(bossHp() / boss->maxHp);
  if (boss->fullyDead()) {
    completed = true;
    game.ui->hideBossBar();
  }
}

void BossObjective::arrive() {
  // No timed elites or hordes for the rest of the floor, the gate included.
  if (game.spawner) game.spawner->bossPhase = true;
  const double u = core::random();
  const double angle = u * core::TAU;
  const double distance = std::max(MIN_SPAWN_DISTANCE, game.camera.offscreenRadius(-180));
  const double px = game.player ? game.player->x : 0;
  const double py = game.player ? game.player->y : 0;
  // Not held inside the arena: a boss may walk in from beyond the wall.
  enemies::BossOptions options;
  options.x = px + std::cos(angle) * distance;
  options.y = py + std::sin(angle) * distance;
  options.level = game.xpSystem ? game.xpSystem->level : 1;
  options.hpMult = 1 + (floor - 1) * 0.14;
  boss = enemies::makeBoss(floor, options);
  boss->bindArena(&game.arenaLink);
  game.enemies.push_back(boss);

  game.ui->showBossBar(boss->name);
  const arena::Sector& sector = *game.plan.theme.sector;
  ui::BossArrivalInfo banner;
  banner.name = boss->name;
  banner.sector = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  game.ui->showBossArrival(banner);
  game.ui->showToast(i18n::t("toast.bossBlocks", {{"name", boss->name}}, "☠️ {name} BLOQUE LA MONTÉE"), 3000,
                     "ui.bossArrival");
  game.camera.addShake(0.6);
  core::events.emit(core::ev::BossSpawned{boss, options.x, options.y, boss->name, boss->color});
}

ui::ObjectiveStatus BossObjective::hudStatus() {
  ui::ObjectiveStatus status;
  status.danger = true;
  if (!boss) {
    status.title = i18n::t("objective.boss.title", {}, "Boss de l'étage");
    status.detail = i18n::t("objective.boss.arrival", {{"time", fmt(delay)}}, "Arrivée dans {time}");
    status.progress = 1 - delay / ARRIVAL_DELAY;
    return status;
  }
  const double hp = bossHp();
  status.title = i18n::t("objective.boss.defeat", {{"name", boss->name}}, "Vaincre {name}");
  status.detail = i18n::t("objective.boss.hpLeft", {{"hp", std::ceil(std::max(0.0, hp))}}, "{hp} PV restants");
  status.progress = 1 - hp / boss->maxHp;
  return status;
}

std::unique_ptr<FloorObjective> makeBossObjective(frame::GameManager& game, int floor) {
  return std::make_unique<BossObjective>(game, floor);
}

}  // namespace objectives
