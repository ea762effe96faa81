// The game over screen.
#include "ui/GameOverScreen.hpp"

#include <cmath>

#include "i18n/I18n.hpp"
#include "records/Leaderboard.hpp"

namespace ui {

namespace {
using platform::SafeHtml;

// One statistics line: two items, each its label and its value in bold.
SafeHtml statLine(const std::string& l1, const std::string& v1, const std::string& l2, const std::string& v2) {
  // The space after the dot is a no-break one, so a line that wraps there breaks before the dot
  // and keeps it with the second label.
  return SafeHtml::fill("<div>{} : <b>{}</b> \u00b7\u00a0{} : <b>{}</b></div>", {l1, v1, l2, v2});
}

// Minutes, not capped, then two-digit seconds.
std::string survival(double time) {
  // NaN, infinite, zero and negative times all become 0 and read "0:00"; the casts below need a
  // finite value.
  double t = std::isfinite(time) && time > 0 ? time : 0;
  long long minutes = static_cast<long long>(std::floor(t / 60));
  // The remainder is floored, never rounded up to 60: 3725.9 gives 62 minutes and 5.9 seconds,
  // shown as "62:05".
  long long seconds = static_cast<long long>(std::floor(std::fmod(t, 60)));
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}
}  // namespace

std::span<const IdBinding<GameOverElements>> GameOverElements::idBindings() {
  static const IdBinding<GameOverElements> TABLE[] = {
      {"gameover-screen", &E::screen},
      {"run-stats", &E::runStats},
      {"death-leaderboard", &E::deathLeaderboard},
      {"restart-btn", &E::restartBtn},
  };
  return TABLE;
}

// Title and body are looked up inside screen, so they depend on its row in the id table.
std::span<const SelectorBinding<GameOverElements>> GameOverElements::selectorBindings() {
  static const SelectorBinding<GameOverElements> TABLE[] = {
      {&E::screen, "h2", &E::title},
      {&E::screen, ".gameover-body", &E::body},
  };
  return TABLE;
}

// Gathers the statistics into one fragment, in reading order, and writes it to runStats in a
// single step. That replaces the last run's content, including a line added by setGlobalRank, so
// the global rank has to come after this call.
void GameOverScreen::show(const GameOverInfo& info) {
  // Kept in the member so that applyLanguage can later rewrite the same title, whether the run was
  // lost or given up.
  titleKey_ = info.abandoned ? "runAbandoned" : "gameover";
  if (title) dom().setTextContent(title, t(titleKey_));
  if (restartBtn) dom().setTextContent(restartBtn, t("replay"));
  const std::string rankLabel = info.rank ? "#" + std::to_string(*info.rank) : "—";

  SafeHtml stats;
  if (!info.records.empty()) {
    std::string joined;
    // The separator goes before each record but the first, so two records read "A · B" with none
    // left trailing.
    for (std::size_t i = 0; i < info.records.size(); ++i) joined += (i ? " · " : "") + info.records[i];
    stats += SafeHtml::fill("<div class=\"record-banner\">{} {} — {}</div>",
                            {iconHtml("ui.trophy", "🏆", "game-picto--inline"), t("recordBroken"), joined});
  }
  if (info.unrankedReason)
    stats += SafeHtml::fill("<div class=\"record-banner unranked\">{}</div>", {*info.unrankedReason});
  if (info.dailyDay)
    stats += SafeHtml::fill("<div class=\"fragments-earned\">{} ASCENSION DU JOUR · {}</div>",
                            {iconHtml("ui.ascension", "☀", "game-picto--inline"), *info.dailyDay});
  stats += statLine(t("runFloor"), std::to_string(info.floor), t("runRank"), rankLabel);
  stats += statLine(t("totalSurvival"), survival(info.time), t("runLevel"), std::to_string(info.level));
  stats += statLine(t("kills"), std::to_string(info.kills), t("elites"), std::to_string(info.eliteKills));
  // Earned is the sum of the run's own fragments and those of contracts: 12 and 5 show as 17. The
  // total is read from the shell's meta at this moment, not from info.
  stats += SafeHtml::fill("<div class=\"fragments-earned\">{} {}</div>",
                          {iconHtml("ui.fragments", "🔩", "game-picto--inline"),
                           t("fragmentsEarned", {{"earned", info.fragmentsEarned + info.contractFragments},
                                                 {"total", shell().meta.fragments()}})});
  // The best combo is part of this block, so a summary with an empty build shows neither.
  if (info.runSummary && !info.runSummary->build.empty()) {
    SafeHtml line;
    bool first = true;
    for (const auto& b : info.runSummary->build) {
      if (!first) line += SafeHtml::literal(" · ");
      first = false;
      // One entry never breaks between its picture and its name.
      SafeHtml entry =
          upgradeIconHtml(b.id.value_or(""), b.icon, "upgrade-picto--inline") + SafeHtml::fill(" {}", {b.name});
      // The count appears only from two copies up: three give "×3", a single one just its name.
      if (b.count > 1) entry += SafeHtml::fill(" ×{}", {std::to_string(b.count)});
      line += SafeHtml::fill("<span class=\"run-build-entry\">{}</span>", {entry});
    }
    stats += SafeHtml::fill("<div class=\"run-build\"><b>{}</b><div>{}</div><small>{}</small></div>",
                            {t("runBuild"), line, t("runBestCombo", {{"combo", info.runSummary->bestCombo}})});
  }
  // Tested apart from the build, so either block can appear without the other.
  if (info.runSummary && !info.runSummary->relics.empty()) {
    SafeHtml line;
    bool first = true;
    for (const auto& r : info.runSummary->relics) {
      if (!first) line += SafeHtml::literal(" · ");
      first = false;
      line += SafeHtml::fill("<span class=\"run-build-entry\">{}</span>",
                             {iconHtml(r.iconId, r.icon, "game-picto--inline") + SafeHtml::fill(" {}", {r.name})});
    }
    stats += SafeHtml::fill("<div class=\"run-build\"><b>{}</b><div>{}</div></div>", {t("runRelics"), line});
  }
  if (info.league) {
    const auto& l = *info.league;
    std::string small = l.ranked ? t("leagueRecord", {{"floor", l.floor}}) : t("leagueUnranked");
    // The league's colour is used twice, for the block's left border and for its glyph. Its id
    // completes the "league." translation key, so each id needs an entry of its own there.
    stats += SafeHtml::fill(
        "<div class=\"{}\" style=\"border-left-color: {}\"><span class=\"league-result-glyph\" style=\"color: {}\">{}"
        "</span><div>{} <b>{}</b></div><small>{}</small></div>",
        {l.promoted ? "league-result promoted" : "league-result", l.color, l.color,
         iconHtml(l.iconId, l.glyph, "game-picto--league"), t(l.promoted ? "leaguePromoted" : "league"),
         t("league." + l.id), small});
  }
  if (runStats) dom().setInnerHtml(runStats, stats);
  // The same console as the menu's drawer, on its first tab, without a close button.
  if (deathLeaderboard && renderBoard) renderBoard(deathLeaderboard, info.entryDate);

  // A tall screen opens on its title and the run's own lines, whatever the last one was left
  // scrolled to; the board, the run's row on it, lies below them in the same block.
  if (screen && title) dom().scrollWithin(screen, title);
  if (body && runStats) dom().scrollWithin(body, runStats);
}

// Adds the global rank below statistics that show has already written. A position that comes while
// another layer is up is dropped. Each accepted call appends a further line, and the next show
// clears them.
void GameOverScreen::setGlobalRank(const records::RankPosition& position) {
  if (!runStats || nav().layer() != Layer::GameOver) return;
  // Only a real answer: finite numbers of at least 1.
  const double rank = position.rank, total = position.total;
  // The finite tests are needed beside the comparisons: NaN < 1 is false, so NaN would otherwise
  // pass. Rank 3 of 120 goes through, while a rank or total of 0 adds nothing.
  if (!std::isfinite(rank) || !std::isfinite(total) || rank < 1 || total < 1) return;
  Element line = dom().createElement("div");
  dom().addClass(line, "fragments-earned");
  dom().setTextContent(line, t("globalRank", {{"rank", rank}, {"total", total}}));
  dom().appendChild(runStats, line);
  // Released last, since the calls above still need the handle.
  dom().release(line);
}

// Rewrites only the title and the button; the statistics keep the language they were built in
// until the next show. Before any run has ended, the key is its initial "gameover".
void GameOverScreen::applyLanguage() {
  setText(title, t(titleKey()));
  setText(restartBtn, t("replay"));
}

}  // namespace ui
