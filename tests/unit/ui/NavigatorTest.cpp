// What is on screen for each state of the interface: the screens' roots shown, the HUD's
// controls and the pad's list, on the real page.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuTestSupport.hpp"
#include "core/GameState.hpp"
#include "progression/RelicDef.hpp"
#include "progression/UpgradeCard.hpp"
#include "records/Leaderboard.hpp"

namespace {

using menutest::MenuFixture;
using platform::Element;
using ui::Console;
using ui::Layer;
using ui::Navigator;

// shownRoots() walks this list and its result is compared as a whole set, so a case fails both on
// a missing screen and on one left showing too many. A screen root whose id is not in this list
// escapes that check, so a new screen needs its id here.
const char* const NAV_ROOTS[] = {
    "menu-screen",     "hud",          "help-screen",    "options-screen",      "lb-panel",
    "archives-panel",  "pause-screen", "levelup-screen", "power-select-screen", "floorclear-screen",
    "gameover-screen", "god-panel"};
// controls() compares its count with the literal 5, the length of this list. An id added or
// removed here needs that number changed with it, or a fully shown HUD would read as "some".
const char* const NAV_HUD_CONTROLS[] = {"dash-btn", "power-a-btn", "power-e-btn", "pause-btn", "live-rank"};

// The members are public because the steps of the state table are lambdas that take a
// NavigatorTest&. A TEST_F body belongs to a derived class, and C++ does not let it reach
// protected members through a reference to the base.
class NavigatorTest : public MenuFixture {
 public:
  // build() comes first because the next line writes into ui. The state table calls this method
  // again for each of its cases, so whatever a case needs from the start belongs here and not in a
  // test body.
  void SetUp() override {
    build();
    ui->devMode.enabled = [] { return true; };
  }
  // A root counts as shown when it lacks the "hidden" class. What lies on top of it does not
  // matter: the menu under an open help screen is still in the set.
  std::set<std::string> shownRoots() {
    std::set<std::string> shown;
    for (const char* id : NAV_ROOTS)
      if (!hasClass(id, "hidden")) shown.insert(id);
    return shown;
  }
  // Every control shown, none shown, or a mix ("some").
  std::string controls() {
    // Each comparison adds 0 or 1. With three of the five controls shown the answer is "some", a
    // value no case expects, so a half-shown HUD fails in any state.
    int shown = 0;
    for (const char* id : NAV_HUD_CONTROLS) shown += !hasClass(id, "hidden");
    return shown == 5 ? "on" : shown == 0 ? "off" : "some";
  }
  // A negative index means that nothing is focused and gives 0, the null element. An index past
  // the end of the list throws from at() and fails the test, so a list replaced without its index
  // cannot pass unnoticed.
  Element focused() { return ui->focus().index < 0 ? 0 : ui->focus().items.at(ui->focus().index); }
  // Climbs the parents from the element itself, so the container counts as inside itself. A null
  // element skips the loop and gives false, which makes an empty focus fail the "in:" checks.
  bool inside(Element el, const std::string& containerId) {
    for (Element at = el; at; at = dom().el(at).parent)
      if (at == byId(containerId)) return true;
    return false;
  }

