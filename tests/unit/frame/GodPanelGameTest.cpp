#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;
using frame::GameState;
using platform::Element;

class GodPanelGameTest : public ::testing::Test {
 protected:
  GodPanelGameTest() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
  }
  void makeGame() { game = std::make_unique<GameManager>(platform.bundle, platform.dom.getElementById("game")); }
  void press(const std::string& key) { platform.window.key("keydown", "", key); }
  bool panelShown() { return !platform.dom.hasClass(probe::ui(*game)->godPanel.panel, "hidden"); }
  std::string toast() { return platform.dom.allText(probe::ui(*game)->toasts.toast); }
  std::vector<Element> buttons(const std::string& cls) {
    return platform.dom.querySelectorAll(probe::ui(*game)->godPanel.objCards, "." + cls);
  }

  // A run with the panel open, walkers spawned from it three times over.
  void openPanelAndSpawn() {
    platform.storage.items["zelmor_local_godmode"] = "1";
    makeGame();
    game->startRun("bare", "p", "bulletTime");
    press("G");
    ASSERT_TRUE(panelShown());
    panelList = probe::ui(*game)->focus().items;
    const std::size_t before = probe::floor(*game).enemies().size();
    for (int i = 0; i < 3; ++i) platform.dom.click(buttons("god-enemy-btn")[0]);
    EXPECT_EQ(probe::floor(*game).enemies().size(), before + 15);
    EXPECT_TRUE(panelShown());
  }
  // The panel shows over that screen and keeps the pad's list; its cards still act.
  void expectPanelOver(const std::string& root) {
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(platform.dom.hasClass(platform.dom.getElementById(root), "hidden"));
    EXPECT_EQ(probe::ui(*game)->focus().items, panelList);
    const std::size_t before = probe::floor(*game).enemies().size();
    platform.dom.click(buttons("god-enemy-btn")[0]);
    EXPECT_EQ(probe::floor(*game).enemies().size(), before + 5);
    EXPECT_TRUE(panelShown());
  }

  fakes::FakePlatform platform;
  std::unique_ptr<GameManager> game;
  std::vector<Element> panelList;
};

TEST(GodPanelGame, AvailabilityMatrix) {
  struct Case {
    const char* host;
    bool desktop;
    const char* stored;
    GameState state;
    bool panel;
    const char* toast;
  };
  const Case cases[] = {
      {"localhost", false, "1", GameState::Running, true, ""},
      {"127.0.0.1", false, "1", GameState::Paused, true, ""},
      {"localhost", false, "0", GameState::Running, false, "⚡ F10 pour activer le God Mode local"},
      {"localhost", false, "1", GameState::Menu, false, ""},
      {"localhost", false, "1", GameState::FloorClear, false, ""},
      {"localhost", false, "1", GameState::LevelUp, false, ""},
      {"localhost", true, "1", GameState::Running, false, ""},     // inside the desktop host: nothing
      {"example.org", false, "1", GameState::Running, false, ""},  // any other host: nothing
  };
  for (const auto& c : cases) {
    // A page of its own per case: the game object keeps its window listeners for life.
    fakes::FakePlatform platform;
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.window.hostname = c.host;
    platform.window.desktopHost = c.desktop;
    platform.storage.items["zelmor_local_godmode"] = c.stored;
    auto game = std::make_unique<GameManager>(platform.bundle, platform.dom.getElementById("game"));
    game->startRun("bare", "p", "bulletTime");
    probe::state(*game) = c.state;
    platform.dom.setTextContent(probe::ui(*game)->toasts.toast, "");
    platform.window.key("keydown", "", "g");
    EXPECT_EQ(!platform.dom.hasClass(probe::ui(*game)->godPanel.panel, "hidden"), c.panel)
        << c.host << " " << c.stored << " " << frame::gameStateName(c.state);
    EXPECT_EQ(platform.dom.allText(probe::ui(*game)->toasts.toast), c.toast)
        << c.host << " " << c.stored << " " << frame::gameStateName(c.state);
    game.reset();
  }
}

TEST_F(GodPanelGameTest, F10SwitchesTheStoredModeOnlyWhereAvailable) {
  makeGame();
  press("F10");
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "1");
  EXPECT_EQ(toast(), "⚡ GOD MODE LOCAL ACTIVÉ");
  press("F10");
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "0");
  EXPECT_EQ(toast(), "⚡ GOD MODE LOCAL DÉSACTIVÉ");
  platform.window.desktopHost = true;
  press("F10");
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "0");
}

