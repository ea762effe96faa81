/*
 * Checks the options and help consoles over the menu and the pause screen: volumes, language,
 * fullscreen, the reset in two presses, and the screen each console returns to. A test first puts
 * its stored values and language in place, then calls build(), then showMenu() where it needs the
 * menu, and acts through clicks, input events, pad moves and the fake timers. Labels are read from
 * the page, while settings are read back through a new records::Settings, so those checks see what
 * reached the storage.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.hpp"
#include "records/Settings.hpp"

namespace {

using menutest::MenuFixture;
using menutest::Parsed;
using platform::Element;

class ConsolesTest : public MenuFixture {
 public:
  int restarts = 0;
  void listenRestart() {
    // Counts from the moment of this call, so a test can leave out whatever its setup sends. The
    // handler keeps a pointer to the fixture.
    core::events.on<core::ev::RunRestart>([this](const core::ev::RunRestart&) { ++restarts; });
  }
};

TEST_F(ConsolesTest, FreshStoreOptionsShowTheDefaults) {
  build();
  EXPECT_EQ(dom().value(byId("music-volume")), "55");
  EXPECT_EQ(text("music-volume-value"), "55%");
  EXPECT_EQ(dom().value(byId("sfx-volume")), "50");
  EXPECT_EQ(text("sfx-volume-value"), "50%");
  EXPECT_TRUE(hasClass("lang-fr-btn", "active"));
  EXPECT_FALSE(hasClass("lang-en-btn", "active"));
  EXPECT_EQ(text("fullscreen-btn"), "ACTIVER");
}

TEST_F(ConsolesTest, VolumesAreStoredAtEachInputAndTheGamepadStepsByFive) {
  build();
  showMenu();
  dom().click(byId("options-btn"));
  dom().setValue(byId("music-volume"), "0");
  // Setting the value alone tells nobody; the input event is what makes the console store it and
  // rewrite the percentage.
  dom().dispatchInput(byId("music-volume"));
  // Zero has to survive as a volume of its own: a reader that took it for a missing value would
  // return the default, 55.
  EXPECT_EQ(records::Settings(fp().storage, fp().window).load().musicVolume, 0);
  EXPECT_EQ(text("music-volume-value"), "0%");

  // 98 and 5 make 103, held at 100; 100 stays where it is; 3 less 5 would be -2, held at 0.
  const struct {
    const char* from;
    core::PadDirection dir;
    const char* to;
  } steps[] = {{"98", core::PadDirection::Right, "100"},
               {"100", core::PadDirection::Right, "100"},
               {"3", core::PadDirection::Left, "0"}};
  // Opening the options puts the ring on this slider. The loop depends on it, because a pad step
  // changes the value only of the item under the ring.
  ASSERT_EQ(ui->focus().items.at(ui->focus().index), byId("music-volume"));
  for (const auto& s : steps) {
    dom().setValue(byId("music-volume"), s.from);
    ui->moveGamepadFocus(s.dir);
    EXPECT_EQ(dom().value(byId("music-volume")), s.to) << s.from;
    EXPECT_EQ(text("music-volume-value"), std::string(s.to) + "%");
  }
}

TEST_F(ConsolesTest, LanguageButtonsRetextTheConsoles) {
  build();
  showMenu();
  dom().click(byId("options-btn"));
  dom().click(byId("lang-en-btn"));
  EXPECT_EQ(text("options-signal"), "// SYSTEM CONFIGURATION");
  EXPECT_EQ(text("music-volume-label"), "Music volume");
  EXPECT_TRUE(hasClass("lang-en-btn", "active"));
  EXPECT_FALSE(hasClass("lang-fr-btn", "active"));
  EXPECT_EQ(text("lang-fr-btn"), "FR");
  dom().click(byId("help-btn"));
  // The panel's content is taken as an HTML string and parsed into a separate tree, where it can
  // be searched by class.
  Parsed helpPanel(html("help-panel"));
  auto titles = helpPanel.find(".help-section-title");
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_NE(helpPanel.text(titles[0]).find("Controls"), std::string::npos);
  EXPECT_EQ(helpPanel.find(".help-section").size(), 4u);
}

TEST_F(ConsolesTest, ResetNeedsASecondPressInsideTheWindow) {
  fp().storage.items["zelmor_meta"] = R"({"fragments":40,"lifetime":40,"unlocked":[]})";
  fp().storage.items["zelmor_player_name"] = "Kim";
  setLanguage("en");
  build();
  showMenu();
  listenRestart();
  Element btn = byId("reset-save-btn");

  dom().click(btn);
  EXPECT_EQ(text("reset-save-btn"), "CONFIRM");
  fp().timers.advance(4000);  // the window runs out
  EXPECT_EQ(text("reset-save-btn"), "RESET");
  // The first window has closed, so this press arms the button again instead of confirming. The
  // new window is still open 3000 later, while the first had closed by 4000.
  dom().click(btn);
  EXPECT_EQ(text("reset-save-btn"), "CONFIRM");
  fp().timers.advance(3000);
  // closing and reopening keeps the arming
  dom().click(byId("options-btn"));
  dom().click(byId("options-back-btn"));
  dom().click(byId("options-btn"));
  EXPECT_EQ(text("reset-save-btn"), "CONFIRM");
  dom().click(btn);
  EXPECT_EQ(text("reset-save-btn"), "RESET");
  // One restart for three presses: the two that armed the button sent nothing.
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(fp().storage.items.count("zelmor_meta"), 0u);
  EXPECT_EQ(fp().storage.items.count("zelmor_player_name"), 0u);
  // The language lies outside what the reset removes, so the toast still comes in English.
  EXPECT_EQ(records::Settings(fp().storage, fp().window).load().language, i18n::Language::En);
  EXPECT_EQ(text("toast"), "Save reset");
}

// A removal the storage refuses leaves the key, and the player is told the reset failed.
TEST_F(ConsolesTest, ARefusedRemovalSaysTheResetFailed) {
  fp().storage.items["zelmor_meta"] = R"({"fragments":40,"lifetime":40,"unlocked":[]})";
  fp().storage.items["zelmor_player_name"] = "Kim";
  fp().storage.refusedKeys.insert("zelmor_meta");
  setLanguage("en");
  build();
  showMenu();
  dom().click(byId("reset-save-btn"));
  dom().click(byId("reset-save-btn"));
  EXPECT_EQ(text("toast"), "Save reset failed");
  EXPECT_EQ(text("reset-save-btn"), "RESET");
  EXPECT_EQ(fp().storage.items.count("zelmor_meta"), 1u);
  // The refused key does not stop the others: the player's name is gone although the fragments
  // stayed. The button is disarmed all the same, so another try takes two presses again.
  EXPECT_EQ(fp().storage.items.count("zelmor_player_name"), 0u);
}

TEST_F(ConsolesTest, RetextingWhileArmedKeepsTheConfirmationInTheNewLanguage) {
  build();
  showMenu();
  dom().click(byId("reset-save-btn"));
  EXPECT_EQ(text("reset-save-btn"), "CONFIRMER");
  // Changing the language rewrites the button from its armed state; writing the plain label here
  // would hide that the next press erases the save.
  dom().click(byId("lang-en-btn"));
  EXPECT_EQ(text("reset-save-btn"), "CONFIRM");
}

TEST_F(ConsolesTest, FullscreenFollowsThePlatformAndARefusalRaisesAToast) {
  build();
  showMenu();
  dom().click(byId("options-btn"));
  dom().click(byId("fullscreen-btn"));
  EXPECT_TRUE(dom().fullscreen);
  EXPECT_EQ(text("fullscreen-btn"), "QUITTER");
  dom().fullscreen = false;  // the browser's own exit key
  // The flag alone changes no label; the button is rewritten when the window reports the change.
  fp().window.fire({.type = "fullscreenchange"});
  EXPECT_EQ(text("fullscreen-btn"), "ACTIVER");

  fp().window.fire({.type = "fullscreenerror"});
  EXPECT_EQ(text("toast"), "Plein écran indisponible");
  EXPECT_EQ(text("fullscreen-btn"), "ACTIVER");
}

TEST_F(ConsolesTest, ReturnTargetsMenuAndPause) {
  build();
  showMenu();
  // Registered after the menu is shown, so the list starts with the first console.
  listenSections();

  dom().click(byId("help-btn"));
  EXPECT_FALSE(hasClass("help-screen", "hidden"));
  EXPECT_TRUE(hasClass("help-screen", "menu-context"));
  EXPECT_TRUE(hasClass("menu-screen", "help-open"));
  EXPECT_EQ(ui->focus().items, std::vector<Element>{byId("help-back-btn")});
  // swapping to the options console: no "main" in between
  dom().click(byId("options-btn"));
  EXPECT_TRUE(hasClass("help-screen", "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "help-open"));
  EXPECT_TRUE(hasClass("menu-screen", "options-open"));
  EXPECT_EQ(ui->focus().items.size(), 7u);
  EXPECT_TRUE(ui->closeTopConsole());  // as Escape does
  EXPECT_TRUE(hasClass("options-screen", "hidden"));
  EXPECT_FALSE(hasClass("menu-screen", "options-open"));
  // Help and options each announce "archive", and "main" comes once, when the last console closes.
  // The swap between them adds no entry of its own.
  EXPECT_EQ(sections, (std::vector<std::string>{"archive", "archive", "main"}));
  EXPECT_EQ(ui->focus().items.at(ui->focus().index), byId("start-run-btn"));

  // From the pause screen: nothing on the bus, back to the pause buttons.
  sections.clear();
  enter(core::GameState::Running);
  enter(core::GameState::Paused);
  dom().click(byId("pause-options-btn"));
  EXPECT_TRUE(hasClass("pause-screen", "hidden"));
  EXPECT_TRUE(hasClass("options-screen", "pause-context"));
  EXPECT_TRUE(hasClass("menu-screen", "hidden"));
  // The console goes back to the screen it was opened from: here the pause screen returns with the
  // ring on its resume button, not the menu.
  ui->options.hide();
  EXPECT_FALSE(hasClass("pause-screen", "hidden"));
  EXPECT_EQ(ui->focus().items.at(ui->focus().index), byId("resume-btn"));
  EXPECT_TRUE(sections.empty());
}

}  // namespace