  // Goes through the menu first, so a run begins on a page whose menu was filled and shown, and
  // the HUD has to take its place.
  void startRun() {
    showMenu();
    enter(core::GameState::Running);
  }
  // The cards are given before the state changes, while floorClear() and gameOver() change the
  // state first and fill the screen after. The expected page is the same kind in both orders: the
  // HUD with the one screen over it.
  void levelUp() {
    ui->showLevelUp({{"damage", progression::Rarity::Common, "🗡", "Dégâts", "+15 %", {}}},
                    [](const progression::UpgradeCard&) {});
    enter(core::GameState::LevelUp);
  }
  void floorClear() {
    enter(core::GameState::FloorClear);
    ui->showFloorClear(2);
  }
  void gameOver() {
    enter(core::GameState::GameOver);
    ui->showGameOver({});
  }
  // Changes no game state, since the choice layer belongs to none of them: the six states listed
  // further down map to other layers. The screen has to show from this call alone, over the menu
  // or over a run.
  void powerChoice() {
    ui->showPowerSelect({player::POWER_POOL.begin(), player::POWER_POOL.end()}, [](std::string_view) {});
  }
  // Uses the same screen root, card container and layer as powerChoice(). The cases that use the
  // two differ in what lies beneath: no HUD before the run, the HUD during it.
  void relicChoice() {
    ui->showRelicSelect({{"ember-core", "", "", "Noyau ardent", "Explose", "relic.ember-core", "✹"}},
                        [](const progression::RelicDef&) {});
  }
  // The empty arguments are enough here, as the tests look at where the panel lies and who holds
  // the focus, not at what its buttons do.
  void godPanel() { ui->showGodPanel({}, {}); }
};

// One case per (layer, console) state: how the page gets there, then what it shows.
struct NavStateCase {
  const char* name;
  // Runs on a page just built, so it has to contain the whole path to the state, starting with the
  // menu or the run.
  std::function<void(NavigatorTest&)> reach;
  // The complete set of shown roots, not a minimum.
  std::set<std::string> roots;
  const char* controls;
  // The focused control: its id, "in:<id>" for a control built inside that element, "" for
  // no list.
  std::string focus;
  Layer layer;
  // Stays nullopt for a drawer or screen that is closed, and also under the developer panel, which
  // is not counted as a console.
  std::optional<Console> console;
  // Checked apart from the layer because layer() goes on naming what lies under the panel: with
  // the panel over a pause the case expects Layer::Pause and true here. Cases without the panel
  // leave the default.
  bool panel = false;  // the developer panel lies over the layer
};

// Each case is checked on the page and on the navigator's own answers, so the two cannot drift
// apart: a layer reported correctly with the wrong root shown fails, and so does the reverse.
TEST_F(NavigatorTest, EachStateShowsItsRootsControlsAndFocusList) {
  // Builds a step that clicks the page's own button, so the case also covers the button's wiring.
  // The lambda keeps the pointer alone, which is fine for string literals.
  auto click = [](const char* id) { return [id](NavigatorTest& f) { f.dom().click(f.byId(id)); }; };
  // Joins two steps into one. The comma operator finishes a(f) before b(f) starts, so the second
  // step finds the page the first one left. Both functions are moved into the result, which can
  // then outlive this call.
  auto then = [](std::function<void(NavigatorTest&)> a, std::function<void(NavigatorTest&)> b) {
    return [a = std::move(a), b = std::move(b)](NavigatorTest& f) { a(f), b(f); };
  };
  auto menu = [](NavigatorTest& f) { f.showMenu(); };
  auto run = [](NavigatorTest& f) { f.startRun(); };
  // Enters Paused from a running game, and copies run into the capture so that the step stands on
  // its own.
  auto pause = [run](NavigatorTest& f) { run(f), f.enter(core::GameState::Paused); };
  // A console over the menu leaves "menu-screen" shown, while one over the pause takes the place
  // of "pause-screen" and leaves the HUD. The leaderboard is the console that keeps the menu's
  // focus, "start-run-btn". In the last three cases the panel opens first and a screen opens under
  // it: with godPanel() then levelUp(), the layer becomes LevelUp and both roots show, but the
  // focus has to stay in "god-panel".
  const NavStateCase cases[] = {
      {"menu", menu, {"menu-screen"}, "off", "start-run-btn", Layer::Menu, std::nullopt},
      {"menu help",
       then(menu, click("help-btn")),
       {"menu-screen", "help-screen"},
       "off",
       "help-back-btn",
       Layer::Menu,
       Console::Help},
      {"menu options",
       then(menu, click("options-btn")),
       {"menu-screen", "options-screen"},
       "off",
       "music-volume",
       Layer::Menu,
       Console::Options},
      {"menu leaderboard",
       then(menu, click("lb-toggle")),
       {"menu-screen", "lb-panel"},
       "off",
       "start-run-btn",
       Layer::Menu,
       Console::Leaderboard},
      {"menu archives",
       then(menu, click("archives-btn")),
       {"menu-screen", "archives-panel"},
       "off",
       "in:archives-panel",
       Layer::Menu,
       Console::Archives},
      {"second power before the run",
       then(menu, [](NavigatorTest& f) { f.powerChoice(); }),
       {"power-select-screen"},
       "off",
       "in:power-cards",
       Layer::Choice,
       std::nullopt},
      {"running", run, {"hud"}, "on", "", Layer::Hud, std::nullopt},
      {"pause", pause, {"hud", "pause-screen"}, "on", "resume-btn", Layer::Pause, std::nullopt},
      {"pause help",
       then(pause, click("pause-help-btn")),
       {"hud", "help-screen"},
       "on",
       "help-back-btn",
       Layer::Pause,
       Console::Help},
      {"pause options",
       then(pause, click("pause-options-btn")),
       {"hud", "options-screen"},
       "on",
       "music-volume",
       Layer::Pause,
       Console::Options},
      {"level-up",
       then(run, [](NavigatorTest& f) { f.levelUp(); }),
       {"hud", "levelup-screen"},
       "on",
       "in:upgrade-cards",
       Layer::LevelUp,
       std::nullopt},
      {"relic in the run",
       then(run, [](NavigatorTest& f) { f.relicChoice(); }),
       {"hud", "power-select-screen"},
       "on",
       "in:power-cards",
       Layer::Choice,
       std::nullopt},
      {"floor clear",
       then(run, [](NavigatorTest& f) { f.floorClear(); }),
       {"hud", "floorclear-screen"},
       "on",
       "",
       Layer::FloorClear,
       std::nullopt},
      {"game over",
       then(run, [](NavigatorTest& f) { f.gameOver(); }),
       {"hud", "gameover-screen"},
       "on",
       "restart-btn",
       Layer::GameOver,
       std::nullopt},
      {"developer panel over the run",
       then(run, [](NavigatorTest& f) { f.godPanel(); }),
       {"hud", "god-panel"},
       "on",
       "in:god-panel",
       Layer::Hud,
       std::nullopt,
       true},
      {"developer panel over the pause",
       then(pause, [](NavigatorTest& f) { f.godPanel(); }),
       {"hud", "pause-screen", "god-panel"},
       "on",
       "in:god-panel",
       Layer::Pause,
       std::nullopt,
       true},
      {"developer panel over a level-up opened under it",
       then(run, [](NavigatorTest& f) { f.godPanel(), f.levelUp(); }),
       {"hud", "levelup-screen", "god-panel"},
       "on",
       "in:god-panel",
       Layer::LevelUp,
       std::nullopt,
       true},
      {"developer panel over a floor clear opened under it",
       then(run, [](NavigatorTest& f) { f.godPanel(), f.floorClear(); }),
       {"hud", "floorclear-screen", "god-panel"},
       "on",
       "in:god-panel",
       Layer::FloorClear,
       std::nullopt,
       true},
      {"developer panel over a game over opened under it",
       then(run, [](NavigatorTest& f) { f.godPanel(), f.gameOver(); }),
       {"hud", "gameover-screen", "god-panel"},
       "on",
       "in:god-panel",
       Layer::GameOver,
       std::nullopt,
       true},
  };
  for (const NavStateCase& c : cases) {
    // SetUp() already ran once before this body. Starting over for each case keeps an open
    // console, a focus list or a class on the menu from reaching the next one.
    fresh();
    SetUp();
    c.reach(*this);
    EXPECT_EQ(shownRoots(), c.roots) << c.name;
    EXPECT_EQ(controls(), c.controls) << c.name;
    EXPECT_EQ(ui->navigator().layer(), c.layer) << c.name;
    EXPECT_EQ(ui->navigator().console(), c.console) << c.name;
    EXPECT_EQ(!hasClass("god-panel", "hidden"), c.panel) << c.name;
    // Three forms of expectation: "" wants an empty list, not merely no focused item;
    // "in:power-cards" loses its first three characters and wants a focused control somewhere
    // under "power-cards"; any other text is the exact id of the focused control.
    if (c.focus.empty()) EXPECT_TRUE(ui->focus().items.empty()) << c.name;
    else if (c.focus.starts_with("in:")) EXPECT_TRUE(inside(focused(), c.focus.substr(3))) << c.name;
    else EXPECT_EQ(focused(), byId(c.focus)) << c.name;
    // The menu carries the class of the console open over it; a console knows where it opened.
    for (const auto& [console, cls] : {std::pair{Console::Help, "help-open"},
                                       {Console::Options, "options-open"},
                                       {Console::Leaderboard, "leaderboard-open"},
                                       {Console::Archives, "archives-open"}})
      EXPECT_EQ(hasClass("menu-screen", cls), c.layer == Layer::Menu && c.console == console) << c.name << " " << cls;
    // A closed screen must carry neither context class. In "pause help" the help screen has
    // "pause-context" and not "menu-context", while the options screen, being hidden, has none of
    // the two.
    for (const char* id : {"help-screen", "options-screen"}) {
      const bool open = !hasClass(id, "hidden");
      EXPECT_EQ(hasClass(id, "menu-context"), open && c.layer == Layer::Menu) << c.name << " " << id;
      EXPECT_EQ(hasClass(id, "pause-context"), open && c.layer == Layer::Pause) << c.name << " " << id;
    }
  }
}

// Checks the table itself, without a page state: unique keys, consoles in permitted places, and a
// lookup that agrees with the rows.
TEST_F(NavigatorTest, TheTableHoldsOneRowPerStateAndEveryConsoleOpensOnlyOverTheMenuOrThePause) {
  std::set<std::pair<int, int>> seen;
  for (const Navigator::Row& row : Navigator::table()) {
    // -1 stands for a row without a console, so the plain pause and the pause with the help give
    // two different pairs. A second row with an equal pair makes insert() return false.
    const int console = row.console ? static_cast<int>(*row.console) : -1;
    EXPECT_TRUE(seen.insert({static_cast<int>(row.layer), console}).second);
    if (row.console) EXPECT_TRUE(row.layer == Layer::Menu || row.layer == Layer::Pause);
    // Compares addresses, not contents: rowOf() has to find this very row. A duplicate placed
    // earlier in the table would be found in its stead and fail here too.
    EXPECT_EQ(Navigator::rowOf(row.layer, row.console), &row);
  }
  // Each layer needs a row with no console, the one that applies when nothing is open over it.
  // GodPanel has such a row as well, although the navigator reports the layer beneath while the
  // panel shows.
  for (Layer layer : {Layer::Menu, Layer::Hud, Layer::Pause, Layer::LevelUp, Layer::Choice, Layer::FloorClear,
                      Layer::GameOver, Layer::GodPanel})
    EXPECT_NE(Navigator::rowOf(layer, std::nullopt), nullptr);
  // The pause accepts the help and the options but not the menu's drawers, and the HUD accepts no
  // console. A null row is how the lookup says that a pair does not exist.
  EXPECT_EQ(Navigator::rowOf(Layer::Pause, Console::Leaderboard), nullptr);
  EXPECT_EQ(Navigator::rowOf(Layer::Hud, Console::Help), nullptr);
}

TEST_F(NavigatorTest, ConsolesOpenOneAtATimeAndBackClosesOnlyTheHelpAndTheOptions) {
  showMenu();
  dom().click(byId("lb-toggle"));
  dom().click(byId("help-btn"));  // the help takes the leaderboard's place
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"menu-screen", "help-screen"}));
  // True means that this call closed something. The leaderboard that the help replaced does not
  // come back: the bare menu shows, with the focus at its first place.
  EXPECT_TRUE(ui->closeTopConsole());
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"menu-screen"}));
  EXPECT_EQ(focused(), byId("start-run-btn"));
  dom().click(byId("archives-btn"));
  EXPECT_FALSE(ui->closeTopConsole());  // a drawer closes by its own buttons
  EXPECT_FALSE(hasClass("archives-panel", "hidden"));
  // One drawer takes the place of the other, and the second click on the same button closes it.
  // The leaderboard button is a toggle, not a plain opener.
  dom().click(byId("lb-toggle"));
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"menu-screen", "lb-panel"}));
  dom().click(byId("lb-toggle"));
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"menu-screen"}));
  // over a running game, no console opens
  enter(core::GameState::Running);
  // Called directly, since no button of the HUD leads here. The table has no row for the help over
  // the HUD, and the request leaves the page as it was.
  ui->help.show();
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud"}));
  EXPECT_FALSE(ui->closeTopConsole());
}

