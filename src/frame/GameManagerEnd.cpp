// The end of a run (its records, fragments, boards, league and summary, then the game-over
// screen) and the live rank shown while it runs.
#include <algorithm>
#include <cmath>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "records/Archives.hpp"
#include "records/GlobalLeaderboard.hpp"
#include "records/League.hpp"
#include "records/MetaProgression.hpp"
#include "records/RunSummary.hpp"
#include "ui/UIManager.hpp"

namespace frame {

namespace {

// The records' own forms, as the game-over screen shows them.
ui::LeagueResultInfo leagueResult(const records::LeagueStanding& l) {
  // Filled by position, so the order must follow the fields of LeagueResultInfo. The texts are
  // copied into strings of their own.
  return {std::string(l.id), std::string(l.iconId), std::string(l.glyph), std::string(l.color), l.floor, l.promoted,
          l.ranked};
}

ui::RunSummaryInfo summaryInfo(const records::RunSummary& s) {
  ui::RunSummaryInfo out;
  for (const auto& b : s.build) out.build.push_back({b.id, b.icon, b.name, b.count});
  out.bestCombo = s.bestCombo;
  // A relic without an icon id gets an empty one; its icon is passed on as well.
  for (const auto& r : s.relics) out.relics.push_back({r.iconId.value_or(""), r.icon, r.name});
  return out;
}

}  // namespace

// Read at the end of the run: developer mode counts as it stands at this call. The time is rounded
// to whole seconds, 92.6 becoming 93, and no date is set.
records::RunEntry GameManager::runEntry() const {
  records::RunEntry entry;
  entry.name = run_->record.playerName;
  entry.floor = run_->record.floor;
  entry.kills = run_->record.kills;
  entry.eliteKills = run_->record.eliteKills;
  entry.bossKills = run_->record.bossKills;
  entry.time = static_cast<int>(core::js::round(run_->record.totalTime));
  entry.dev = devMode_.enabled();
  return entry;
}

void GameManager::enterGameOver(RunEnd how) {
  // An abandon lets the music play again even when the guard below then returns.
  if (how == RunEnd::Abandon) music_->setPaused(false);
  // Once per run, and only for a run still in play.
  if (state_ == GameState::GameOver || state_ == GameState::Menu) return;
  closeLevelUp();
  // The state changes before anything is stored, so a second call in the same run stops at the
  // guard above and cannot pay or submit twice.
  setState(GameState::GameOver);
  ui_->hideBossBar();
  music_->rampPlaybackRate(0.55, 900);

  records::RunEntry entry = runEntry();
  // The order matters: recordRun reads the league from the board before submitRun adds this run,
  // and showGameOver reads it again afterwards to tell a promotion.
  const RunRecords kept = recordRun(entry);
  const RunRanking ranking = submitRun(entry);
  showGameOver(how, entry, kept, ranking);
}

GameManager::RunRecords GameManager::recordRun(const records::RunEntry& entry) {
  RunRecords kept;
  kept.leagueBefore = records::League::summary(board_.load());

  // Measured against the bests held since the run's start. A tie is no record: with a best of
  // floor 7, reaching 7 adds nothing and reaching 8 does.
  if (entry.floor > run_->record.bestsAtStart.floor)
    kept.beaten.push_back(i18n::t("record.floor", {{"floor", entry.floor}}, "Étage {floor}"));
  if (entry.kills > run_->record.bestsAtStart.kills) kept.beaten.push_back(std::to_string(entry.kills) + " kills");
  if (entry.eliteKills > run_->record.bestsAtStart.eliteKills)
    kept.beaten.push_back(i18n::t("record.elites", {{"count", entry.eliteKills}}, "{count} élites"));
  if (!kept.beaten.empty()) core::events.emit<core::ev::RecordBeaten>();

  // Each store step stands alone: a write the storage refuses loses that step only.
  kept.fragmentsEarned = meta_.earnFromRun(entry);

  // The screen counts the contract's reward among what the run earned.
  if (run_->record.contract) {
    const records::ContractStats stats{run_->record.floor, run_->record.kills, run_->record.eliteKills,
                                       run_->record.bossKills};
    if (records::isContractComplete(run_->record.contract->def, stats)) {
      // The flag keeps the reward to one payment per run. If it was already paid,
      // contractFragments stays 0, while the archive entries below are still unlocked.
      if (!run_->record.contractRewarded) {
        meta_.awardFragments(run_->record.contract->def.reward);
        run_->record.contractRewarded = true;
        kept.contractFragments = run_->record.contract->def.reward;
      }
      records::ArchiveQuery q;
      q.contractId = std::string(run_->record.contract->def.id);
      q.complete = true;
      for (const auto& id : records::archiveIdsFor(q)) archives_.unlock(id);
    }
  }
  return kept;
}

GameManager::RunRanking GameManager::submitRun(records::RunEntry& entry) {
  RunRanking ranking;
  // Cleared before any return, so a developer or daily run does not keep the rank of an earlier
  // one.
  globalRank_.reset();
  if (entry.dev) return ranking;
  if (dailyMode_ && dailyDay_) {
    // A daily run goes to its day's board alone, not to the score service. The daily mark is set
    // on a copy, so the caller's entry stays unmarked, and no entry date is returned.
    records::RunEntry daily = entry;
    daily.daily = true;
    ranking.rank = board_.addDaily(*dailyDay_, daily);
    return ranking;
  }
  // The body is taken now, before the local board stamps the date.
  const int submitted = runSerial_;
  std::weak_ptr<bool> alive = alive_;
  records::GlobalLeaderboard(services_.http, services_.window)
      .submit(entry, [this, submitted, alive](std::optional<records::RankPosition> position) {
        // The weak pointer is tested first because the other tests read members of an object that
        // may be gone. The serial covers a late answer: if run 3's arrives on run 4's game-over
        // screen, the state matches but the serials differ, and it is dropped.
        if (alive.expired() || state_ != GameState::GameOver || runSerial_ != submitted || !position) return;
        globalRank_ = position;
        ui_->setGlobalRank(*position);
      });
  const records::BoardPlace place = board_.add(entry);
  ranking.rank = place.rank;
  // The board's row is highlighted only when the entry made it onto the stored board.
  if (place.stored) ranking.entryDate = entry.date;
  return ranking;
}

void GameManager::showGameOver(RunEnd how, const records::RunEntry& entry, const RunRecords& kept,
                               const RunRanking& ranking) {
  records::LeagueStanding after = records::League::summary(board_.load());
  // A promotion is a higher league index than before this run was stored; a developer run is
  // neither promoted nor ranked.
  after.promoted = !entry.dev && after.index > kept.leagueBefore.index;
  after.ranked = !entry.dev;

  records::RunSummaryInput summaryInput;
  summaryInput.floor = run_->record.floor;
  summaryInput.kills = run_->record.kills;
  summaryInput.eliteKills = run_->record.eliteKills;
  summaryInput.bossKills = run_->record.bossKills;
  summaryInput.bestCombo = rhythm_.bestCombo;
  // The build: the upgrade system's list (the rare cache, the cards taken, the synergies they
  // opened); the class's passive is the class's, not the build's.
  for (auto& row : run_->upgrades->buffList()) summaryInput.build.push_back(std::move(row));
  for (const auto& relic : run_->record.relics) summaryInput.relics.push_back({relic.iconId, relic.icon, relic.name});

  ui::GameOverInfo info;
  info.floor = run_->record.floor;
  info.time = run_->record.totalTime;
  info.level = run_->xp->level;
  info.kills = run_->record.kills;
  info.eliteKills = run_->record.eliteKills;
  info.rank = ranking.rank;
  info.entryDate = ranking.entryDate;
  info.records = kept.beaten;
  info.fragmentsEarned = kept.fragmentsEarned;
  info.contractFragments = kept.contractFragments;
  info.abandoned = how == RunEnd::Abandon;
  info.league = leagueResult(after);
  if (dailyMode_) info.dailyDay = dailyDay_;
  if (entry.dev) info.unrankedReason = i18n::t("ui.godRunUnranked", {}, "RUN GOD MODE — TEST LOCAL NON CLASSÉ");
  info.runSummary = summaryInfo(records::buildRunSummary(summaryInput));
  gameOverInfo_ = info;
  ui_->showGameOver(info);
}

void GameManager::updateLiveRank(double dt) {
  run_->record.liveRankTimer -= dt;
  if (run_->record.liveRankTimer > 0) return;
  // Restarted at one second, so the boards are queried about once per second of play and not in
  // each frame.
  run_->record.liveRankTimer = 1;
  const records::RankPosition pos = dailyMode_ && dailyDay_
                                        ? board_.dailyLiveRank(*dailyDay_, run_->record.floor, run_->record.kills)
                                        : board_.liveRank(run_->record.floor, run_->record.kills);
  ui::LiveRankInfo info;
  info.rank = pos.rank;
  info.total = pos.total;
  info.bestFloor = run_->record.bestsAtStart.floor;
  info.floor = run_->record.floor;
  if (auto best = board_.bestFloorTime(run_->record.floor)) info.floorBest = ui::FloorBestInfo{best->name, best->time};
  info.floorTime = floor_->state().runTime;
  // Compared before the best rank is updated; a smaller rank is better. From a best of 5, rank 3
  // is an improvement and becomes the best; a later 4 is not, and 3 is kept.
  info.improved = pos.rank < run_->record.lastLiveRank;
  run_->record.lastLiveRank = std::min(run_->record.lastLiveRank, static_cast<double>(pos.rank));
  ++liveRankRefreshes_;
  liveRankInfo_ = info;
  ui_->setLiveRank(info);
}

}  // namespace frame
