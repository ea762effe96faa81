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
  if (!run_) return;
  // A level reached during a run's pause, floor clear or open offer keeps its card for the
  // next running frame; on the menu or after the run's end it stays gained without a card.
  if (state_ != GameState::Running) {
    if (state_ == GameState::Paused || state_ == GameState::FloorClear || state_ == GameState::LevelUp)
      ++run_->record.heldLevelUps;
    return;
  }
  const int offer = run_->levelUp.open(run_->upgrades->rollChoices(3, runRandom()));
  ui_->showLevelUp(run_->levelUp.cards(),
                   [this, number = run_->record.number, offer](const progression::UpgradeCard& card) {
                     if (run_ && run_->record.number == number) pickUpgrade(offer, card);
                   });
  // The level-up screen, its cards filled just above.
  setState(GameState::LevelUp);
}

void GameManager::pickUpgrade(int offer, const progression::UpgradeCard& card) {
  // The offer alone refuses: a pick from another offer, a second click, or one after the
  // offer closed (the run's end closes it; it is open only in "levelup").
  const std::optional<progression::UpgradeCard> picked = run_->levelUp.take(offer, card);
  if (!picked) return;
  run_->upgrades->select(*picked);
  ui_->setXP(run_->xp->currentXP(), run_->xp->requiredXP(), run_->xp->level, hasFullHealthXpBonus());
  ui_->setHP(run_->player->health.hp, run_->player->health.maxHp);
  ui_->renderBuffs(progressionBuffs());
  setState(GameState::Running);
}

void GameManager::offerHeldLevelUp() {
  if (run_->record.heldLevelUps <= 0 || state_ != GameState::Running) return;
  --run_->record.heldLevelUps;
  enterLevelUp();
}

void GameManager::closeLevelUp() {
  // The screen goes with the state that follows.
  if (run_) run_->levelUp.close();
}

void GameManager::offerRelicChoice() {
  const std::optional<core::BossType> bossType = floor_->state().defeatedBossType;
  // The beaten boss's dossier opens in the archives before its relics are drawn.
  if (bossType) {
    records::ArchiveQuery beaten;
    beaten.bossType = *bossType;
    for (const auto& id : records::archiveIdsFor(beaten)) archives_.unlock(id);
  }
  std::vector<progression::RelicDef> offer =
      bossType ? progression::pickBossRelics(*bossType, runRandom()) : progression::pickRelics(runRandom());
  for (auto& relic : offer) relic = progression::displayRelic(relic);
  floor_->state().relicChoiceOpen = true;
  ui_->showRelicSelect(offer, [this](const progression::RelicDef& relic) { pickRelic(relic); });
}

void GameManager::pickRelic(const progression::RelicDef& relic) {
  if (state_ != GameState::FloorClear || !floor_->state().relicChoiceOpen) return;
  const progression::RelicDef picked = relic;
  if (picked.apply) picked.apply(run_->upgrades->context());
  run_->record.relics.push_back(picked);
  ui_->renderBuffs(progressionBuffs());
  ui_->hidePowerSelect();
  nextFloor();
}

std::vector<core::BuffEntry> GameManager::progressionBuffs() const {
  std::vector<core::BuffEntry> rows = run_->upgrades->buffList();
  for (const auto& relic : run_->record.relics) {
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