TEST_F(NavigatorTest, TheLeaderboardKeepsTheMenusListAndItsPlace) {
  showMenu();
  // The limit of 40 moves ends the walk if the button is not in the list; the ASSERT below then
  // reports it instead of the loop running on.
  for (int i = 0; i < 40 && focused() != byId("lb-toggle"); ++i) ui->moveGamepadFocus(core::PadDirection::Down);
  ASSERT_EQ(focused(), byId("lb-toggle"));
  // A copy taken before the drawer opens, to compare with the list afterwards.
  const auto list = ui->focus().items;
  // Opens the drawer through the pad. The focus must remain on the button, because the next
  // activation presses that same control to close the drawer again.
  ASSERT_TRUE(ui->activateGamepadFocus());
  EXPECT_FALSE(hasClass("lb-panel", "hidden"));
  EXPECT_EQ(ui->focus().items, list);
  EXPECT_EQ(focused(), byId("lb-toggle"));
  ASSERT_TRUE(ui->activateGamepadFocus());
  EXPECT_TRUE(hasClass("lb-panel", "hidden"));
  EXPECT_EQ(focused(), byId("lb-toggle"));
}

TEST_F(NavigatorTest, TheDeveloperPanelGoesBackToWhatItOpenedOver) {
  startRun();
  enter(core::GameState::Paused);
  dom().click(byId("pause-help-btn"));
  godPanel();
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud", "help-screen", "god-panel"}));
  EXPECT_TRUE(ui->closeTopConsole());  // the panel on top first
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud", "help-screen"}));
  // The focus returns to the help's own list, not to the pause beneath it. Each close uncovers one
  // level: panel, help, then the pause with "resume-btn".
  EXPECT_EQ(focused(), byId("help-back-btn"));
  EXPECT_TRUE(ui->closeTopConsole());
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud", "pause-screen"}));
  EXPECT_EQ(focused(), byId("resume-btn"));

  // the pause ended under the panel: the panel closes onto the running game
  godPanel();
  // The state changes while the panel is open. The pause screen goes and the panel stays, so
  // closing it has to show the present layer, not the one it was opened over.
  enter(core::GameState::Running);
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud", "god-panel"}));
  ui->godPanel.hide();
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud"}));
  // The HUD has no focus list, so the panel's list must be emptied and not merely left behind.
  EXPECT_TRUE(ui->focus().items.empty());
}

