// The gamepad on the title menu when the page draws slowly: a press that starts and ends
// between two frames still acts on the next frame.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frame/GameManager.hpp"
#include "progression/XPSystem.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameFixture.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;

class MenuGamepadTest : public gametest::GameTest {
 protected:
  MenuGamepadTest() {
    g();
    setPad(-1);
    platform.timers.runFrame(16);
  }
  // A standard pad with the one button held (none for -1) and the left stick at (x, y).
  void setPad(int held, double x = 0, double y = 0) {
    platform::GamepadState pad;
    pad.connected = true;
    pad.id = "test pad";
    pad.mapping = "standard";
    pad.axes = {x, y, 0, 0};
    pad.buttons.resize(17);
    if (held >= 0) pad.buttons[held].pressed = true;
    platform.gamepads.pads = {pad};
  }
  // Held for 120 ms and released, all inside one 400 ms gap between two frames.
  void pressBetweenFrames(int button) {
    platform.timers.advance(100);
    setPad(button);
    platform.timers.advance(120);
    setPad(-1);
    platform.timers.runFrame(180);
  }
  platform::Element focused() {
    const auto& ui = *this->ui();
    return ui.focus().index >= 0 ? ui.focus().items[ui.focus().index] : 0;
  }
  bool hidden(const char* id) { return platform.dom.hasClass(platform.dom.getElementById(id), "hidden"); }
};

TEST_F(MenuGamepadTest, ADirectionPressedAndReleasedBetweenTwoFramesMovesTheFocusOnce) {
  ASSERT_EQ(focused(), platform.dom.getElementById("start-run-btn"));
  const struct {
    int button;
    const char* focus;
  } presses[] = {
      {13, "daily-ascension-btn"}, {13, "daily-info-btn"}, {12, "daily-ascension-btn"}, {12, "start-run-btn"}};
  for (const auto& p : presses) {
    pressBetweenFrames(p.button);
    EXPECT_EQ(focused(), platform.dom.getElementById(p.focus)) << p.focus;
    EXPECT_TRUE(platform.dom.hasClass(platform.dom.getElementById(p.focus), "gamepad-focus")) << p.focus;
  }
  // Nothing more is left waiting for the frames after.
  platform.timers.runFrame(16);
  EXPECT_EQ(focused(), platform.dom.getElementById("start-run-btn"));
}

TEST_F(MenuGamepadTest, AConfirmPressedAndReleasedBetweenTwoFramesStartsTheRun) {
  pressBetweenFrames(0);
  EXPECT_TRUE(hidden("menu-screen"));
  EXPECT_FALSE(hidden("power-select-screen"));
  // The same press does not pick a power as well: the choice waits for a press of its own.
  platform.timers.runFrame(16);
  EXPECT_FALSE(hidden("power-select-screen"));
  EXPECT_EQ(state(), frame::GameState::Menu);
  pressBetweenFrames(0);
  EXPECT_EQ(state(), frame::GameState::Running);
  EXPECT_TRUE(hidden("power-select-screen"));
}

// The stick steers the player, is let go, and a fraction of a second later a screen opens: it
// opens on its first control, and a stick still held as it opens moves nothing until pushed
// again.
TEST_F(MenuGamepadTest, AScreenOpenedRightAfterTheStickMovedOpensOnItsFirstControl) {
  game->startRun("bare", "p", "bulletTime");
  probe::clearArena(*game);
  const auto& ui = *this->ui();
  auto steer = [&] {
    setPad(-1, 0, 0.9);  // down, steering the player
    for (int i = 0; i < 10; ++i) platform.timers.runFrame(16);
    setPad(-1);
    platform.timers.runFrame(16);
  };

  steer();
  platform.timers.advance(150);
  setPad(9);  // start, 150 ms after letting go
  platform.timers.runFrame(16);
  setPad(-1);
  for (int i = 0; i < 5; ++i) platform.timers.runFrame(16);
  ASSERT_EQ(state(), frame::GameState::Paused);
  EXPECT_EQ(focused(), ui.pause.resumeBtn);
  pressBetweenFrames(0);  // the confirm resumes
  ASSERT_EQ(state(), frame::GameState::Running);

  steer();
  xp().gainXP(xp().requiredXP());
  for (int i = 0; i < 5; ++i) platform.timers.runFrame(16);
  ASSERT_EQ(state(), frame::GameState::LevelUp);
  ASSERT_FALSE(ui.focus().items.empty());
  EXPECT_EQ(ui.focus().index, 0);

  // held through the opening: nothing moves until the stick is pushed again
  pressBetweenFrames(0);
  ASSERT_EQ(state(), frame::GameState::Running);
  setPad(-1, 0, 0.9);
  for (int i = 0; i < 10; ++i) platform.timers.runFrame(16);
  xp().gainXP(xp().requiredXP());
  for (int i = 0; i < 40; ++i) platform.timers.runFrame(16);
  ASSERT_EQ(state(), frame::GameState::LevelUp);
  EXPECT_EQ(ui.focus().index, 0);
  setPad(-1);
  platform.timers.runFrame(16);
  setPad(-1, 0, 0.9);
  platform.timers.runFrame(16);
  EXPECT_EQ(ui.focus().index, 1);
}

}  // namespace
