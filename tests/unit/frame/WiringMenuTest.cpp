// The title menu as the game object opens it: what it closes of the run left behind, the
// class and power picks that lead into a run, the league panel and the menu's music.
#include <functional>
#include <map>
#include <string>

#include "player/Powers.hpp"
#include "records/DailySeed.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
// Opens the title menu on a fake page and follows it both ways: from the class and power picks
// into a run, and back from a run when RunRestart is raised. Tests that need a save or a set clock
// write it before the first g(), which makes the game, so the menu is built from it. One test does
// without the fixture: it builds two platforms in turn and hands the storage of the first to the
// second, as a page reload would.
class WiringMenuTest : public GameTest {};

TEST_F(WiringMenuTest, TheMenuComingBackClosesWhatTheRunLeftOnScreen) {
  struct Case {
    const char* name;
    const char* element;
    std::function<void(WiringMenuTest&)> leave;
  };
  const Case cases[] = {
      {"game over", "gameover-screen", [](WiringMenuTest&) { core::events.emit(core::ev::PlayerDied{}); }},
      {"floor clear", "floorclear-screen", [](WiringMenuTest& t) { probe::completeFloor(t.g()); }},
      {"card offer", "levelup-screen", [](WiringMenuTest& t) { t.levelUp(); }},
      {"boss bar", "boss-bar-wrap",
       [](WiringMenuTest& t) {
         probe::bringBoss(t.g(), {400, 0});
         t.frames(1);
       }},
      {"passage choice", "power-select-screen",
       [](WiringMenuTest& t) {
         probe::completeFloor(t.g());
         t.platform.timers.advance(2600);
       }},
  };
  // All rows share one game, so each start() after the first follows the menu that the row before
  // brought back. The assertion on the open screen keeps a row from passing when its screen never
  // showed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    toughen();
    c.leave(*this);
    ASSERT_FALSE(hidden(c.element));
    core::events.emit(core::ev::RunRestart{});
    EXPECT_EQ(state(), frame::GameState::Menu);
    EXPECT_TRUE(hidden(c.element));
    EXPECT_FALSE(hidden("menu-screen"));
  }
}

TEST_F(WiringMenuTest, TheClassPickLeadsToThePowerPickWhichStartsTheRun) {
  g();
  EXPECT_EQ(probe::musicState(g()), "menu:main");
  click("start-run-btn");
  EXPECT_TRUE(hidden("menu-screen"));
  EXPECT_FALSE(hidden("power-select-screen"));
  EXPECT_EQ(probe::musicState(g()), "menu:loadout");
  for (const auto& card : cards("power-cards", ".upgrade-card"))
    if (!platform.dom.hasClass(card, "locked")) {
      platform.dom.click(card);
      break;
    }
  EXPECT_EQ(state(), frame::GameState::Running);
  EXPECT_TRUE(hidden("power-select-screen"));
  // rfind with position 0 can match only at the very start, so this is a prefix test: it gives 0
  // for a run track and npos for a menu one.
  EXPECT_EQ(probe::musicState(g()).rfind("run:", 0), 0u) << probe::musicState(g());
}

TEST_F(WiringMenuTest, TheMenuAfterARunPlaysTheMenuMusicAgain) {
  start();
  ASSERT_EQ(probe::musicState(g()).rfind("run:", 0), 0u) << probe::musicState(g());
  core::events.emit(core::ev::PlayerDied{});
  core::events.emit(core::ev::RunRestart{});
  EXPECT_EQ(probe::musicState(g()), "menu:main");
}

TEST_F(WiringMenuTest, TheLeaguePanelShowsTheLeagueTheStoredRunsReached) {
  // a save whose best run reached floor 14
  records::RunEntry best;
  best.name = "p";
  best.floor = 14;
  records::Leaderboard(platform.storage, platform.clock).add(best);
  g();
  EXPECT_NE(text("league-detail").find("14"), std::string::npos) << text("league-detail");
}

TEST_F(WiringMenuTest, TheDailyMenuKeepsTheDayThePageWasOpenedOn) {
  platform.window.search = "?daily";
  platform.clock.epoch = 1.7e12;
  const std::string day = records::utcDay(platform.clock.epochMs());
  records::RunEntry run;
  run.name = "KEPT";
  run.floor = 3;
  records::Leaderboard(platform.storage, platform.clock).addDaily(day, run);
  g();
  ASSERT_TRUE(contains("daily-summary", "KEPT")) << text("daily-summary");
  // midnight passes with the page open
  platform.clock.epoch += 86'400'000;
  // The menu opens again with the clock exactly 24 hours on; a day worked out afresh here would be
  // the next one, which has no run named KEPT.
  core::events.emit(core::ev::RunRestart{});
  EXPECT_TRUE(contains("daily-summary", "KEPT")) << text("daily-summary");
}