// The game's state shows its screen from one table, and the developer panel stays above
// whatever state shows.
TEST_F(NavigatorTest, EachGameStateShowsItsLayerUnderTheDeveloperPanel) {
  struct Case {
    core::GameState state;
    Layer layer;
    std::set<std::string> roots;
  };
  const Case cases[] = {
      {core::GameState::Menu, Layer::Menu, {"menu-screen"}},
      {core::GameState::Running, Layer::Hud, {"hud"}},
      {core::GameState::Paused, Layer::Pause, {"hud", "pause-screen"}},
      {core::GameState::LevelUp, Layer::LevelUp, {"hud", "levelup-screen"}},
      {core::GameState::FloorClear, Layer::FloorClear, {"hud", "floorclear-screen"}},
      {core::GameState::GameOver, Layer::GameOver, {"hud", "gameover-screen"}},
  };
  // A game state added to GAME_STATES fails here until it has its own row in this table.
  ASSERT_EQ(std::size(cases), std::size(core::GAME_STATES));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(core::gameStateName(c.state)));
    EXPECT_EQ(Navigator::layerOf(c.state), c.layer);
    // Puts each case on the same ground, a running game, whatever the case before it showed.
    startRun();
    ui->showState(c.state);
    EXPECT_EQ(ui->navigator().layer(), c.layer);
    EXPECT_EQ(shownRoots(), c.roots);
    godPanel();
    // Passes through the menu and the run again with the panel open, so the panel has to survive
    // three changes of state in a row before the roots are compared.
    startRun();
    ui->showState(c.state);
    std::set<std::string> under = c.roots;
    under.insert("god-panel");
    EXPECT_EQ(shownRoots(), under);
    EXPECT_TRUE(inside(focused(), "god-panel"));
    // Without this the panel would still be over the page in the next case, and its first
    // comparison of roots would find "god-panel" in excess.
    ui->godPanel.hide();
  }
}

