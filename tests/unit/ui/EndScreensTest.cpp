/*
 * Checks the pause, floor-clear and game-over screens: their texts, focus lists, events on the bus
 * and the lines built from the results of a run. A state is entered first and its screen filled
 * afterwards, an order the helpers floorClear and gameOver keep for the tests. The run's lines
 * come from a GameOverInfo, while the fragment total, the board and the language come from the
 * stored records, so a test writes those before it shows the screen. Several tests fill the same
 * screen twice, to see that nothing of the first showing is left.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/GameState.hpp"
#include "records/Leaderboard.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

class EndScreensTest : public ::testing::Test {
 protected:
  fakes::FakeDom& dom() { return platform.dom; }
  fakes::FakeElement& el(Element e) { return platform.dom.el(e); }
  bool has(Element e, const std::string& cls) { return dom().hasClass(e, cls); }
  std::string stats() { return dom().allText(ui.gameOver.runStats); }
  // Looks only inside the statistics block, so classes on the leaderboard below it are not
  // counted.
  std::vector<Element> statsWith(const std::string& cls) {
    return dom().querySelectorAll(ui.gameOver.runStats, "." + cls);
  }
  // As the game object does: the state entered, then its screen filled.
  void enter(core::GameState state) { ui.showState(state); }
  void floorClear(int floor, bool isTimeRecord = false, bool wasBossFloor = false) {
    enter(core::GameState::FloorClear);
    ui.showFloorClear(floor, isTimeRecord, wasBossFloor);
  }
  void gameOver(const ui::GameOverInfo& info) {
    enter(core::GameState::GameOver);
    ui.showGameOver(info);
  }

  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
};

TEST_F(EndScreensTest, PauseShowsItsFourButtonsAndItsButtonsTalkThroughTheBus) {
  enter(core::GameState::Paused);
  EXPECT_FALSE(has(ui.pause.screen, "hidden"));
  EXPECT_EQ(ui.focus().items,
            (std::vector<Element>{ui.pause.resumeBtn, ui.pause.helpBtn, ui.pause.optionsBtn, ui.pause.abandonBtn}));
  EXPECT_TRUE(has(ui.pause.resumeBtn, "gamepad-focus"));
  int toggles = 0, abandons = 0;
  core::events.on<core::ev::PauseToggle>([&](const core::ev::PauseToggle&) { ++toggles; });
  core::events.on<core::ev::RunAbandon>([&](const core::ev::RunAbandon&) { ++abandons; });
  dom().click(ui.pause.resumeBtn);
  dom().click(ui.hud.pauseBtn);
  dom().click(ui.pause.abandonBtn);
  // The resume button and the pause button of the HUD send the same event, one each.
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(abandons, 1);
  // Revealed by hand, without the console's own opening, to check that a return to the run hides
  // the help as well as the pause screen.
  dom().removeClass(ui.help.screen, "hidden");
  enter(core::GameState::Running);
  EXPECT_TRUE(has(ui.pause.screen, "hidden"));
  EXPECT_TRUE(has(ui.help.screen, "hidden"));
  EXPECT_TRUE(ui.focus().items.empty());
}

TEST_F(EndScreensTest, FloorClearTitleRecordAndBossLook) {
  // The three calls use one screen in turn: the second has to take off the boss look of the first,
  // and the third has to hide the record line of the second.
  floorClear(3, false, true);
  EXPECT_FALSE(has(ui.floorClear.screen, "hidden"));
  EXPECT_TRUE(has(ui.floorClear.screen, "boss-clear"));
  EXPECT_EQ(el(ui.floorClear.title).text, "ÉTAGE 3 TERMINÉ");
  EXPECT_TRUE(has(ui.floorClear.record, "hidden"));
  floorClear(5, true);
  EXPECT_FALSE(has(ui.floorClear.screen, "boss-clear"));
  EXPECT_FALSE(has(ui.floorClear.record, "hidden"));
  EXPECT_EQ(dom().allText(ui.floorClear.record), " MEILLEUR TEMPS DE L'ÉTAGE 5 !");
  EXPECT_EQ(dom().querySelectorAll(ui.floorClear.record, ".game-picto--inline").size(), 1u);
  floorClear(6);
  EXPECT_TRUE(has(ui.floorClear.record, "hidden"));
  EXPECT_TRUE(ui.focus().items.empty());  // the transition sets no list
  enter(core::GameState::Running);
  EXPECT_TRUE(has(ui.floorClear.screen, "hidden"));
}

TEST_F(EndScreensTest, OrdinaryGameOver) {
  // This is the total shown below, "total : 42". The 10 earned are displayed beside it and not
  // added, so they must already be part of the balance when the screen is filled.
  records.meta.awardFragments(42);
  // the run's own entry on the board, and another player's named alike
  records::RunEntry mine, other;
  // Both runs carry the player's name, so a match by name would mark two rows. Only the entry
  // date, 1234, tells this run from the other.
  mine.name = other.name = "Ada";
  mine.floor = 7;
  mine.date = 1234;
  other.floor = 9;
  other.date = 99;
  records::Leaderboard(platform.storage, platform.clock).save({other, mine});
  records::Leaderboard(platform.storage, platform.clock).setPlayerName("Ada");
  ui::GameOverInfo info;
  info.floor = 7;
  // 3725 seconds are 62 minutes and 5 seconds, shown as 62:05: minutes go past 59 and are not
  // turned into hours.
  info.time = 3725;
  info.level = 9;
  info.kills = 321;
  info.eliteKills = 4;
  info.rank = 2;
  info.entryDate = 1234;
  info.records = {"Étage 7", "321 kills"};
  info.fragmentsEarned = 10;
  info.league = ui::LeagueResultInfo{"gold", "league.gold", "◆", "#ffd866", 7, true, true};
  info.runSummary = ui::RunSummaryInfo{
      {{"damage", "🗡", "Dégâts", 3}, {"armor", "🛡", "Armure", 1}}, 12, {{"relic.prism-lens", "◈", "Lentille"}}};
  // a choice screen and the panel up when the run ends: they go, and the list with them
  ui.showRiskChoice(ui::riskChoices(), [](const ui::RiskChoice&) {});
  dom().removeClass(ui.godPanel.panel, "hidden");
  gameOver(info);

  EXPECT_FALSE(has(ui.gameOver.screen, "hidden"));
  EXPECT_TRUE(has(ui.choice.screen, "hidden"));
  EXPECT_TRUE(has(ui.godPanel.panel, "hidden"));
  // The passage choice had set a list of its own; the restart button has to replace it entirely.
  EXPECT_EQ(ui.focus().items, std::vector<Element>{ui.gameOver.restartBtn});
  EXPECT_EQ(el(ui.gameOver.title).text, "VOUS ÊTES MORT");
  EXPECT_EQ(el(ui.gameOver.restartBtn).text, "REJOUER");
  const std::string text = stats();
  for (const char* part : {"RECORD BATTU — Étage 7 · 321 kills", "Étage atteint : ", "#2", "62:05", "Niveau",
                           "+10 fragments (total : 42)", "Dégâts ×3", "Armure", "♪ meilleur combo : 12", "RELIQUES",
                           "Lentille", "PROMOTION", "OR", "Record classé : étage 7"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  // A count is written only from two upwards: "Dégâts ×3" has one, while armour taken once shows
  // its name alone.
  EXPECT_EQ(text.find("Armure ×"), std::string::npos);
  EXPECT_EQ(statsWith("promoted").size(), 1u);
  EXPECT_TRUE(statsWith("unranked").empty());
  // the console under the statistics: its tabs, no close button, the run's row alone marked
  const Element board = ui.gameOver.deathLeaderboard;
  EXPECT_EQ(dom().querySelectorAll(board, ".lb-tab").size(), 4u);
  EXPECT_TRUE(dom().querySelectorAll(board, ".lb-close").empty());
  const auto marked = dom().querySelectorAll(board, ".me");
  ASSERT_EQ(marked.size(), 1u);
  // A test for the start of the row's text: the other run reached floor 9, so this one, on floor
  // 7, is second and begins with "02".
  EXPECT_EQ(dom().allText(marked[0]).rfind("02", 0), 0u) << dom().allText(marked[0]);

  ui.setGlobalRank({5, 80});
  EXPECT_NE(stats().find("🌍 Rang mondial : #5 / 80"), std::string::npos);
  int events = 0;
  core::events.on<core::ev::RunRestart>([&](const core::ev::RunRestart&) { ++events; });
  // The ring is on the restart button, the only item of the list, so the pad's confirm sends the
  // restart.
  ui.activateGamepadFocus();
  EXPECT_EQ(events, 1);
}

// The screen opens on its title and the run's own lines, whatever it was left scrolled to; the
// run's row on the board below is reached by scrolling the same block, never scrolled to.
TEST_F(EndScreensTest, GameOverOpensOnTheRunsLinesWithTheRunsRowLeftBelowThem) {
  std::vector<records::RunEntry> board;
  // Floors fall from 40 to 11 and dates rise from 1000, so the board's order is also the order of
  // the dates: 1005 belongs to floor 35, in sixth place.
  for (int i = 0; i < 30; ++i) {
    records::RunEntry e;
    e.name = "Runner";
    e.floor = 40 - i;
    e.date = 1000 + i;
    board.push_back(e);
  }
  records::Leaderboard(platform.storage, platform.clock).save(board);
  ui::GameOverInfo info;
  info.floor = 12;
  info.entryDate = 1005;  // sixth, in the list below the run's lines
  gameOver(info);

  const auto rows = dom().querySelectorAll(ui.gameOver.deathLeaderboard, ".me");
  ASSERT_EQ(rows.size(), 1u);
  // either would scroll the run's lines away
  EXPECT_EQ(el(rows[0]).scrolledWithin, 0);
  EXPECT_FALSE(el(rows[0]).scrolledIntoView);
  // Two blocks scroll, one inside the other: the run's lines are brought up within the body, and
  // the title within the whole screen.
  EXPECT_EQ(el(ui.gameOver.runStats).scrolledWithin, ui.gameOver.body);
  EXPECT_FALSE(el(ui.gameOver.runStats).scrolledIntoView);
  EXPECT_EQ(el(ui.gameOver.title).scrolledWithin, ui.gameOver.screen);
}

TEST_F(EndScreensTest, DeveloperDailyAndEmptyVariants) {
  ui::GameOverInfo dev;
  // Seconds are cut and not rounded: 59.7 shows as 0:59, where rounding would give a full minute.
  dev.time = 59.7;
  dev.unrankedReason = "RUN GOD MODE — TEST LOCAL NON CLASSÉ";
  dev.league = ui::LeagueResultInfo{"iron", "league.iron", "▪", "#999", 0, false, false};
  gameOver(dev);
  EXPECT_EQ(statsWith("unranked").size(), 1u);
  EXPECT_NE(stats().find("Rang : —"), std::string::npos) << stats();
  EXPECT_NE(stats().find("0:59"), std::string::npos);
  EXPECT_NE(stats().find("Run God Mode non classée"), std::string::npos);
  EXPECT_TRUE(statsWith("promoted").empty());

  ui::GameOverInfo daily;
  daily.dailyDay = "2026-12-15";
  daily.rank = 4;
  gameOver(daily);
  EXPECT_NE(stats().find("ASCENSION DU JOUR · 2026-12-15"), std::string::npos);
  EXPECT_TRUE(statsWith("unranked").empty());  // the last screen's lines are gone

  // Lines without data are left out. Only the fragments line remains, even when nothing was
  // earned.
  ui::GameOverInfo empty;
  gameOver(empty);
  EXPECT_TRUE(statsWith("record-banner").empty());
  EXPECT_TRUE(statsWith("run-build").empty());
  EXPECT_TRUE(statsWith("league-result").empty());
  EXPECT_EQ(statsWith("fragments-earned").size(), 1u);  // the fragments line alone
}

TEST_F(EndScreensTest, TheGlobalRankLineOnlyForARealAnswerOnAShownScreen) {
  ui.setGlobalRank({1, 1});  // no game-over screen yet
  EXPECT_TRUE(statsWith("fragments-earned").empty());
  gameOver({});
  // The world rank line has the same class as the fragments line, so its arrival shows as one more
  // than this number.
  const std::size_t base = statsWith("fragments-earned").size();
  // (a non-finite answer never reaches the screen: the client's reading refuses it)
  for (records::RankPosition bad : {records::RankPosition{0, 10}, records::RankPosition{3, 0}}) ui.setGlobalRank(bad);
  EXPECT_EQ(statsWith("fragments-earned").size(), base);
  ui.setGlobalRank({1, 1});
  EXPECT_EQ(statsWith("fragments-earned").size(), base + 1);
  enter(core::GameState::Menu);
  EXPECT_EQ(std::count(ui.focus().items.begin(), ui.focus().items.end(), ui.gameOver.restartBtn), 0);
  // Leaving the state has to be remembered: the screen still exists in the page, but an answer
  // that comes now belongs to a run that is over.
  ui.setGlobalRank({2, 9});  // a late answer after the restart
  EXPECT_EQ(stats().find("#2 / 9"), std::string::npos);
  gameOver({});  // a second screen starts without the previous line
  EXPECT_EQ(stats().find("Rang mondial"), std::string::npos);
}

TEST_F(EndScreensTest, HostileRecordsAndNamesShowAsText) {
  const std::string evil = "<img src=x onerror=alert(1)>";
  ui::GameOverInfo info;
  info.records = {evil};
  info.unrankedReason = evil;
  info.dailyDay = evil;
  // The colour carries a quote that would close an attribute if it were pasted into markup as it
  // is and let an onclick attribute follow; the loop below looks for exactly that.
  info.league = ui::LeagueResultInfo{evil, evil, evil, "red\" onclick=\"x", 1, true, true};
  info.runSummary = ui::RunSummaryInfo{{{evil, evil, evil, 2}}, 3, {{evil, evil, evil}}};
  gameOver(info);
  for (Element e : dom().descendants(ui.gameOver.runStats)) {
    EXPECT_NE(el(e).tag, "img");
    EXPECT_FALSE(el(e).attributes.count("onclick"));
  }
  EXPECT_NE(stats().find(evil), std::string::npos);
}

}  // namespace

namespace {

// The screens' texts follow the language at their next showing.
TEST_F(EndScreensTest, TextsFollowTheLanguage) {
  // The patch sets the language alone. It is stored after the manager was built, so the screens
  // have to look the language up when they are shown.
  records::SettingsPatch english;
  english.language = i18n::Language::En;
  records::Settings(platform.storage, platform.window).update(english);
  ui.setFloor(4);
  // The factor 1.26 is shown as what it adds: 0.26, or 26 %.
  ui.setCombo(3, 1.26);
  floorClear(4);
  ui.showRiskChoice(ui::riskChoices(), [](const ui::RiskChoice&) {});
  // The later screens hide the earlier ones, but a hidden screen keeps its text, so all the titles
  // can be read together at the end.
  gameOver({});
  EXPECT_EQ(el(ui.hud.floorLabel).text, "FLOOR 4");
  EXPECT_EQ(el(ui.hud.comboLabel).text, "♪ COMBO ×3 · damage +26 %");
  EXPECT_EQ(el(ui.floorClear.title).text, "FLOOR 4 CLEARED");
  EXPECT_EQ(el(ui.choice.title).text, "PASSAGE CHOICE");
  EXPECT_EQ(el(ui.gameOver.title).text, "YOU DIED");
}

}  // namespace
