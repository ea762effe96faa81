// A run and its floors: the run start, the floor build, the floor's end and the choices
// between floors.
#include <algorithm>
#include <utility>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "frame/PlayerLink.hpp"
#include "i18n/I18n.hpp"
#include "player/ClassKind.hpp"
#include "player/Powers.hpp"
#include "records/Archives.hpp"
#include "records/DailySeed.hpp"
#include "ui/UIManager.hpp"

namespace frame {

void GameManager::showMenu() {
  state = State::MENU;
  ui->hideGameOver();
  ui->hideFloorClear();
  ui->hideLevelUp();
  ui->hideBossBar();
  ui->hidePowerSelect();
  ui->dailyModeDay = dailyMode ? dailyDay : std::nullopt;
  ui->showMenu(player::CLASS_DEFS, [this](std::string_view classId, std::string_view name) {
    // The class is chosen; the second power's pick starts the run.
    music->play("menu", false, "loadout");
    ui->showPowerSelect({player::POWER_POOL.begin(), player::POWER_POOL.end()},
                        [this, classId = std::string(classId), name = std::string(name)](std::string_view powerId) {
                          startRun(classId, name, powerId);
                        });
  });
  ui->setLeague(records::League::summary());
  music->play("menu", false, "main");
}

void GameManager::startRun(std::string_view classIdIn, std::string_view name, std::string_view powerIdIn) {
  std::string classId(classIdIn), powerId(powerIdIn);
  if (dailyMode) {
    classId = "blade";
    powerId = "bulletTime";
  }
  run = RunState{};
  run.number = ++runSerial;
  run.playerName = name;
  if (dailyMode && dailyDay) core::setRunRandom(records::seededRandom(records::dailySeed(*dailyDay)));
  else core::setRunRandom();
  // An id that no row has gives the first row.
  equippedPower = player::findPower(powerId);
  if (!equippedPower) equippedPower = &player::POWER_POOL[0];
  run.equippedPowerId = equippedPower->id;

  // The weapons and the medkits keep a reference to the player: they go first.
  weapons.clear();
  pickups.reset();
  player = std::make_unique<player::PlayerController>(*input);
  player->setClass(classId);
  playerLink = std::make_unique<PlayerLink>(*player);
  xpSystem = std::make_unique<progression::XPSystem>(playerLink.get());
  upgradeSystem = std::make_unique<progression::UpgradeSystem>(
      progression::UpgradeContext{player.get(), &weapons, xpSystem.get(), classId, std::nullopt});
  closeLevelUp();
  // A death closes an open card offer before the end of the run is heard.
  player->health.onDeath = [this, died = player->health.onDeath] {
    closeLevelUp();
    if (died) died();
  };
  effects = std::make_unique<effects::Effects>(effectsHooks());
  pickups = std::make_unique<player::Pickups>(*player);
  player::ClassLoadout loadout{*player, weapons};
  player::findClass(classId).apply(loadout);
  player->canDash = [this] { return xpSystem->spend(dashXpCost); };

  // The run's first draw.
  const double pick = core::random();
  run.contract =
      records::displayContract(records::CONTRACTS[static_cast<std::size_t>(pick * records::CONTRACTS.size())]);
  audio::rhythm.resetRun();
  run.bestsAtStart = records::Leaderboard::bests();
  tempo.reset();
  timeScale = 1;
  music->setPlaybackRate(1);

  ui->hideMenu();
  ui->hidePowerSelect();
  ui->setDashMode(player->usesShieldCharge() ? "charge" : "dash");
  ui->setXP(0, xpSystem->requiredXP(), 1, hasFullHealthXpBonus());
  ui->renderBuffs({});
  ui->setEquippedPower(equippedPower);
  nextFloor();
}

void GameManager::updateContractHud() {
  if (!run.contract) return;
  const auto& contract = run.contract;
  records::ContractStats stats{run.floor, run.kills, run.eliteKills, run.bossKills};
  ui->setContract(&*contract, records::contractProgress(contract->def, stats),
                  records::isContractComplete(contract->def, stats));
}

void GameManager::nextFloor() {
  ++run.floor;
  const int floor = run.floor;
  floor_.begin(floor);
  updateContractHud();

  if (xpSystem) xpSystem->crystals.clear();
  if (pickups) pickups->items.clear();
  // What the weapons left on the old arena has no place on the new one.
  for (const auto& w : weapons) w->clearLiveObjects();

  if (player) {
    player->startFloor();
    ui->setHP(player->health.hp, player->health.maxHp);
  }
  camera.snapTo(0, 0);

  floor_.state().powerAKillsNeeded = std::min(20 + 5 * floor, 100);

  // The floor's run-random draws: arena objects, objective, rule roll, then the music's track.
  floor_.populate(floor, std::exchange(run.pendingFloorModifier, std::nullopt));

  const arena::FloorPlan& plan = floor_.plan();
  const arena::Sector& sector = *plan.theme.sector;
  std::string sectorName = i18n::t(std::string("sector.") + sector.id, {}, sector.name);
  records::ArchiveQuery reached;
  reached.sectorId = std::string(sector.id);
  for (const auto& id : records::archiveIdsFor(reached)) records::ArchiveJournal::unlock(id);
  ui->setAccent(plan.theme.accent);
  music->play("run", true, sector.id);
  music->rampPlaybackRate(1, 500);

  ui->setFloor(floor, sectorName);
  ui->hideFloorClear();
  ui->hideBossBar();

  std::string toast;
  if (sector.start == floor) toast = sectorName + " · ";
  toast += i18n::t("ui.floorLabel", {{"floor", floor}}, "ÉTAGE {floor}");
  if (const objectives::FloorObjective* objective = floor_.objective()) toast += " — " + objective->intro;
  const std::optional<objectives::FloorRuleStatus>& rule = floor_.ruleStatus();
  if (rule) toast += " · " + rule->name + " : " + rule->desc;
  const std::string toastIcon = rule ? rule->iconId : floor_.objectiveIconId();
  ui->showToast(toast, rule ? 3800 : 3000,
                toastIcon.empty() ? std::nullopt : std::optional<std::string_view>(toastIcon));

  if (!run.floorRecordToasted && run.bestsAtStart.floor > 0 && floor > run.bestsAtStart.floor) {
    run.floorRecordToasted = true;
    core::events.emit<core::ev::RecordBeaten>();
    platform::current().timers.setTimeout(3100, [this, number = run.number] {
      if (state == State::RUNNING && run.number == number)
        ui->showToast(i18n::t("toast.floorRecord", {}, "🏆 NOUVEAU RECORD D'ÉTAGE !"), 2800, "alert.record");
    });
  }

  state = State::RUNNING;
}

void GameManager::beginAscension() { floor_.beginAscension(run.floor); }

bool GameManager::handleObjectiveCompletion() {
  const objectives::FloorObjective* objective = floor_.objective();
  // A level-up or a death in this frame defers or ends the hand-over.
  if (!objective || !objective->completed || state != State::RUNNING) return false;
  if (objective->isGate()) {
    completeFloor();
    return true;
  }
  if (std::optional<std::string> bossType = objective->bossType())
    floor_.state().defeatedBossType = std::move(bossType);
  beginAscension();
  return true;
}

void GameManager::completeFloor() {
  state = State::FLOORCLEAR;
  const int floor = run.floor;
  const arena::FloorPlan& plan = floor_.plan();
  const bool bossFloor = plan.bossFloor;
  core::events.emit(
      core::ev::FloorCleared{floor, player ? player->x : 0, player ? player->y : 0, plan.theme.accent, bossFloor});
  bool record = records::Leaderboard::submitFloorTime(floor, run.playerName, floor_.state().runTime);
  if (record) core::events.emit<core::ev::RecordBeaten>();
  music->rampPlaybackRate(0.6, 500);
  ui->showFloorClear(floor, record, bossFloor);
  platform::current().timers.setTimeout(2600, [this, bossFloor, number = run.number, floor] {
    if (state != State::FLOORCLEAR || run.number != number || run.floor != floor) return;
    if (bossFloor) {
      ui->hideFloorClear();
      offerRelicChoice();
    } else {
      offerRiskChoice();
    }
  });
}

void GameManager::offerRiskChoice() {
  floor_.state().riskChoiceOpen = true;
  ui->showRiskChoice(ui::riskChoices(), [this, number = run.number](const ui::RiskChoice& c) {
    if (run.number == number) pickRisk(c.id);
  });
}

void GameManager::pickRisk(std::string_view id) {
  // A pick counts once (the next floor, begun below, closes the choice), and only while the
  // choice is on screen.
  if (state != State::FLOORCLEAR || !floor_.state().riskChoiceOpen) return;
  std::optional<std::string> forced;
  if (id == "rest") {
    if (player) player->health.heal(25);
    forced = "frenzy";
  } else if (id == "scavenge") {
    forced = "armored";
    if (xpSystem) xpSystem->gainXP(24);
  }
  run.pendingFloorModifier = forced;
  ui->hidePowerSelect();
  nextFloor();
}

}  // namespace frame