TEST_F(WiringMenuTest, FragmentsUnlockALockedPowerAtItsCost) {
  records::MetaProgression(platform.storage).awardFragments(5000);
  g();
  click("start-run-btn");
  platform::Element locked = 0;
  // With no break, the last locked card wins. Which power it sells is not known here, so the loop
  // below accepts the cost of any power still locked.
  for (const auto& card : cards("power-cards", ".upgrade-card"))
    if (platform.dom.hasClass(card, "locked")) locked = card;
  ASSERT_NE(locked, 0);
  // the cost on the card is the store's
  bool costShown = false;
  for (const auto& power : player::POWER_POOL) {
    const std::string unlockId = "power:" + std::string(power.id);
    if (records::MetaProgression(platform.storage).isUnlocked(unlockId)) continue;
    const std::string cost = std::to_string(records::MetaProgression::costOf(unlockId));
    costShown = costShown || platform.dom.allText(locked).find(cost) != std::string::npos;
  }
  EXPECT_TRUE(costShown) << platform.dom.allText(locked);
  platform.dom.click(locked);
  // A new reader over the same storage, so the spending must have been written there and not just
  // held by the menu.
  EXPECT_LT(records::MetaProgression(platform.storage).fragments(), 5000);
}

// The menu's purchase and the game's run read one store: what the menu sells, the run starts
// with, and the page's next load keeps it.
void pickBladeAndRun(fakes::FakePlatform& platform, frame::GameManager& game) {
  auto& dom = platform.dom;
  platform::Element blade = 0;
  for (platform::Element card : dom.querySelectorAll(dom.getElementById("class-cards"), ".class-card"))
    if (dom.getAttribute(card, "data-class-id") == "blade") blade = card;
  ASSERT_NE(blade, 0u);
  // On the first page blade is still locked, and these clicks buy it before the run starts; on the
  // reloaded page they only pick it.
  dom.click(blade);
  dom.click(dom.getElementById("start-run-btn"));
  ASSERT_FALSE(dom.hasClass(dom.getElementById("power-select-screen"), "hidden"));
  for (platform::Element card : dom.querySelectorAll(dom.getElementById("power-cards"), ".upgrade-card"))
    if (!dom.hasClass(card, "locked")) {
      dom.click(card);
      break;
    }
  EXPECT_EQ(probe::state(game), frame::GameState::Running);
  EXPECT_EQ(probe::player(game).classId, "blade");
}

TEST(WiringMenuStoreTest, AClassBoughtInTheMenuStartsARunAtOnceAndStaysBoughtAfterAReload) {
  std::map<std::string, std::string> saved;
  {
    // Platform and game both end with this block, the game first as it was made last, so only the
    // copied storage reaches the second page.
    fakes::FakePlatform platform;
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    records::MetaProgression(platform.storage).awardFragments(30);
    frame::GameManager game(platform.bundle, platform.dom.getElementById("game"));
    pickBladeAndRun(platform, game);  // bought for 25 of the 30 fragments
    saved = platform.storage.items;
  }
  fakes::FakePlatform platform;
  // The save goes in before the game is made, as a browser's storage is there before the page
  // loads.
  platform.storage.items = saved;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  frame::GameManager game(platform.bundle, platform.dom.getElementById("game"));
  pickBladeAndRun(platform, game);
  // 30 less 25 leaves 5, too little for a second purchase, so the second run as blade shows that
  // the class was kept.
  EXPECT_EQ(records::MetaProgression(platform.storage).fragments(), 5);
}

TEST_F(WiringMenuTest, TheMenusDeveloperToggleSwitchesTheModeAndItsUnlocks) {
  g();
  // Queries the page on each call, so a rebuilt set of cards is counted afresh.
  auto lockedClasses = [this] { return platform.dom.querySelectorAll(id("class-cards"), ".class-icon-locked").size(); };
  ASSERT_GT(lockedClasses(), 0u);
  EXPECT_FALSE(hidden("god-toggle-btn"));
  EXPECT_TRUE(contains("god-toggle-btn", "OFF")) << text("god-toggle-btn");
  click("god-toggle-btn");
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "1");
  EXPECT_TRUE(contains("god-toggle-btn", "ON")) << text("god-toggle-btn");
  EXPECT_EQ(lockedClasses(), 0u);
}

}  // namespace