TEST_F(GodPanelGameTest, ThePanelsActions) {
  platform.storage.items["zelmor_local_godmode"] = "1";
  makeGame();
  game->startRun("bare", "p", "bulletTime");
  press("G");
  ASSERT_TRUE(panelShown());
  // every card, then the close button, in the focus list
  auto spawn = buttons("god-enemy-btn");
  ASSERT_EQ(spawn.size(), 12u);
  auto force = buttons("god-force-btn");
  ASSERT_EQ(force.size(), 13u);
  EXPECT_TRUE(platform.dom.hasClass(force[0], "active"));  // automatic
  EXPECT_EQ(probe::ui(*game)->focus().items.back(), probe::ui(*game)->godPanel.closeBtn);
  EXPECT_EQ(probe::ui(*game)->focus().items.size(), 9u + 12u + 13u + 1u + 1u);  // the nine objective kinds first

  // Walkers: five, at 300 and 355 px in turn, evenly around the player; the panel stays.
  const std::size_t before = probe::floor(*game).enemies().size();
  platform.dom.click(spawn[0]);
  ASSERT_EQ(probe::floor(*game).enemies().size(), before + 5);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& e = probe::floor(*game).enemies()[before + i];
    double d = std::hypot(e->x - probe::player(*game).x, e->y - probe::player(*game).y);
    EXPECT_NEAR(d, i % 2 ? 355 : 300, 1e-6);
  }
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(toast(), "⚡ Spawn : Errant");
  platform.dom.click(buttons("god-enemy-btn")[8]);  // a brute: one
  EXPECT_EQ(probe::floor(*game).enemies().size(), before + 6);

  // Forcing the brute closes the panel; reopened, its card is the marked one.
  platform.dom.click(buttons("god-force-btn")[9]);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(probe::spawner(*game)->forcedEnemyId, "brute");
  EXPECT_NE(toast().find("⚡ Spawn forcé : "), std::string::npos);
  press("g");
  force = buttons("god-force-btn");
  EXPECT_FALSE(platform.dom.hasClass(force[0], "active"));
  EXPECT_TRUE(platform.dom.hasClass(force[9], "active"));
  platform.dom.click(force[0]);
  EXPECT_FALSE(probe::spawner(*game)->forcedEnemyId);
  EXPECT_EQ(toast(), "⚡ Spawn forcé : Auto");

  // The synergy test raises the event and changes nothing of the run.
  int synergies = 0;
  core::events.on<core::ev::SynergyUnlocked>([&](const core::ev::SynergyUnlocked& e) {
    ++synergies;
    EXPECT_EQ(e.id, "tech3");
    EXPECT_EQ(e.icon, "⚡");
    EXPECT_TRUE(e.iconId.empty());
  });
  press("g");
  platform.dom.click(buttons("god-test-btn")[0]);
  EXPECT_EQ(synergies, 1);
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(platform.dom.hasClass(probe::ui(*game)->toasts.synergyUnlock, "active"));

  // Escape closes the panel first, without pausing.
  press("g");
  press("Escape");
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(probe::state(*game), GameState::Running);
}

// The panel stays open over what opens under it while the game runs on (a level-up, the pause
// on focus loss, a floor clear): spawning from it again and again keeps it, it holds the pad's
// list until it is closed, then the pad has the screen under it.
TEST_F(GodPanelGameTest, SpawningThenALevelUpKeepsThePanelOpen) {
  openPanelAndSpawn();
  probe::xp(*game).gainXP(probe::xp(*game).requiredXP());
  ASSERT_EQ(probe::state(*game), GameState::LevelUp);
  expectPanelOver("levelup-screen");
  press("Escape");
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(probe::state(*game), GameState::LevelUp);
  const auto cards = platform.dom.querySelectorAll(platform.dom.getElementById("upgrade-cards"), ".upgrade-card");
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(probe::ui(*game)->focus().items, cards);
}

TEST_F(GodPanelGameTest, ThePauseOnFocusLossOpensUnderThePanel) {
  openPanelAndSpawn();
  platform.window.fire({.type = "blur"});
  ASSERT_EQ(probe::state(*game), GameState::Paused);
  expectPanelOver("pause-screen");
  press("Escape");
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(probe::state(*game), GameState::Paused);
  ASSERT_FALSE(probe::ui(*game)->focus().items.empty());
  EXPECT_EQ(probe::ui(*game)->focus().items.front(), probe::ui(*game)->pause.resumeBtn);
}

