#include <cmath>

#include <gtest/gtest.h>

#include "input/Input.hpp"
#include "support/FakePlatform.hpp"

namespace {

using core::Vec2;
using input::Input;

class InputTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  platform::Element canvas = platform.dom.add("game", "canvas");
  platform::Element dashBtn = platform.dom.add("dash-btn", "button");
  Input input{platform.bundle, canvas};

  void down(const std::string& code, const std::string& key = "", bool repeat = false) {
    platform::DomEvent e;
    e.type = "keydown";
    e.code = code;
    e.key = key;
    e.repeat = repeat;
    last = platform.window.fire(e);
  }
  void up(const std::string& code) { platform.window.key("keyup", code); }
  platform::DomEvent touch(const std::string& type, int id, double x, double y, platform::Element on = 0) {
    platform::DomEvent e;
    e.type = type;
    e.changedTouches = {{id, x, y}};
    return platform.dom.fire(on ? on : canvas, e);
  }
  void pad(std::vector<double> axes, const std::vector<int>& pressedButtons, bool connected = true) {
    platform::GamepadState s;
    s.connected = connected;
    s.mapping = "standard";
    s.axes = std::move(axes);
    s.buttons.resize(17);
    for (int b : pressedButtons) s.buttons[b] = {true, 1};
    platform.gamepads.pads = {s};
  }
  platform::DomEvent last;
};

void expectVec(Vec2 v, double x, double y) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
}

TEST_F(InputTest, KeyboardMovesByPhysicalCodesWithOppositesCancelling) {
  down("KeyW");
  down("KeyS");
  expectVec(input.getMoveVector(), 0, 0);
  up("KeyS");
  down("KeyD");
  expectVec(input.getMoveVector(), 1 / std::sqrt(2.0), -1 / std::sqrt(2.0));
  platform.window.fire({.type = "blur"});
  EXPECT_TRUE(input.keys.empty());
}

TEST_F(InputTest, DashIsSetOncePerPressAndSuppressesTheDefault) {
  down("Space", " ");
  EXPECT_TRUE(last.preventDefault);
  EXPECT_TRUE(input.consumeDash());
  down("Space", " ", /*repeat=*/true);
  EXPECT_FALSE(input.consumeDash());
  up("Space");
  down("ShiftRight", "Shift");
  EXPECT_TRUE(input.consumeDash());
  EXPECT_FALSE(input.consumeDash());
}

TEST_F(InputTest, PowersFollowTheTypedLetter) {
  down("KeyQ", "A");  // AZERTY: the typed a sits where QWERTY has Q
  down("KeyE", "e");
  EXPECT_TRUE(input.consumePowerA());
  EXPECT_TRUE(input.consumePowerE());
  EXPECT_FALSE(input.consumePowerA());
  down("KeyA", "a");  // QWERTY: moves left and asks for power A
  EXPECT_TRUE(input.consumePowerA());
  expectVec(input.getMoveVector(), -1, 0);
}

TEST_F(InputTest, TouchJoystickFollowsTheFirstFingerOnly) {
  EXPECT_TRUE(touch("touchstart", 7, 100, 100).preventDefault);
  touch("touchstart", 8, 300, 300);  // ignored while the first is down
  touch("touchmove", 7, 220, 100);
  expectVec(input.getMoveVector(), 1, 0);
  touch("touchmove", 7, 100, 70);
  expectVec(input.getMoveVector(), 0, -0.5);
  ASSERT_TRUE(input.getJoystickState());
  EXPECT_EQ(input.getJoystickState()->origin, (Vec2{100, 100}));
  touch("touchmove", 8, 0, 0);
  expectVec(input.getMoveVector(), 0, -0.5);
  EXPECT_FALSE(touch("touchend", 7, 100, 70).preventDefault);
  EXPECT_FALSE(input.getJoystickState());
  expectVec(input.getMoveVector(), 0, 0);
}

TEST_F(InputTest, TouchButtonsSetTheirRequests) {
  EXPECT_TRUE(touch("touchstart", 1, 0, 0, dashBtn).preventDefault);
  EXPECT_TRUE(input.consumeDash());
  EXPECT_FALSE(input.getJoystickState());
}

TEST_F(InputTest, NoTouchMarksTheBody) { EXPECT_TRUE(platform.dom.hasClass(platform.dom.body(), "no-touch")); }

TEST_F(InputTest, GamepadDeadZoneAndDpadOverridePerAxis) {
  struct Case {
    std::vector<double> axes;
    std::vector<int> buttons;
    double x, y;
  };
  const Case cases[] = {
      {{0.2, -0.2}, {}, 0, 0},
      {{0.3, 0}, {}, 0.3, 0},
      {{0.1, -0.6}, {15}, 1 / std::hypot(1, 0.6), -0.6 / std::hypot(1, 0.6)},  // d-pad x, stick y, then capped
      {{0, 0}, {12, 14}, -1 / std::sqrt(2.0), -1 / std::sqrt(2.0)},
      {{0.9, 0.9}, {}, 0.9 / std::hypot(0.9, 0.9), 0.9 / std::hypot(0.9, 0.9)},
  };
  for (const auto& c : cases) {
    pad(c.axes, c.buttons);
    input.updateGamepad(0);
    SCOPED_TRACE(c.x);
    expectVec(input.getMoveVector(), c.x, c.y);
  }
  down("KeyD");  // the keyboard wins
  expectVec(input.getMoveVector(), 1, 0);
}

