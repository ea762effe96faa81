// The level-up card offer and its pick, the relic offer after a boss floor and its pick, and
// the rows they add to the buff list.
#include "core/RunRandom.hpp"
#include "frame/GameManager.hpp"
#include "records/Archives.hpp"
#include "ui/UIManager.hpp"

namespace frame {

namespace {
core::RandomSource runRandom() {
  return [] { return core::random("levelUpOffer"); };
}
}  // namespace

void GameManager::enterLevelUp() {
  if (!upgradeSystem) return;
  // A level reached during a run's pause, floor clear or open offer keeps its card for the
  // next running frame; on the menu or after the run's end it stays gained without a card.
  if (state != State::RUNNING) {
    if (state == State::PAUSED || state == State::FLOORCLEAR || state == State::LEVELUP) ++run.heldLevelUps;
    return;
  }
  state = State::LEVELUP;
  levelUpChoices = upgradeSystem->rollChoices(3, runRandom());
  levelUpOpen = true;
  const int offer = ++levelUpOffer;
  ui->showLevelUp(
      levelUpChoices, [this](std::string_view id) { return upgradeSystem ? upgradeSystem->stackCount(id) : 0; },
      [this, offer](const progression::UpgradeCard& card) { pickUpgrade(offer, card); });
}

void GameManager::pickUpgrade(int offer, const progression::UpgradeCard& card) {
  // A pick from another offer, a second click, or one after the run ended or paused is ignored.
  if (state != State::LEVELUP || !levelUpOpen || offer != levelUpOffer || !upgradeSystem) return;
  levelUpOpen = false;
  // The card may live in the list the screen is about to drop: keep a copy.
  const progression::UpgradeCard picked = card;
  levelUpChoices.clear();
  upgradeSystem->select(picked);
  ui->hideLevelUp();
  if (xpSystem) ui->setXP(xpSystem->currentXP(), xpSystem->requiredXP(), xpSystem->level, hasFullHealthXpBonus());
  if (player) ui->setHP(player->health.hp, player->health.maxHp);
  ui->renderBuffs(progressionBuffs());
  state = State::RUNNING;
}

void GameManager::offerHeldLevelUp() {
  if (run.heldLevelUps <= 0 || state != State::RUNNING) return;
  --run.heldLevelUps;
  enterLevelUp();
}

void GameManager::closeLevelUp() {
  if (!levelUpOpen) return;
  levelUpOpen = false;
  levelUpChoices.clear();
  ui->hideLevelUp();
}

void GameManager::offerRelicChoice() {
  const std::optional<std::string> bossType = floor_.state().defeatedBossType;
  // The beaten boss's dossier opens in the archives before its relics are drawn.
  if (bossType) {
    records::ArchiveQuery beaten;
    beaten.bossType = *bossType;
    for (const auto& id : records::archiveIdsFor(beaten)) records::ArchiveJournal::unlock(id);
  }
  std::vector<progression::RelicDef> offer =
      bossType ? progression::pickBossRelics(*bossType, runRandom()) : progression::pickRelics(runRandom());
  for (auto& relic : offer) relic = progression::displayRelic(relic);
  floor_.state().relicChoiceOpen = true;
  ui->showRelicSelect(offer, [this](const progression::RelicDef& relic) { pickRelic(relic); });
}

void GameManager::pickRelic(const progression::RelicDef& relic) {
  if (state != State::FLOORCLEAR || !floor_.state().relicChoiceOpen) return;
  const progression::RelicDef picked = relic;
  progression::RelicContext target{player.get(), &weapons, &run.relicEmberCore};
  if (picked.apply && player) picked.apply(target);
  run.relics.push_back(picked);
  ui->renderBuffs(progressionBuffs());
  ui->hidePowerSelect();
  nextFloor();
}

std::vector<core::BuffEntry> GameManager::progressionBuffs() const {
  std::vector<core::BuffEntry> rows;
  if (upgradeSystem) rows = upgradeSystem->buffList();
  for (const auto& relic : run.relics) {
    core::BuffEntry row;
    row.icon = relic.icon;
    row.name = relic.name;
    row.count = 1;
    row.maxed = true;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace frame
