// The end of a run (its records, fragments, boards, league and summary, then the game-over
// screen) and the live rank shown while it runs.
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/RhythmClock.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Json.hpp"
#include "frame/DevMode.hpp"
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
  return {std::string(l.id), std::string(l.iconId), std::string(l.glyph), std::string(l.color), l.floor, l.promoted,
          l.ranked};
}

ui::RunSummaryInfo summaryInfo(const records::RunSummary& s) {
  ui::RunSummaryInfo out;
  for (const auto& b : s.build) out.build.push_back({b.id, b.icon, b.name, b.count});
  out.bestCombo = s.bestCombo;
  for (const auto& r : s.relics) out.relics.push_back({r.iconId.value_or(""), r.icon, r.name});
  return out;
}

}  // namespace

namespace {

// The service's answer is shown only with a whole, finite rank and total of at least 1.
std::optional<records::RankPosition> rankFromAnswer(const std::optional<records::Json>& answer) {
  if (!answer || !answer->is_object()) return std::nullopt;
  auto whole = [&answer](std::string_view name) -> std::optional<int> {
    double v = records::numberOr(*answer, name, NAN);
    if (!std::isfinite(v) || v < 1 || v != std::floor(v) || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  };
  auto rank = whole("rank");
  auto total = whole("total");
  if (!rank || !total) return std::nullopt;
  return records::RankPosition{*rank, *total};
}

}  // namespace

void GameManager::enterGameOver(RunEnd how) {
  // Once per run, and only for a run still in play.
  if (state_ == State::GAMEOVER || state_ == State::MENU) return;
  state_ = State::GAMEOVER;
  ui_->hideBossBar();
  music_->rampPlaybackRate(0.55, 900);

  records::RunEntry entry;
  entry.name = run_.playerName;
  entry.floor = run_.floor;
  entry.kills = run_.kills;
  entry.eliteKills = run_.eliteKills;
  entry.bossKills = run_.bossKills;
  entry.time = static_cast<int>(core::js::round(run_.totalTime));
  entry.dev = DevMode::enabled();

  const records::LeagueStanding before = records::League::summary();

  std::vector<std::string> beaten;
  if (entry.floor > run_.bestsAtStart.floor)
    beaten.push_back(i18n::t("record.floor", {{"floor", entry.floor}}, "Étage {floor}"));
  if (entry.kills > run_.bestsAtStart.kills) beaten.push_back(std::to_string(entry.kills) + " kills");
  if (entry.eliteKills > run_.bestsAtStart.eliteKills)
    beaten.push_back(i18n::t("record.elites", {{"count", entry.eliteKills}}, "{count} élites"));
  if (!beaten.empty()) core::events.emit<core::ev::RecordBeaten>();

  // Each store step stands alone: a write the storage refuses loses that step only.
  const int fragmentsEarned = records::MetaProgression::earnFromRun(entry);

  // The screen counts the contract's reward among what the run earned.
  int contractFragments = 0;
  if (run_.contract) {
    const records::ContractStats stats{run_.floor, run_.kills, run_.eliteKills, run_.bossKills};
    if (records::isContractComplete(run_.contract->def, stats)) {
      if (!run_.contractRewarded) {
        records::MetaProgression::awardFragments(run_.contract->def.reward);
        run_.contractRewarded = true;
        contractFragments = run_.contract->def.reward;
      }
      records::ArchiveQuery q;
      q.contractId = std::string(run_.contract->def.id);
      q.complete = true;
      for (const auto& id : records::archiveIdsFor(q)) records::ArchiveJournal::unlock(id);
    }
  }

  std::optional<int> rank;
  std::optional<double> entryDate;
  globalRank_.reset();
  if (!entry.dev) {
    if (dailyMode_ && dailyDay_) {
      records::RunEntry daily = entry;
      daily.daily = true;
      rank = records::Leaderboard::addDaily(*dailyDay_, daily);
    } else {
      // The body is taken now, before the local board stamps the date.
      const int submitted = runSerial_;
      std::weak_ptr<bool> alive = alive_;
      records::GlobalLeaderboard::submit(entry, [this, submitted, alive](std::optional<records::Json> answer) {
        if (alive.expired() || state_ != State::GAMEOVER || runSerial_ != submitted) return;
        auto position = rankFromAnswer(answer);
        if (!position) return;
        globalRank_ = position;
        ui_->setGlobalRank(*position);
      });
      rank = records::Leaderboard::add(entry);
      for (const auto& stored : records::Leaderboard::load())
        if (stored.date && entry.date && *stored.date == *entry.date) entryDate = stored.date;
    }
  }

  records::LeagueStanding after = records::League::summary();
  after.promoted = !entry.dev && after.index > before.index;
  after.ranked = !entry.dev;

  records::RunSummaryInput summaryInput;
  summaryInput.floor = run_.floor;
  summaryInput.kills = run_.kills;
  summaryInput.eliteKills = run_.eliteKills;
  summaryInput.bossKills = run_.bossKills;
  summaryInput.bestCombo = audio::rhythm.bestCombo;
  // The build: the upgrade system's list (the rare cache, the cards taken, the synergies they
  // opened); the class's passive is the class's, not the build's.
  if (upgradeSystem_)
    for (auto& row : upgradeSystem_->buffList()) summaryInput.build.push_back(std::move(row));
  for (const auto& relic : run_.relics) summaryInput.relics.push_back({relic.iconId, relic.icon, relic.name});

  ui::GameOverInfo info;
  info.floor = run_.floor;
  info.time = run_.totalTime;
  info.level = xpSystem_ ? xpSystem_->level : 1;
  info.kills = run_.kills;
  info.eliteKills = run_.eliteKills;
  info.rank = rank;
  info.entryDate = entryDate;
  info.records = std::move(beaten);
  info.fragmentsEarned = fragmentsEarned;
  info.contractFragments = contractFragments;
  info.abandoned = how == RunEnd::Abandon;
  info.league = leagueResult(after);
  if (dailyMode_) info.dailyDay = dailyDay_;
  if (entry.dev) info.unrankedReason = i18n::t("ui.godRunUnranked", {}, "RUN GOD MODE — TEST LOCAL NON CLASSÉ");
  info.runSummary = summaryInfo(records::buildRunSummary(summaryInput));
  gameOverInfo_ = info;
  ui_->showGameOver(info);
}

void GameManager::updateLiveRank(double dt) {
  run_.liveRankTimer -= dt;
  if (run_.liveRankTimer > 0) return;
  run_.liveRankTimer = 1;
  const records::RankPosition pos = dailyMode_ && dailyDay_
                                        ? records::Leaderboard::dailyLiveRank(*dailyDay_, run_.floor, run_.kills)
                                        : records::Leaderboard::liveRank(run_.floor, run_.kills);
  ui::LiveRankInfo info;
  info.rank = pos.rank;
  info.total = pos.total;
  info.bestFloor = run_.bestsAtStart.floor;
  info.floor = run_.floor;
  if (auto best = records::Leaderboard::bestFloorTime(run_.floor))
    info.floorBest = ui::FloorBestInfo{best->name, best->time};
  info.floorTime = floor_.state().runTime;
  info.improved = pos.rank < run_.lastLiveRank;
  run_.lastLiveRank = std::min(run_.lastLiveRank, static_cast<double>(pos.rank));
  ++liveRankRefreshes_;
  liveRankInfo_ = info;
  ui_->setLiveRank(info);
}

}  // namespace frame