TEST_F(InputTest, HeldMenuDirectionRepeatsAfterTheDelay) {
  pad({0, 0.9}, {});
  std::vector<double> takenAt;
  for (double t = 0; t <= 1000; t += 16) {
    input.updateGamepad(t);
    if (input.consumeMenuDirection() == core::PadDirection::Down) takenAt.push_back(t);
  }
  ASSERT_GE(takenAt.size(), 5u);
  EXPECT_EQ(takenAt[0], 0);
  EXPECT_GT(takenAt[1], 360);
  EXPECT_LT(takenAt[1], 360 + 17);
  for (std::size_t i = 2; i < takenAt.size(); ++i) {
    EXPECT_GT(takenAt[i] - takenAt[i - 1], 170);
    EXPECT_LT(takenAt[i] - takenAt[i - 1], 170 + 17);
  }
  pad({0, 0}, {});
  input.updateGamepad(1100);
  EXPECT_FALSE(input.consumeMenuDirection());
}

// A screen just opened takes no move made before it: the direction left pending goes, and a
// direction still held does not repeat into it until it is let go or changed.
TEST_F(InputTest, ADroppedMenuDirectionNeitherWaitsNorRepeats) {
  pad({0, 0.9}, {});
  input.updateGamepad(0);
  pad({0, 0}, {});
  input.updateGamepad(100);  // let go: the "down" still waits
  input.dropMenuDirection();
  EXPECT_FALSE(input.consumeMenuDirection());

  pad({0.9, 0}, {});
  input.updateGamepad(200);  // held right as the screen opens
  input.dropMenuDirection();
  for (double t = 216; t <= 1200; t += 16) {
    input.updateGamepad(t);
    ASSERT_FALSE(input.consumeMenuDirection()) << t;
  }
  pad({0, -0.9}, {});  // changed: a move of its own
  input.updateGamepad(1216);
  EXPECT_EQ(input.consumeMenuDirection(), core::PadDirection::Up);
  pad({0, 0}, {});
  input.updateGamepad(1232);
  pad({0, -0.9}, {});  // let go and pushed again
  input.updateGamepad(1248);
  EXPECT_EQ(input.consumeMenuDirection(), core::PadDirection::Up);
  input.updateGamepad(1248 + 361);  // and this hold repeats as ever
  EXPECT_EQ(input.consumeMenuDirection(), core::PadDirection::Up);
}

TEST_F(InputTest, PairedButtonRequestsCancelEachOther) {
  pad({0, 0}, {0});
  input.updateGamepad(0);
  EXPECT_TRUE(input.consumeMenuConfirm());
  EXPECT_FALSE(input.consumeDash());  // picking a card does not dash afterwards
  input.updateGamepad(16);            // still held: not new
  EXPECT_FALSE(input.consumeMenuConfirm());
  pad({0, 0}, {});
  input.updateGamepad(32);
  pad({0, 0}, {0});
  input.updateGamepad(48);
  EXPECT_TRUE(input.consumeDash());  // in play the dash takes it
  EXPECT_FALSE(input.consumeMenuConfirm());

  pad({0, 0}, {1});
  input.updateGamepad(64);
  EXPECT_TRUE(input.consumeMenuBack());
  EXPECT_FALSE(input.consumePowerE());
  pad({0, 0}, {9, 4});
  input.updateGamepad(80);
  EXPECT_TRUE(input.consumePause());
  EXPECT_TRUE(input.consumePowerA());
}

TEST_F(InputTest, ADisconnectedPadStopsAtOnceAndAHeldButtonCountsAgainOnReconnect) {
  pad({0.8, 0}, {0});
  input.updateGamepad(0);
  input.consumeDash();
  pad({0.8, 0}, {0}, /*connected=*/false);
  input.updateGamepad(16);
  expectVec(input.getMoveVector(), 0, 0);
  pad({0.8, 0}, {0});
  input.updateGamepad(32);
  EXPECT_TRUE(input.consumeDash());
}

TEST_F(InputTest, APressBetweenTwoFramesIsReadBetweenThemAndWaitsForTheNextFrame) {
  // Each press is held for less than the gap between two frames' own reads.
  const struct {
    const char* what;
    std::vector<double> axes;
    std::vector<int> buttons;
    std::optional<core::PadDirection> dir;
    bool confirm, pause, powerE;
  } presses[] = {
      {"d-pad down", {0, 0}, {13}, core::PadDirection::Down, false, false, false},
      {"stick up", {0, -0.9}, {}, core::PadDirection::Up, false, false, false},
      {"confirm", {0, 0}, {0}, std::nullopt, true, false, false},
      {"start", {0, 0}, {9}, std::nullopt, false, true, false},
      {"power E", {0, 0}, {5}, std::nullopt, false, false, true},
  };
  input.updateGamepad(platform.clock.nowMs);
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    pad(p.axes, p.buttons);
    platform.timers.advance(Input::SAMPLE_EVERY_MS * 3);
    pad({0, 0}, {});
    platform.timers.advance(Input::SAMPLE_EVERY_MS * 3);
    input.updateGamepad(platform.clock.nowMs);  // the next frame's read sees nothing held
    expectVec(input.getMoveVector(), 0, 0);
    EXPECT_EQ(input.consumeMenuDirection(), p.dir);
    EXPECT_EQ(input.consumeMenuConfirm(), p.confirm);
    EXPECT_EQ(input.consumePause(), p.pause);
    EXPECT_EQ(input.consumePowerE(), p.powerE);
  }
}

TEST_F(InputTest, TheReadsBetweenFramesEndWithTheInput) {
  const std::size_t before = platform.timers.pendingTimers();
  {
    Input other{platform.bundle, canvas};
    EXPECT_EQ(platform.timers.pendingTimers(), before + 1);
  }
  EXPECT_EQ(platform.timers.pendingTimers(), before);
}

}  // namespace
