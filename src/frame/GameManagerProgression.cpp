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
  if (!upgradeSystem_) return;
  // A level reached during a run's pause, floor clear or open offer keeps its card for the
  // next running frame; on the menu or after the run's end it stays gained without a card.
  if (state_ != State::RUNNING) {
    if (state_ == State::PAUSED || state_ == State::FLOORCLEAR || state_ == State::LEVELUP) ++run_.heldLevelUps;
    return;
  }
  state_ = State::LEVELUP;
  levelUpChoices_ = upgradeSystem_->rollChoices(3, runRandom());
  levelUpOpen_ = true;
  const int offer = ++levelUpOffer_;
  ui_->showLevelUp(
      levelUpChoices_, [this](std::string_view id) { return upgradeSystem_ ? upgradeSystem_->stackCount(id) : 0; },
      [this, offer](const progression::UpgradeCard& card) { pickUpgrade(offer, card); });
}

void GameManager::pickUpgrade(int offer, const progression::UpgradeCard& card) {
  // A pick from another offer, a second click, or one after the run ended or paused is ignored.
  if (state_ != State::LEVELUP || !levelUpOpen_ || offer != levelUpOffer_ || !upgradeSystem_) return;
  levelUpOpen_ = false;
  // The card may live in the list the screen is about to drop: keep a copy.
  const progression::UpgradeCard picked = card;
  levelUpChoices_.clear();
  upgradeSystem_->select(picked);
  ui_->hideLevelUp();
  if (xpSystem_) ui_->setXP(xpSystem_->currentXP(), xpSystem_->requiredXP(), xpSystem_->level, hasFullHealthXpBonus());
  if (player_) ui_->setHP(player_->health.hp, player_->health.maxHp);
  ui_->renderBuffs(progressionBuffs());
  state_ = State::RUNNING;
}

void GameManager::offerHeldLevelUp() {
  if (run_.heldLevelUps <= 0 || state_ != State::RUNNING) return;
  --run_.heldLevelUps;
  enterLevelUp();
}

void GameManager::closeLevelUp() {
  if (!levelUpOpen_) return;
  levelUpOpen_ = false;
  levelUpChoices_.clear();
  ui_->hideLevelUp();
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
  ui_->showRelicSelect(offer, [this](const progression::RelicDef& relic) { pickRelic(relic); });
}

void GameManager::pickRelic(const progression::RelicDef& relic) {
  if (state_ != State::FLOORCLEAR || !floor_.state().relicChoiceOpen) return;
  const progression::RelicDef picked = relic;
  progression::RelicContext target{player_.get(), &weapons_, &run_.relicEmberCore};
  if (picked.apply && player_) picked.apply(target);
  run_.relics.push_back(picked);
  ui_->renderBuffs(progressionBuffs());
  ui_->hidePowerSelect();
  nextFloor();
}

std::vector<core::BuffEntry> GameManager::progressionBuffs() const {
  std::vector<core::BuffEntry> rows;
  if (upgradeSystem_) rows = upgradeSystem_->buffList();
  for (const auto& relic : run_.relics) {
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
