// A run and its floors: the run start, the floor build, the floor's end and the choices
// between floors.
#include <algorithm>
#include <utility>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "objectives/FloorRule.hpp"
#include "player/ClassKind.hpp"
#include "player/Pickups.hpp"
#include "player/Powers.hpp"
#include "records/Archives.hpp"
#include "records/DailySeed.hpp"
#include "ui/UIManager.hpp"
#include "weapons/StartingWeapon.hpp"

namespace frame {

void GameManager::endRun() {
  closeLevelUp();
  floor_.reset();
  run_.reset();
}

void GameManager::showMenu() {
  // The run ends here: the game-over screen before the menu still showed its world.
  endRun();
  ui_->hideBossBar();
  ui_->hidePowerSelect();
  ui_->dailyModeDay = dailyMode_ ? dailyDay_ : std::nullopt;
  ui_->showMenu(player::CLASS_DEFS, [this](std::string_view classId, std::string_view name) {
    // The class is chosen; the second power's pick starts the run.
    music_->play(audio::MusicState::Menu, false, audio::MenuSection::Loadout);
    ui_->showPowerSelect({player::POWER_POOL.begin(), player::POWER_POOL.end()},
                         [this, classId = std::string(classId), name = std::string(name)](std::string_view powerId) {
                           startRun(classId, name, powerId);
                         });
  });
  // The menu's screen, its cards filled just above.
  setState(GameState::Menu);
  ui_->setLeague(records::League::summary(board_.load()));
  music_->play(audio::MusicState::Menu, false, audio::MenuSection::Main);
}

void GameManager::startRun(std::string_view classIdIn, std::string_view name, std::string_view powerIdIn) {
  std::string classId(classIdIn), powerId(powerIdIn);
  if (dailyMode_) {
    classId = player::CLASS_DEFS[static_cast<std::size_t>(player::PlayerClass::Blade)].id;
    powerId = "bulletTime";
  }
  RunState record;
  record.number = ++runSerial_;
  record.playerName = name;
  if (dailyMode_ && dailyDay_) core::setRunRandom(records::seededRandom(records::dailySeed(*dailyDay_)));
  else core::setRunRandom();
  // An id that no row has gives the first row.
  const player::PowerDef* power = player::findPower(powerId);
  if (!power) power = &player::POWER_POOL[0];
  record.equippedPowerId = power->id;

  endRun();
  run_ = std::make_unique<Run>(std::move(record), services_.random, rhythm_, *input_, classId, *power,
                               static_cast<RunHooks&>(*this));
  // A death closes an open card offer before the end of the run is heard.
  run_->player->health.onDeath = [this, died = run_->player->health.onDeath] {
    closeLevelUp();
    if (died) died();
  };
  run_->player->canDash = [this] { return run_->xp->spend(dashXpCost_); };

  // The run's first draw.
  const double pick = core::random();
  run_->record.contract =
      records::displayContract(records::CONTRACTS[static_cast<std::size_t>(pick * records::CONTRACTS.size())]);
  rhythm_.resetRun();
  run_->record.bestsAtStart = board_.bests();
  tempo_.reset();
  timeScale_ = 1;
  music_->setPlaybackRate(1);

  // The second power's choice gives way to the running game as the first floor begins.
  ui_->setDashMode(run_->player->usesShieldCharge() ? ui::DashMode::Charge : ui::DashMode::Dash);
  ui_->setXP(0, run_->xp->requiredXP(), 1, hasFullHealthXpBonus());
  ui_->renderBuffs({});
  ui_->setEquippedPower(run_->power);
  nextFloor();
}

void GameManager::updateContractHud() {
  if (!run_->record.contract) return;
  const auto& contract = run_->record.contract;
  records::ContractStats stats{run_->record.floor, run_->record.kills, run_->record.eliteKills, run_->record.bossKills};
  ui_->setContract(&*contract, records::contractProgress(contract->def, stats),
                   records::isContractComplete(contract->def, stats));
}

void GameManager::nextFloor() {
  ++run_->record.floor;
  const int floor = run_->record.floor;
  // The last floor lets go of its objective and rule before the next is built.
  floor_.reset();
  updateContractHud();

  run_->player->startFloor();
  ui_->setHP(run_->player->health.hp, run_->player->health.maxHp);
  camera_.snapTo(0, 0);

  // The floor's run-random draws: arena objects, objective, rule roll, then the music's track.
  floor_ = std::make_unique<Floor>(camera_, *ui_, rhythm_, services_.random, *run_, floor,
                                   std::exchange(run_->record.pendingFloorModifier, std::nullopt));

  const arena::FloorPlan& plan = floor_->plan();
  const arena::Sector& sector = *plan.theme.sector;
  std::string sectorName = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  records::ArchiveQuery reached;
  reached.sectorId = std::string(sector.id);
  for (const auto& id : records::archiveIdsFor(reached)) archives_.unlock(id);
  ui_->setAccent(plan.theme.accent);
  music_->play(audio::MusicState::Run, true, audio::SectorId(sector.id));
  music_->rampPlaybackRate(1, 500);

  ui_->setFloor(floor, sectorName);
  ui_->hideBossBar();

  std::string toast;
  if (sector.start == floor) toast = sectorName + " · ";
  toast += i18n::t("ui.floorLabel", {{"floor", floor}}, "ÉTAGE {floor}");
  if (const objectives::FloorObjective* objective = floor_->objective()) toast += " — " + objective->intro;
  const std::optional<objectives::FloorRuleStatus>& rule = floor_->ruleStatus();
  if (rule) toast += " · " + rule->name + " : " + rule->desc;
  const std::string toastIcon = rule ? rule->iconId : floor_->objectiveIconId();
  ui_->showToast(toast, rule ? 3800 : 3000,
                 toastIcon.empty() ? std::nullopt : std::optional<std::string_view>(toastIcon));

  if (!run_->record.floorRecordToasted && run_->record.bestsAtStart.floor > 0 &&
      floor > run_->record.bestsAtStart.floor) {
    run_->record.floorRecordToasted = true;
    core::events.emit<core::ev::RecordBeaten>();
    services_.timers.setTimeout(3100, [this, number = run_->record.number] {
      if (state_ == GameState::Running && run_ && run_->record.number == number)
        ui_->showToast(i18n::t("toast.floorRecord", {}, "🏆 NOUVEAU RECORD D'ÉTAGE !"), 2800, "alert.record");
    });
  }

  setState(GameState::Running);
}

void GameManager::beginAscension() { floor_->beginAscension(run_->record.floor); }

bool GameManager::handleObjectiveCompletion() {
  const objectives::FloorObjective* objective = floor_->objective();
  // A level-up or a death in this frame defers or ends the hand-over.
  if (!objective || !objective->completed || state_ != GameState::Running) return false;
  if (objective->isGate()) {
    completeFloor();
    return true;
  }
  if (std::optional<core::BossType> bossType = objective->bossType()) floor_->state().defeatedBossType = bossType;
  beginAscension();
  return true;
}

void GameManager::completeFloor() {
  setState(GameState::FloorClear);
  const int floor = run_->record.floor;
  const arena::FloorPlan& plan = floor_->plan();
  const bool bossFloor = plan.bossFloor;
  core::events.emit(core::ev::FloorCleared{floor, run_->player->x, run_->player->y, plan.theme.accent, bossFloor});
  bool record = board_.submitFloorTime(floor, run_->record.playerName, floor_->state().runTime);
  if (record) core::events.emit<core::ev::RecordBeaten>();
  music_->rampPlaybackRate(0.6, 500);
  ui_->showFloorClear(floor, record, bossFloor);
  services_.timers.setTimeout(2600, [this, bossFloor, number = run_->record.number, floor] {
    if (state_ != GameState::FloorClear || !run_ || run_->record.number != number || run_->record.floor != floor)
      return;
    // The choice screen takes the floor-clear screen's place.
    if (bossFloor) offerRelicChoice();
    else offerRiskChoice();
  });
}

void GameManager::offerRiskChoice() {
  floor_->state().riskChoiceOpen = true;
  ui_->showRiskChoice(ui::riskChoices(), [this, number = run_->record.number](const ui::RiskChoice& c) {
    if (run_ && run_->record.number == number) pickRisk(ui::riskRouteOf(c.id));
  });
}

void GameManager::pickRisk(ui::RiskRoute route) {
  // A pick counts once (the next floor, begun below, closes the choice), and only while the
  // choice is on screen.
  if (state_ != GameState::FloorClear || !floor_->state().riskChoiceOpen) return;
  std::optional<objectives::FloorRule> forced;
  if (route == ui::RiskRoute::Rest) {
    run_->player->health.heal(25);
    forced = objectives::FloorRule::Frenzy;
  } else if (route == ui::RiskRoute::Scavenge) {
    forced = objectives::FloorRule::Armored;
    run_->xp->gainXP(24);
  }
  run_->record.pendingFloorModifier = forced;
  ui_->hidePowerSelect();
  nextFloor();
}

}  // namespace frame
