// The game object's side of the floor objectives: building the floor's objective and rule,
// driving the objective each running frame, its hand-over to the ascension gate, and the
// camping pressure.
#include <algorithm>
#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/CampingPressure.hpp"
#include "objectives/FloorModifiers.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "ui/UIManager.hpp"

namespace frame {

void GameManager::releaseObjective() {
  // The outgoing objective lets go of what it holds before the next one is built.
  if (objective) objective->dispose();
  objective.reset();
}

void GameManager::buildFloorObjective() {
  releaseObjective();
  objective = objectives::pickObjective(floorLink, run.floor);
}

void GameManager::applyFloorRule() {
  if (floorModUnsub) {
    core::Unsubscribe release = std::move(floorModUnsub);
    floorModUnsub = nullptr;
    release();
  }
  floorState.floorSpeedMult = 1;
  floorState.fogActive = false;
  if (xpSystem) xpSystem->xpMult = 1;
  const objectives::FloorModifierDef* rule = nullptr;
  // A rule forced by the passage choice applies even on a boss floor, and draws nothing.
  if (run.pendingFloorModifier) {
    rule = objectives::findFloorModifier(*run.pendingFloorModifier);
  } else {
    rule = objectives::rollFloorModifier(run.floor, [] { return core::random("rollFloorModifier"); });
  }
  run.pendingFloorModifier.reset();
  floorState.floorModifier.reset();
  floorModStatus.reset();
  if (!rule) return;
  floorState.floorModifier = std::string(rule->id);
  rule->apply(floorLink);
  floorModStatus = objectives::floorRuleStatus(*rule);
}

std::string GameManager::objectiveIconId() const {
  if (!objective) return {};
  if (const objectives::ObjectiveDef* def = objectives::findObjectiveDef(objective->kindId()))
    return std::string(def->iconId);
  if (objective->isGate()) return "ui.ascension";
  return "help.objectives";
}

void GameManager::updateObjective(double dt, double worldDt) {
  if (!objective) return;
  // Only the gate runs on real time; each objective says which clock it takes.
  objective->update(objective->usesRealTime() ? dt : worldDt);
}

void GameManager::showObjectiveStatus() {
  if (!objective) return;
  ui->setObjective(objective->hudStatus(), floorModStatus ? &*floorModStatus : nullptr, objectiveIconId());
}

bool GameManager::handleObjectiveCompletion() {
  // A level-up or a death in this frame defers or ends the hand-over.
  if (!objective || !objective->completed || state != State::RUNNING) return false;
  if (objective->isGate()) {
    completeFloor();
    return true;
  }
  if (std::optional<std::string> bossType = objective->bossType()) floorState.defeatedBossType = std::move(bossType);
  beginAscension();
  return true;
}

void GameManager::updateCampingPressure(double dt) {
  if (!player) return;
  objectives::CampingPressure& camp = floorState.camping;
  // Measured before the player's update: the previous frame's displacement.
  const objectives::CampingPressure::Change change = camp.update(dt, {player->x, player->y});
  if (change == objectives::CampingPressure::Change::Rose) {
    ui->showToast(i18n::t("toast.campingTier", {{"tier", camp.tier}}, "PRESSION DE LA TOUR {tier} — BOUGEZ !"), 2400,
                  "alert.campingDanger");
    camera.addShake(0.22 + 0.06 * camp.tier);
    core::events.emit(core::ev::RageStarted{camp.tier});
  } else if (change == objectives::CampingPressure::Change::Calmed) {
    ui->showToast(i18n::t("toast.rageCalm", {}, "😮💨 Les mobs se calment"), 1800, "alert.campingCalm");
    core::events.emit<core::ev::RageEnded>();
  }

  const enemies::CampPressure pressure = camp.multipliers();
  if (spawner) spawner->campPressure = pressure;
  // Converted allies keep their own stamps.
  for (const auto& e : enemies) {
    if (e->isAlly) continue;
    e->campTier = camp.tier;
    e->campRage = camp.tier > 0;
    e->campSpeedMult = pressure.speed;
    e->campDamageMult = pressure.damage;
  }

  // Thrown without the horde's announcement and past the cap on live enemies.
  if (camp.hordeDue(dt) && spawner && playerLink) spawner->spawnHorde(floorState.runTime, *playerLink, enemies);
}

}  // namespace frame
