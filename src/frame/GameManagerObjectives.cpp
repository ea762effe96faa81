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
#include "objectives/BossObjective.hpp"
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
  objective = objectives::pickObjective(*this, run.floor);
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
  rule->apply(*this);
  floorModStatus = objectives::floorRuleStatus(*rule);
}

std::string GameManager::objectiveIconId() const {
  if (!objective) return {};
  if (const objectives::ObjectiveDef* def = objectives::findObjectiveDef(objective->kindId()))
    return std::string(def->iconId);
  if (dynamic_cast<const objectives::AscensionGate*>(objective.get())) return "ui.ascension";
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
  if (dynamic_cast<objectives::AscensionGate*>(objective.get())) {
    completeFloor();
    return true;
  }
  if (auto* bossObjective = dynamic_cast<objectives::BossObjective*>(objective.get()))
    if (bossObjective->boss) floorState.defeatedBossType = bossObjective->boss->bossType;
  beginAscension();
  return true;
}

void GameManager::updateCampingPressure(double dt) {
  if (!player) return;
  FloorState& f = floorState;
  // Measured before the player's update: the previous frame's displacement, dashes, pushes
  // and the arena's clamp included.
  const double moved = std::hypot(player->x - f.lastCampPos.x, player->y - f.lastCampPos.y);
  f.lastCampPos = {player->x, player->y};
  const bool moving = moved / std::max(dt, 0.001) > objectives::CAMP_MOVING_SPEED;
  f.campStill = moving ? std::max(0.0, f.campStill - objectives::CAMP_RECOVERY_RATE * dt) : f.campStill + dt;

  const int next = objectives::campingTier(f.campStill);
  if (next != f.campTier) {
    const int previous = f.campTier;
    f.campTier = next;
    f.campRage = next > 0;
    if (next > previous) {
      ui->showToast(i18n::t("toast.campingTier", {{"tier", next}}, "PRESSION DE LA TOUR {tier} — BOUGEZ !"), 2400,
                    "alert.campingDanger");
      camera.addShake(0.22 + 0.06 * next);
      core::events.emit(core::ev::RageStarted{next});
      f.campHordeTimer = std::min(f.campHordeTimer, 0.6);
    } else if (next == 0) {
      ui->showToast(i18n::t("toast.rageCalm", {}, "😮💨 Les mobs se calment"), 1800, "alert.campingCalm");
      core::events.emit<core::ev::RageEnded>();
    }
  }

  const enemies::CampPressure pressure = objectives::campingMultipliers(f.campTier);
  if (spawner) spawner->campPressure = pressure;
  // Converted allies keep their own stamps.
  for (const auto& e : enemies) {
    if (e->isAlly) continue;
    e->campTier = f.campTier;
    e->campRage = f.campTier > 0;
    e->campSpeedMult = pressure.speed;
    e->campDamageMult = pressure.damage;
  }

  if (f.campTier == 0) return;
  f.campHordeTimer -= dt;
  if (f.campHordeTimer > 0) return;
  f.campHordeTimer = objectives::campingHordeInterval(f.campTier);
  // Thrown without the horde's announcement and past the cap on live enemies.
  if (spawner && playerLink) spawner->spawnHorde(floorState.runTime, *playerLink, enemies);
}

}  // namespace frame
