// The menu's profile: the league standing, the player's name and the daily ascension.
#include "ui/ProfileScreen.hpp"

#include <cstdio>

#include "core/JsSemantics.hpp"
#include "records/DailySeed.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "ui/TextCase.hpp"

namespace ui {

using platform::SafeHtml;

namespace {

// The day's seed in upper-case hexadecimal, without leading zeros.
std::string dailySeedText(std::string_view day) {
  // Room to spare: a 32-bit value takes at most eight digits and the terminator. A seed of 48879
  // reads "BEEF".
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(records::dailySeed(day)));
  return buf;
}
}  // namespace

std::span<const IdBinding<ProfileElements>> ProfileElements::idBindings() {
  // Static, so the span handed out stays valid after the return.
  static const IdBinding<ProfileElements> TABLE[] = {
      {"league-panel", &E::leaguePanel},
      {"league-glyph", &E::leagueGlyph},
      {"league-name", &E::leagueName},
      {"league-detail", &E::leagueDetail},
      {"league-progress", &E::leagueProgress},
      {"player-profile-name", &E::playerProfileName},
      {"daily-ascension-btn", &E::dailyAscensionBtn},
      {"daily-info-btn", &E::dailyInfoBtn},
      {"daily-summary", &E::dailySummary},
      {"fragments-label", &E::fragmentsLabel},
  };
  return TABLE;
}

// Without the panel nothing is stored either, so refreshLeague has nothing to repeat.
void ProfileScreen::setLeague(const records::LeagueStanding& league) {
  if (!leaguePanel) return;
  // Kept so that a language change can redraw it. When refreshLeague calls, the argument is this
  // same stored object.
  currentLeague_ = league;
  dom().setStyle(leaguePanel, "--league-color", league.color);
  if (leagueGlyph) dom().setInnerHtml(leagueGlyph, iconHtml(league.iconId, league.glyph, "game-picto--league"));
  // The translation key is built from the league's id: an id of "gold" would look up
  // "league.gold".
  setText(leagueName, t("league") + " " + t("league." + std::string(league.id)));
  setText(leagueDetail, t("record") + " : " + t("floor") + " " + std::to_string(league.floor));
  // Progress is a fraction turned into a whole percentage for the bar: 0.376 gives a width of
  // "38%".
  if (leagueProgress)
    dom().setStyle(leagueProgress, "width", core::js::numberToString(core::js::round(league.progress * 100)) + "%");
}

void ProfileScreen::renderPlayerProfileName(std::string_view typed) {
  if (!playerProfileName) return;
  // Trimming comes before the empty test, so a name made only of spaces also gets the default.
  // Capitals come last and apply to the default too.
  std::string name = trimText(typed);
  if (name.empty()) name = t("defaultPlayerName");
  setText(playerProfileName, upperText(name));
}

void ProfileScreen::renderDailySummary() {
  if (!dailySummary) return;
  // In the daily mode the runs use the day kept when the page loaded.
  const std::string day = dailyModeDay_ ? *dailyModeDay_ : records::utcDay(shell().clock.epochMs());
  // The same day picks the ranking, the date displayed and the seed, so the three agree even when
  // the date has changed since the page loaded.
  const auto entries = shell().board.topDaily(day, 3);

  SafeHtml ranking;
  if (entries.empty()) {
    ranking = SafeHtml::fill(R"(<div class="daily-empty">{}</div>)", {t("dailyEmpty")});
  } else {
    // Ranks follow the order the board returns, counted from 1: a first entry at floor 12 reads
    // "#1" and "E12".
    for (std::size_t i = 0; i < entries.size(); ++i)
      ranking += SafeHtml::fill(R"(<div class="daily-rank-row"><b>#{}</b> <span>{}</span> <em>E{}</em></div>)",
                                {std::to_string(i + 1), entries[i].name, std::to_string(entries[i].floor)});
  }
  // The twelve placeholders take the twelve values by position, so a line added to the markup
  // needs its value at the same place in the list. The ranking goes in last, as markup already
  // built.
  const SafeHtml html = SafeHtml::fill(
      R"(<div class="daily-popover-head"><span class="daily-popover-icon" aria-hidden="true">{}</span>)"
      R"(<div><strong>{}</strong><small>{}</small></div></div>)"
      R"(<p>{}</p>)"
      R"(<div class="daily-rules"><div><span>{}</span><b>{}</b></div><div><span>{}</span><b>{}</b></div>)"
      R"(<div class="daily-rule-seed"><span>{}</span><b>{}</b></div></div>)"
      R"(<div class="daily-ranking"><strong>{}</strong>{}</div>)",
      {iconHtml("ui.ascension", "☀", "game-picto--inline"), t("dailyInfoTitle"), day, t("dailyInfoCopy"),
       t("dailyClass"), i18n::t("class.blade.name", {}, "Bûcheron"), t("dailyPower"),
       i18n::t("power.bulletTime.name", {}, "Bullet Time"), t("dailySeed"), dailySeedText(day), t("dailyRanking"),
       ranking});
  dom().setInnerHtml(dailySummary, html);
}

// Does nothing until a first standing has been set.
void ProfileScreen::refreshLeague() {
  if (currentLeague_) setLeague(*currentLeague_);
}

void ProfileScreen::renderFragments() {
  if (!fragmentsLabel) return;
  dom().setInnerHtml(fragmentsLabel, SafeHtml::fill("{} {}", {iconHtml("ui.fragments", "🔩", "game-picto--inline"),
                                                              std::to_string(shell().meta.fragments())}));
}

void ProfileScreen::toggleDailyPopover(Element dailyRow) {
  if (!dailyRow) return;
  // The open state is read from the row's class and not from a member, so this toggle stays right
  // after closeDailyPopoverOutside has removed the class.
  const bool open = !dom().hasClass(dailyRow, "popover-open");
  dom().toggleClass(dailyRow, "popover-open", open);
  setAttr(dailyInfoBtn, "aria-expanded", open ? "true" : "false");
}

void ProfileScreen::closeDailyPopoverOutside(Element target, Element dailyRow) {
  // A click inside the row passed the row's own listener on its way up (see UIManager::wireControls).
  const bool inside = clickInsideDailyRow_ || (target && target == dailyRow);
  // Cleared before any return, since the mark is good for one click. If it stayed set after a
  // click inside the row, the next click outside would be taken for an inside one and leave the
  // popover open.
  clickInsideDailyRow_ = false;
  if (inside || !dailyRow) return;
  dom().removeClass(dailyRow, "popover-open");
  setAttr(dailyInfoBtn, "aria-expanded", "false");
}

// The summary is rebuilt whole because its translated texts are part of its markup; the league
// line comes from the last standing stored.
void ProfileScreen::applyLanguage(std::string_view typedName) {
  setAttr(dailyInfoBtn, "aria-label", t("dailyInfoLabel"));
  renderPlayerProfileName(typedName);
  renderDailySummary();
  refreshLeague();
}

}  // namespace ui