TEST_F(GodPanelGameTest, AFloorClearOpensUnderThePanel) {
  openPanelAndSpawn();
  probe::completeFloor(*game);
  ASSERT_EQ(probe::state(*game), GameState::FloorClear);
  expectPanelOver("floorclear-screen");
  platform.dom.click(probe::ui(*game)->godPanel.closeBtn);
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(platform.dom.hasClass(platform.dom.getElementById("floorclear-screen"), "hidden"));
  EXPECT_TRUE(probe::ui(*game)->focus().items.empty());
}

TEST_F(GodPanelGameTest, AConfirmPressedBeforeAChoiceOpensPicksNothing) {
  makeGame();
  game->startRun("bare", "p", "bulletTime");
  probe::completeFloor(*game);
  probe::input(*game)->menuConfirmRequested = true;  // pressed during the floor-clear delay
  platform.timers.advance(2600);
  ASSERT_EQ(probe::ui(*game)->focus().items.size(), 3u);
  probe::handleGamepadInput(*game);
  EXPECT_EQ(probe::state(*game), GameState::FloorClear);
  EXPECT_EQ(probe::run(*game).floor, 1);
}

TEST_F(GodPanelGameTest, TheEnemyAlertsReachTheToast) {
  makeGame();
  game->startRun("bare", "p", "bulletTime");
  core::events.emit(core::ev::EliteSpawned{});
  EXPECT_EQ(toast(), "Élite en approche");
  EXPECT_EQ(platform.dom.querySelectorAll(probe::ui(*game)->toasts.toast, ".game-picto--toast").size(), 1u);
  core::events.emit(core::ev::HordeSpawned{});
  EXPECT_EQ(toast(), "HORDE !");
}

// A running frame whose HUD values stay as they were writes nothing to the page.
TEST_F(GodPanelGameTest, ASteadyRunningFrameWritesNothingToThePage) {
  makeGame();
  game->startRun("bare", "p", "bulletTime");
  probe::spawner(*game).reset();                                                      // no arrivals to announce
  probe::run(*game).powerEHitless = probe::floor(*game).state().powerEHitlessNeeded;  // a full charge stays full
  probe::forceObjective(*game, "boss");                                               // a boss still far off,
  probe::timeScale(*game) = 0;  // its wait held: the bar stands still
  platform.timers.runFrame(16);
  platform.timers.runFrame(16);
  const int before = platform.dom.writes;
  platform.timers.runFrame(16);
  EXPECT_EQ(platform.dom.writes, before);
}

TEST_F(GodPanelGameTest, ClosingThePanelOverThePauseGivesThePadBackToThePauseButtons) {
  platform.storage.items["zelmor_local_godmode"] = "1";
  makeGame();
  game->startRun("bare", "p", "bulletTime");
  const auto& ui = *probe::ui(*game);
  const std::vector<Element> pauseButtons{ui.pause.resumeBtn, ui.pause.helpBtn, ui.pause.optionsBtn,
                                          ui.pause.abandonBtn};
  // each way of closing the panel: its close button, Escape, a card that closes it
  const std::function<void()> closers[] = {
      [&] { platform.dom.click(ui.godPanel.closeBtn); },
      [&] { press("Escape"); },
      [&] { platform.dom.click(buttons("god-force-btn")[0]); },
  };
  for (std::size_t i = 0; i < std::size(closers); ++i) {
    probe::togglePause(*game);
    ASSERT_EQ(probe::state(*game), GameState::Paused) << i;
    press("g");
    ASSERT_TRUE(panelShown()) << i;
    ASSERT_NE(probe::ui(*game)->focus().items, pauseButtons) << i;
    closers[i]();
    EXPECT_FALSE(panelShown()) << i;
    EXPECT_EQ(probe::state(*game), GameState::Paused) << i;
    EXPECT_EQ(probe::ui(*game)->focus().items, pauseButtons) << i;
    EXPECT_EQ(probe::ui(*game)->focus().index, 0) << i;
    EXPECT_TRUE(platform.dom.hasClass(ui.pause.resumeBtn, "gamepad-focus")) << i;
    probe::togglePause(*game);
    ASSERT_EQ(probe::state(*game), GameState::Running) << i;
  }
  // over a running game the pad has nothing to drive once the panel closes
  press("g");
  ASSERT_TRUE(panelShown());
  platform.dom.click(ui.godPanel.closeBtn);
  EXPECT_TRUE(probe::ui(*game)->focus().items.empty());
}

}  // namespace