// The menu filled again in the menu state (the developer mode switched by its key): shown
// anew, the drawer open closes and the pad's list holds the new cards.
TEST_F(NavigatorTest, TheStateShownAgainClosesItsConsoleAndTakesTheNewList) {
  showMenu();
  dom().click(byId("lb-toggle"));
  ASSERT_FALSE(hasClass("lb-panel", "hidden"));
  showMenu();
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"menu-screen"}));
  // The focus is back at the menu's first place, not where the earlier showing had left it.
  EXPECT_EQ(focused(), byId("start-run-btn"));
  for (Element c : cards())
    if (!dom().hasClass(c, "selected")) EXPECT_NE(std::count(ui->focus().items.begin(), ui->focus().items.end(), c), 0);
}

TEST_F(NavigatorTest, HidingAChoiceThatDoesNotShowLeavesTheScreenThatDoes) {
  startRun();
  levelUp();
  const auto list = ui->focus().items;
  // No choice is on screen, so this must not touch the level-up or its list. Closing by layer
  // without looking at what shows would take the cards away here.
  ui->hidePowerSelect();
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud", "levelup-screen"}));
  EXPECT_EQ(ui->focus().items, list);
  relicChoice();
  // This time the choice does show, having replaced the level-up. Hiding it leads to the HUD alone
  // and does not bring the level-up back.
  ui->hidePowerSelect();
  EXPECT_EQ(shownRoots(), (std::set<std::string>{"hud"}));
  EXPECT_TRUE(ui->focus().items.empty());
}

