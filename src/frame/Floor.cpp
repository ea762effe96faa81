#include "frame/Floor.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "arena/Arena.hpp"
#include "audio/RhythmClock.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "enemies/bosses/BossRotation.hpp"
#include "i18n/I18n.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/FloorModifiers.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "ui/UIManager.hpp"

namespace frame {
namespace {
// The least distance of a boss's arrival point from the player.
constexpr double BOSS_MIN_SPAWN_DISTANCE = 340;
}  // namespace

// ---- the build ----

Floor::Floor(arena::Camera& camera, ui::UIManager& ui, audio::RhythmClock& rhythm, platform::Random& cosmetic, Run& run,
             int floor, std::optional<objectives::FloorRule> forcedRule)
    : camera_(camera),
      ui_(ui),
      rhythm_(rhythm),
      cosmetic_(cosmetic),
      run_(run),
      plan_(arena::FloorPlan::forFloor(floor)) {
  // Drops land on this floor from here on, and its demolishers blast its enemies.
  killRuleRelease_ = run_.reactions->keepFloorKillRule(enemies::demolisherRule(enemies_, *run_.playerLink, camera_));
  run_.xp->setFloorCrystals(&crystals_);
  run_.pickups->setFloorMedkits(&medkits_);
  state_.powerAKillsNeeded = std::min(20 + 5 * floor, 100);
  spawner_ = std::make_unique<enemies::EnemySpawner>(&camera_, rhythm_, floor);
  // The floor's run-random draws: arena objects, objective, rule roll (the music's track follows).
  arenaObjects_ = arena::generateArenaObjects(floor, plan_.radius);
  objective_ = objectives::pickObjective(*this, floor);
  rhythm_.resetCombo();
  applyFloorRule(floor, forcedRule);
}

Floor::~Floor() {
  killRuleRelease_();
  releaseObjective();
  if (ruleRelease_) ruleRelease_();
  run_.xp->setFloorCrystals(nullptr);
  run_.pickups->setFloorMedkits(nullptr);
}

double Floor::animationClockMs() const { return rhythm_.nowMs(); }

void Floor::releaseObjective() {
  // The outgoing objective lets go of what it holds before the next one is built.
  if (objective_) objective_->dispose();
  objective_.reset();
}

void Floor::applyFloorRule(int floor, std::optional<objectives::FloorRule> forcedRule) {
  run_.xp->xpMult = 1;
  const objectives::FloorModifierDef* rule = nullptr;
  // A rule forced by the passage choice applies even on a boss floor, and draws nothing.
  if (forcedRule) {
    rule = &objectives::floorModifier(*forcedRule);
  } else {
    rule = objectives::rollFloorModifier(floor, [] { return core::random("rollFloorModifier"); });
  }
  state_.floorModifier.reset();
  ruleStatus_.reset();
  if (!rule) return;
  state_.floorModifier = rule->id;
  rule->apply(*this);
  ruleStatus_ = objectives::floorRuleStatus(*rule);
}

void Floor::beginAscension(int floor) {
  releaseObjective();
  objective_ = std::make_unique<objectives::AscensionGate>(*this, floor);
}

void Floor::forceObjective(const objectives::ObjectiveDef& def, int floor) {
  releaseObjective();
  objective_ = def.make(*this, floor);
}

// ---- the floor's steps of the frame ----

void Floor::updateCampingPressure(double dt) {
  const player::PlayerController& p = *run_.player;
  objectives::CampingPressure& camp = state_.camping;
  const objectives::CampingPressure::Change change = camp.update(dt, {p.x, p.y});
  if (change == objectives::CampingPressure::Change::Rose) {
    ui_.showToast(i18n::t("toast.campingTier", {{"tier", camp.tier}}, "PRESSION DE LA TOUR {tier} — BOUGEZ !"), 2400,
                  "alert.campingDanger");
    camera_.addShake(0.22 + 0.06 * camp.tier);
    core::events.emit(core::ev::RageStarted{camp.tier});
  } else if (change == objectives::CampingPressure::Change::Calmed) {
    ui_.showToast(i18n::t("toast.rageCalm", {}, "😮💨 Les mobs se calment"), 1800, "alert.campingCalm");
    core::events.emit<core::ev::RageEnded>();
  }

  const enemies::CampPressure pressure = camp.multipliers();
  if (spawner_) spawner_->campPressure = pressure;
  // Converted allies keep their own stamps.
  for (const auto& e : enemies_) {
    if (e->isAlly) continue;
    e->campTier = camp.tier;
    e->campRage = camp.tier > 0;
    e->campSpeedMult = pressure.speed;
    e->campDamageMult = pressure.damage;
  }

  // Thrown without the horde's announcement and past the cap on live enemies.
  if (camp.hordeDue(dt)) throwHorde();
}

weapons::TargetList Floor::combatTargets() const {
  weapons::TargetList targets;
  targets.reserve(enemies_.size() + arenaObjects_.size());
  for (const auto& e : enemies_) targets.push_back(e);
  for (const auto& o : arenaObjects_)
    if (o->destructible && !o->dead) targets.push_back(o);
  return targets;
}

// The spawner is the floor's from its build; a bench or a test may take it away to hold the
// crowd as it stands.
void Floor::updateSpawner(StepTime step) {
  if (spawner_) spawner_->update(step.world, state_.runTime, *run_.playerLink, enemies_);
}

void Floor::updateEnemySupport(StepTime step) {
  if (!spawner_) return;
  enemies::updateEnemySupport(
      step.world, enemies_, enemyHazards_, *spawner_, state_.runTime,
      [this](double x, double y, int n, const std::string& c, double v) { run_.effects->spawnBurst(x, y, n, c, v); });
  enemies::updateEnemyHazards(step.world, enemyHazards_, *run_.playerLink);
}

void Floor::updateEnemies(StepTime step, double musicSpeedMult, bool running) {
  enemies::PlayerTarget& target = *run_.playerLink;
  for (std::size_t i = 0; i < enemies_.size(); ++i) {
    auto e = enemies_[i];
    if (!e->dead) e->update(step.world, target, &enemyProjectiles_, musicSpeedMult * state_.floorSpeedMult, &enemies_);
  }
  for (const auto& e : enemies_)
    if (!e->isBoss && !e->isAlly) arena::pushCircleOutOfObjects(*e, arenaObjects_);
  for (const auto& o : arenaObjects_) o->update(step.world);
  enemies::resolveEnemySeparation(enemies_);
  // A touch that ends the run leaves the player without hit points.
  enemies::resolveEnemyContact(enemies_, target, [running, &target] { return running && target.hp() > 0; });
  enemies::tryFuseMobs(step.real, run_.record.fusionTimer, enemies_);
}

void Floor::updatePlayerShots(StepTime step, const weapons::TargetList& targets) {
  targetGrid_.fill(targets);
  for (std::size_t i = 0; i < deployed_.shots.size(); ++i) {
    auto shot = deployed_.shots[i];
    shot->update(step.real);
    if (!shot->dead) shot->checkHit(targetGrid_);
  }
}

void Floor::updateEnemyShots(StepTime step) {
  for (std::size_t i = 0; i < enemyProjectiles_.size(); ++i) {
    auto shot = enemyProjectiles_[i];
    if (!shot->phased) {
      shot->pulse += cosmetic_.next() * core::TAU;
      shot->phased = true;
    }
    shot->update(step.world);
    shot->bounceInArena(arenaLink_);
    if (!shot->dead) shot->checkPlayer(*run_.playerLink);
  }
}

void Floor::removeDead() {
  auto isDead = [](const auto& p) { return p->dead; };
  std::erase_if(deployed_.shots, isDead);
  std::erase_if(enemyProjectiles_, isDead);
  std::erase_if(enemies_, isDead);
  std::erase_if(arenaObjects_, isDead);
}

void Floor::updateObjective(StepTime step) {
  if (!objective_) return;
  // Only the gate runs on real time; each objective says which clock it takes.
  objective_->update(objective_->usesRealTime() ? step.real : step.world);
}

void Floor::showObjectiveStatus() {
  if (!objective_) return;
  ui_.setObjective(objective_->hudStatus(), ruleStatus_ ? &*ruleStatus_ : nullptr, objectiveIconId());
}

std::string Floor::objectiveIconId() const {
  if (!objective_) return {};
  if (const objectives::ObjectiveDef* def = objectives::findObjectiveDef(objective_->kindId()))
    return std::string(def->iconId);
  if (objective_->isGate()) return "ui.ascension";
  return "help.objectives";
}

// ---- objectives::FloorContext ----

enemies::PlayerTarget* Floor::player() { return run_.playerLink.get(); }
const enemies::PlayerTarget* Floor::player() const { return run_.playerLink.get(); }

core::Vec2 Floor::playerFacing() const { return run_.player->facing; }

void Floor::drainPlayer(double amount) { run_.player->health.drain(amount); }

void Floor::setControlsInverted(bool inverted) { run_.player->controlsInverted = inverted; }

void Floor::addEnemy(std::shared_ptr<enemies::Enemy> enemy) { enemies_.push_back(std::move(enemy)); }

void Floor::throwHorde() {
  if (spawner_) spawner_->spawnHorde(state_.runTime, *run_.playerLink, enemies_);
}

std::shared_ptr<enemies::Boss> Floor::bringBoss(int floor, std::optional<core::Vec2> at) {
  // No timed elites or hordes for the rest of the floor, the gate included.
  if (spawner_) spawner_->bossPhase = true;
  core::Vec2 p;
  if (at) {
    p = *at;
  } else {
    const double u = core::random();
    const double angle = u * core::TAU;
    const double distance = std::max(BOSS_MIN_SPAWN_DISTANCE, camera_.offscreenRadius(-180));
    const player::PlayerController& pc = *run_.player;
    // Not held inside the arena: a boss may walk in from beyond the wall.
    p = {pc.x + std::cos(angle) * distance, pc.y + std::sin(angle) * distance};
  }
  enemies::BossOptions options;
  options.x = p.x;
  options.y = p.y;
  options.level = run_.xp->level;
  options.hpMult = 1 + (floor - 1) * 0.14;
  std::shared_ptr<enemies::Boss> boss = enemies::makeBoss(floor, options, rhythm_);
  boss->bindArena(&arenaLink_);
  enemies_.push_back(boss);

  ui_.showBossBar(boss->name);
  const arena::Sector& sector = *plan_.theme.sector;
  ui::BossArrivalInfo banner;
  banner.name = boss->name;
  banner.sector = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  ui_.showBossArrival(banner);
  ui_.showToast(i18n::t("toast.bossBlocks", {{"name", boss->name}}, "☠️ {name} BLOQUE LA MONTÉE"), 3000,
                "ui.bossArrival");
  camera_.addShake(0.6);
  core::events.emit(core::ev::BossSpawned{boss->bossType, p.x, p.y, boss->name, boss->color});
  return boss;
}

bool Floor::handOverBoss(enemies::Boss& boss) {
  // Made during the enemy pass, these join now and first act in the next frame.
  if (boss.pendingClone) {
    enemies_.push_back(std::move(boss.pendingClone));
    boss.pendingClone.reset();
  }
  if (!boss.pendingAdds.empty()) {
    enemies_.insert(enemies_.end(), boss.pendingAdds.begin(), boss.pendingAdds.end());
    boss.pendingAdds.clear();
  }
  ui_.setBossHP(boss.totalHp() / boss.maxHp);
  if (!boss.fullyDead()) return false;
  ui_.hideBossBar();
  return true;
}

void Floor::toast(std::string_view text, double durationMs, std::string_view iconId) {
  ui_.showToast(text, durationMs, iconId);
}

void Floor::showAscensionGate(double timeLimit) { ui_.showAscensionGate(timeLimit); }

void Floor::shake(double amount) { camera_.addShake(amount); }

void Floor::burst(core::Vec2 at, int count, std::string_view color, double maxSpeed) {
  run_.effects->spawnBurst(at.x, at.y, count, std::string(color), maxSpeed);
}

void Floor::setSpeedMult(double mult) { state_.floorSpeedMult = mult; }

void Floor::setXpMult(double mult) { run_.xp->xpMult = mult; }

void Floor::setFog(bool on) { state_.fogActive = on; }

void Floor::grantRareCache() { run_.upgrades->grantExtractionRareCache(); }

void Floor::keepListener(core::Unsubscribe release) { ruleRelease_ = std::move(release); }

}  // namespace frame
