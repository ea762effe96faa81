/*
 * Follows the pause, floor-clear and passage-choice screens through a run that the fixture has
 * already started. Each test acts as a player would, by key, click, focus loss or pad request,
 * then compares the game's state with the screens shown and the pad's focus list. State and
 * screens have to change together, so both are checked after most steps.
 */
#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;
using frame::GameState;
using platform::Element;

// The in-run screens as the game object drives them.
class InRunScreensTest : public gametest::GameTest {
 protected:
  InRunScreensTest() {
    g();
    game->startRun("bare", "p", "bulletTime");
  }
  // A screen counts as shown when it lacks the "hidden" class; no other style is looked at.
  bool shown(Element e) { return !platform.dom.hasClass(e, "hidden"); }
  void escape() { platform.window.key("keydown", "Escape", "Escape"); }
};

TEST_F(InRunScreensTest, PauseWithEscapeTheButtonAndFocusLoss) {
  // The this-> is needed because the new local variable already hides the fixture's ui() in its
  // own initializer.
  auto& ui = *this->ui();
  escape();
  EXPECT_EQ(state(), GameState::Paused);
  EXPECT_TRUE(shown(ui.pause.screen));
  EXPECT_EQ(ui.focus().items.front(), ui.pause.resumeBtn);
  escape();
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_FALSE(shown(ui.pause.screen));
  // Resuming must empty the focus list, or the pad would go on driving buttons of a hidden screen.
  EXPECT_TRUE(ui.focus().items.empty());

  platform.dom.click(ui.hud.pauseBtn);
  EXPECT_EQ(state(), GameState::Paused);
  platform.dom.click(ui.pause.resumeBtn);
  EXPECT_EQ(state(), GameState::Running);

  platform::DomEvent blur;
  blur.type = "blur";
  platform.window.fire(blur);
  EXPECT_EQ(state(), GameState::Paused);
  // the pad's back button resumes a paused game
  input()->menuBackRequested = true;
  // Handles the request planted above directly, without a pad state or a frame.
  probe::handleGamepadInput(*game);
  EXPECT_EQ(state(), GameState::Running);
}

TEST_F(InRunScreensTest, NothingPausesDuringTheFloorClearAndItsChoice) {
  auto& ui = *this->ui();
  completeFloor();
  EXPECT_TRUE(shown(ui.floorClear.screen));
  escape();
  platform::DomEvent blur;
  blur.type = "blur";
  platform.window.fire(blur);
  EXPECT_EQ(state(), GameState::FloorClear);
  EXPECT_FALSE(shown(ui.pause.screen));
  // Runs out the floor-clear delay, after which the passage choice replaces the first screen.
  platform.timers.advance(2600);
  EXPECT_FALSE(shown(ui.floorClear.screen));  // the passage choice hides it
  EXPECT_TRUE(shown(ui.choice.screen));
  EXPECT_TRUE(platform.dom.hasClass(ui.choice.screen, "risk-select"));
  // the pad picks the first route; the next floor follows and the screen goes
  input()->menuConfirmRequested = true;
  probe::handleGamepadInput(*game);
  EXPECT_EQ(run().floor, 2);
  EXPECT_EQ(state(), GameState::Running);
  EXPECT_FALSE(shown(ui.choice.screen));
}

TEST_F(InRunScreensTest, AbandonFromThePause) {
  auto& ui = *this->ui();
  int abandons = 0;
  core::events.on<core::ev::RunAbandon>([&](const core::ev::RunAbandon&) { ++abandons; });
  escape();
  platform.dom.click(ui.pause.abandonBtn);
  // One click must raise the event once, as a second one would end the run twice.
  EXPECT_EQ(abandons, 1);
  EXPECT_FALSE(shown(ui.pause.screen));
}

}  // namespace