TEST_F(NavigatorTest, TheMenuMusicHearsTheConsolesOfTheMenuAlone) {
  listenSections();
  showMenu();
  dom().click(byId("help-btn"));
  dom().click(byId("help-back-btn"));
  dom().click(byId("archives-btn"));
  dom().click(byId("lb-toggle"));  // the leaderboard takes the archives' place
  dom().click(byId("lb-toggle"));
  // One entry for each click, in order: help opens, help closes, archives open, leaderboard
  // replaces them, leaderboard closes. The swap of drawers is announced again as "archive",
  // without a "main" between. Showing the menu adds no entry.
  EXPECT_EQ(sections, (std::vector<std::string>{"archive", "main", "archive", "archive", "main"}));
  sections.clear();
  enter(core::GameState::Running);
  enter(core::GameState::Paused);
  dom().click(byId("pause-options-btn"));
  dom().click(byId("options-back-btn"));
  // The options opened over the pause are the same screen as the menu's, yet neither opening nor
  // closing them may change the section.
  EXPECT_TRUE(sections.empty());
}

// What one screen needs of another, as the interface object wires it.
TEST_F(NavigatorTest, TheInterfaceWiresWhatOneScreenNeedsOfAnother) {
  // A separate object writes the name through the same storage, before the menu is shown. The
  // profile then has to read it from there, and shows it in capitals.
  records::Leaderboard(fp().storage, fp().clock).setPlayerName("ada");
  setMeta(7);
  // Decides whether the toggle button is offered, apart from devMode.enabled, which SetUp()
  // answers.
  ui->devMode.available = [] { return true; };
  showMenu();
  // the menu's display draws the profile and the developer toggle
  EXPECT_EQ(text("player-profile-name"), "ADA");
  EXPECT_NE(dom().allText(byId("fragments-label")).find('7'), std::string::npos);
  EXPECT_FALSE(dom().el(byId("daily-summary")).html.empty());
  EXPECT_FALSE(hasClass("god-toggle-btn", "hidden"));
  // a screen's message goes to the toast line
  dom().click(card("tank"));
  EXPECT_TRUE(hasClass("toast", "visible"));
  // a drawer scrolls the menu back to its top
  Element backdrop = dom().querySelectorAll(byId("menu-screen"), ".menu-backdrop").at(0);
  dom().click(byId("archives-btn"));
  EXPECT_TRUE(dom().el(backdrop).scrolledIntoView);
  // the game over shows the menu's leaderboard console, without its close button
  enter(core::GameState::Running);
  gameOver();
  EXPECT_EQ(dom().querySelectorAll(byId("death-leaderboard"), ".lb-tab").size(), 4u);
  // The tabs are present but the close button is not: this list is part of the end screen, not a
  // drawer that can be shut.
  EXPECT_TRUE(dom().querySelectorAll(byId("death-leaderboard"), ".lb-close").empty());
}

}  // namespace
