// The menu's profile: the league standing, the player's name and the daily ascension.
#include "ui/ProfileScreen.hpp"

#include <cstdio>

#include "core/JsSemantics.hpp"
#include "records/DailySeed.hpp"
#include "records/Leaderboard.hpp"
#include "ui/TextCase.hpp"
#include "ui/UIManager.hpp"

namespace ui {

using platform::SafeHtml;

namespace {
using E = ProfileElements;

// The day's seed in upper-case hexadecimal, without leading zeros.
std::string dailySeedText(std::string_view day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(records::dailySeed(day)));
  return buf;
}
}  // namespace

std::span<const IdBinding<ProfileElements>> ProfileElements::idBindings() {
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

void UIManager::setLeague(const records::LeagueStanding& league) {
  if (!profile.leaguePanel) return;
  currentLeague = league;
  dom_.setStyle(profile.leaguePanel, "--league-color", league.color);
  if (profile.leagueGlyph)
    dom_.setInnerHtml(profile.leagueGlyph, iconHtml(league.iconId, league.glyph, "game-picto--league"));
  setText(profile.leagueName, t("league") + " " + t("league." + std::string(league.id)));
  setText(profile.leagueDetail, t("record") + " : " + t("floor") + " " + std::to_string(league.floor));
  if (profile.leagueProgress)
    dom_.setStyle(profile.leagueProgress, "width",
                  core::js::numberToString(core::js::round(league.progress * 100)) + "%");
}

void UIManager::renderPlayerProfileName() {
  if (!profile.playerProfileName) return;
  std::string name = trimText(menu.nameInput ? dom_.value(menu.nameInput) : std::string());
  if (name.empty()) name = t("defaultPlayerName");
  setText(profile.playerProfileName, upperText(name));
}

void UIManager::renderDailySummary() {
  if (!profile.dailySummary) return;
  // In the daily mode the runs use the day kept when the page loaded.
  const std::string day = dailyModeDay ? *dailyModeDay : records::utcDay();
  const auto entries = records::Leaderboard::topDaily(day, 3);

  SafeHtml ranking;
  if (entries.empty()) {
    ranking = SafeHtml::fill(R"(<div class="daily-empty">{}</div>)", {t("dailyEmpty")});
  } else {
    for (std::size_t i = 0; i < entries.size(); ++i)
      ranking += SafeHtml::fill(R"(<div class="daily-rank-row"><b>#{}</b> <span>{}</span> <em>E{}</em></div>)",
                                {std::to_string(i + 1), entries[i].name, std::to_string(entries[i].floor)});
  }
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
  dom_.setInnerHtml(profile.dailySummary, html);
}

void UIManager::refreshLeague() {
  if (currentLeague) setLeague(*currentLeague);
}

void UIManager::toggleDailyPopover() {
  if (!menu.dailyRow) return;
  const bool open = !dom_.hasClass(menu.dailyRow, "popover-open");
  dom_.toggleClass(menu.dailyRow, "popover-open", open);
  setAttr(profile.dailyInfoBtn, "aria-expanded", open ? "true" : "false");
}

void UIManager::closeDailyPopoverOutside(Element target) {
  // A click inside the row passed the row's own listener on its way up (see wireMenuControls).
  const bool inside = clickInsideDailyRow_ || (target && target == menu.dailyRow);
  clickInsideDailyRow_ = false;
  if (inside || !menu.dailyRow) return;
  dom_.removeClass(menu.dailyRow, "popover-open");
  setAttr(profile.dailyInfoBtn, "aria-expanded", "false");
}

}  // namespace ui
