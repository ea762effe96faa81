// The pad through the frame: Start pauses and resumes the run, Back resumes it from the pause.
#include <string>

#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringPadTest : public GameTest {
 public:
  // One press and release of a standard pad's button.
  void press(int button) {
    platform::GamepadState pad;
    pad.connected = true;
    pad.mapping = "standard";
    pad.buttons.resize(17);
    pad.axes = {0, 0, 0, 0};
    pad.buttons[button].pressed = true;
    platform.gamepads.pads = {pad};
    frames(1);
    pad.buttons[button].pressed = false;
    platform.gamepads.pads = {pad};
    frames(1);
  }
};

TEST_F(WiringPadTest, StartPausesAndBackResumes) {
  start();
  toughen();
  frames(2);
  press(9);
  ASSERT_EQ(state(), frame::GameState::Paused);
  EXPECT_FALSE(hidden("pause-screen"));
  press(1);
  EXPECT_EQ(state(), frame::GameState::Running);
  press(9);
  EXPECT_EQ(state(), frame::GameState::Paused);
  press(9);
  EXPECT_EQ(state(), frame::GameState::Running);
}

}  // namespace
