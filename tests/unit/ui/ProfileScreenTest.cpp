/*
 * Checks the parts of the menu that describe the player's standing: the league panel, the summary
 * of the daily climb and the popover that holds it. The tests write leaderboard records as JSON
 * into the fake storage, build the interface, then read the texts, styles and classes on the page.
 * Storage, language and clock are set before the menu is shown, because the summary is drawn from
 * them at that moment. The league takes another path: the test computes its summary from the
 * stored runs and hands it to setLeague().
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.hpp"
#include "records/Leaderboard.hpp"

namespace {

using menutest::MenuFixture;
using menutest::Parsed;
using platform::Element;

class ProfileScreenTest : public MenuFixture {
 public:
  // Midday UTC of a day, as the fake clock's wall time.
  void setDay(double epochMsOfMidday) { fp().clock.epoch = epochMsOfMidday; }
};

TEST_F(ProfileScreenTest, SetLeagueShowsTheStandingFromTheBestFloor) {
  // The pairs cover both languages and the ends of the scale. Floors 45 and 60 both fill the bar
  // to 100%, so the width stops there however high the record goes.
  const struct {
    int bestFloor;
    const char* lang;
    const char* name;
    const char* detail;
    const char* width;
    const char* color;
  } cases[] = {
      {0, "fr", "LIGUE FER", "Record : étage 0", "0%", "#b8c0c8"},
      {0, "en", "LEAGUE IRON", "Record : floor 0", "0%", "#b8c0c8"},
      {9, "fr", "LIGUE BRONZE", "Record : étage 9", "50%", "#d28a5c"},
      {45, "fr", "LIGUE TOUR ÉTERNELLE", "Record : étage 45", "100%", "#8aff5f"},
      {60, "en", "LEAGUE ETERNAL TOWER", "Record : floor 60", "100%", "#8aff5f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bestFloor);
    fresh();
    setLanguage(c.lang);
    // Floor 0 leaves the storage without a leaderboard, so these cases test a player with no run
    // at all, not a stored run of floor 0.
    if (c.bestFloor > 0)
      fp().storage.items["zelmor_leaderboard_v1"] =
          R"([{"name":"a","floor":)" + std::to_string(c.bestFloor) +
          R"(,"kills":1,"eliteKills":0,"bossKills":0,"time":5,"dev":false,"date":1}])";
    build();
    // The page gets a finished summary and does not look up the record itself, so the best floor
    // has to come through the real loading of the stored text.
    ui->setLeague(records::League::summary(records::Leaderboard(fp().storage, fp().clock).load()));
    EXPECT_EQ(text("league-name"), c.name);
    EXPECT_EQ(text("league-detail"), c.detail);
    EXPECT_EQ(dom().el(byId("league-progress")).style["width"], c.width);
    EXPECT_EQ(dom().el(byId("league-panel")).style["--league-color"], c.color);
    EXPECT_FALSE(html("league-glyph").empty());
  }
}

TEST_F(ProfileScreenTest, LanguageSwitchKeepsTheLeague) {
  fp().storage.items["zelmor_leaderboard_v1"] = R"([{"name":"a","floor":13,"kills":1,"date":1}])";
  build();
  ui->setLeague(records::League::summary(records::Leaderboard(fp().storage, fp().clock).load()));
  // setLeague() is not called again. The new language has to redraw the panel from the summary it
  // already holds; a panel that kept finished text would still be in French.
  ui->updateSettings({.language = i18n::Language::En});
  EXPECT_EQ(text("league-name"), "LEAGUE SILVER");
  EXPECT_EQ(text("league-detail"), "Record : floor 13");
}

TEST_F(ProfileScreenTest, DailySummaryShowsTheDaySeedAndItsBestRuns) {
  // Each time is noon UTC of its day: 1735732800000 ms is 12:00 on 2025-01-01. Noon is twelve
  // hours from either change of date.
  const struct {
    double epochMs;
    const char* day;
    const char* seed;
  } days[] = {
      {1735732800000.0, "2025-01-01", "8E67C926"},
      {1758369600000.0, "2025-09-20", "E14CD63"},
  };
  for (const auto& d : days) {
    SCOPED_TRACE(d.day);
    fresh();
    // The clock's running time is taken off first, so that epoch and nowMs together come to noon
    // of the day.
    setDay(d.epochMs - fp().clock.nowMs);
    // Five runs, four of them on the day. "other day" has the highest floor, 9, and would lead if
    // the day were not compared. D, with floor 3, comes fourth and falls outside the three rows
    // shown.
    fp().storage.items["zelmor_daily_leaderboard_v1"] =
        std::string(R"([{"name":"<img src=x onerror=alert(1)>","floor":7,"kills":3,"daily":true,"day":")") + d.day +
        R"(","date":1},{"name":"B&B","floor":5,"kills":1,"daily":true,"day":")" + d.day +
        R"(","date":2},{"name":"other day","floor":9,"daily":true,"day":"2000-01-01","date":3},)" +
        R"({"name":"C","floor":4,"daily":true,"day":")" + d.day + R"(","date":4},)" +
        R"({"name":"D","floor":3,"daily":true,"day":")" + d.day + R"(","date":5}])";
    build();
    showMenu();
    Parsed pop(html("daily-summary"));
    // The first name is written like a tag. No img element in the parsed summary means that the
    // name stayed text.
    EXPECT_EQ(pop.count("img"), 0);
    const std::string all = pop.text(pop.dom.body());
    EXPECT_NE(all.find(d.day), std::string::npos);
    EXPECT_NE(all.find(d.seed), std::string::npos);
    EXPECT_NE(all.find("Bûcheron"), std::string::npos);
    EXPECT_NE(all.find("Bullet Time"), std::string::npos);
    auto rows = pop.find(".daily-rank-row");
    ASSERT_EQ(rows.size(), 3u);
    // The text of a row is its rank, name and floor run together: "#1", the name, "E7".
    EXPECT_EQ(pop.text(rows[0]), "#1<img src=x onerror=alert(1)>E7");
    EXPECT_EQ(pop.text(rows[1]), "#2B&BE5");
    EXPECT_EQ(pop.text(rows[2]), "#3CE4");
    EXPECT_EQ(all.find("other day"), std::string::npos);
  }
}

TEST_F(ProfileScreenTest, DailySummaryWithoutRunsShowsTheEmptyLine) {
  build();
  showMenu();
  Parsed pop(html("daily-summary"));
  auto empty = pop.find(".daily-empty");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(pop.text(empty[0]), "Aucune ascension terminée aujourd'hui.");
}

TEST_F(ProfileScreenTest, DailyModeShowsTheDayTheRunsUse) {
  build();
  ui->dailyModeDay = "2025-01-01";
  showMenu();
  Parsed pop(html("daily-summary"));
  // The seed is the one listed for 2025-01-01 in the test of the day's summary. Here setDay() is
  // not called: the day comes from dailyModeDay.
  EXPECT_NE(pop.text(pop.dom.body()).find("8E67C926"), std::string::npos);
}

TEST_F(ProfileScreenTest, InfoButtonTogglesThePopoverAndOutsideClicksCloseIt) {
  build();
  showMenu();
  Element row = dom().querySelectorAll(byId("menu-screen"), ".menu-daily").at(0);
  Element info = byId("daily-info-btn");
  Element page = dom().documentElement();
  // Plays the bubbling of a real click: the event is fired at the target, then at each parent up
  // to the root, and ends where a handler stops it. Firing at the button alone would not reach the
  // handler on the page.
  auto pageClick = [&](Element target) {
    platform::DomEvent e;
    e.type = "click";
    e.target = target;
    // The page's handler sits on the root; fire() sets the target to the root itself.
    for (Element hop = target; hop; hop = dom().el(hop).parent) {
      auto out = dom().fire(hop, e);
      // The info button depends on this: its handler stops the click before the page's own handler
      // gets it.
      if (out.stopPropagation) return;
    }
  };

  pageClick(info);
  EXPECT_TRUE(dom().hasClass(row, "popover-open"));
  EXPECT_EQ(attr(info, "aria-expanded"), "true");

  pageClick(byId("daily-summary"));  // inside the row: nothing changes
  EXPECT_TRUE(dom().hasClass(row, "popover-open"));

  pageClick(info);
  EXPECT_FALSE(dom().hasClass(row, "popover-open"));
  EXPECT_EQ(attr(info, "aria-expanded"), "false");

  // Opened once more, so that the outside click has something to close.
  pageClick(info);
  pageClick(byId("start-run-btn"));  // outside the row
  EXPECT_FALSE(dom().hasClass(row, "popover-open"));
  EXPECT_EQ(attr(info, "aria-expanded"), "false");
  (void)page;
}

}  // namespace
