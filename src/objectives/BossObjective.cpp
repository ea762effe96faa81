#include "objectives/BossObjective.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/I18n.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "objectives/ObjectiveHelpers.hpp"

namespace objectives {

BossObjective::BossObjective(FloorContext& context, int floor) : FloorObjective(context, floor) {
  intro = i18n::t("objective.boss.intro", {}, "Un boss garde cet étage");
}

double BossObjective::bossHp() const { return boss ? boss->totalHp() : 0; }

void BossObjective::update(double dt) {
  if (completed) return;
  if (!boss) {
    delay -= dt;
    // The arrival ends this frame's update.
    if (delay <= 0) boss = context.bringBoss(floor);
    return;
  }
  if (context.handOverBoss(*boss)) completed = true;
}

ObjectiveStatus BossObjective::hudStatus() {
  ObjectiveStatus status;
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

std::unique_ptr<FloorObjective> makeBossObjective(FloorContext& context, int floor) {
  return std::make_unique<BossObjective>(context, floor);
}

std::optional<core::BossType> BossObjective::bossType() const {
  if (!boss) return std::nullopt;
  return boss->bossType;
}

void BossObjective::describe(SceneWriter& out) const {
  out.number("delay", delay);
  out.flag("bossHere", boss != nullptr);
  if (!boss) return;
  out.number("bossHp", bossHp());
  out.number("bossMaxHp", boss->maxHp);
}

}  // namespace objectives
