#pragma once
// Keyboard, touch joystick and buttons, and the polled gamepad, turned into one movement
// vector and a set of one-shot requests.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Math.hpp"
#include "core/PadDirection.hpp"
#include "platform/DomEvent.hpp"
#include "platform/Timers.hpp"

namespace platform {
struct Platform;
}

namespace input {

using core::Vec2;

struct JoystickState {
  Vec2 origin;
  Vec2 vector;
  double radius = 60;
};

struct GamepadTracking {
  std::optional<int> index;
  std::vector<bool> buttons;  // the previous poll's pressed flags
  Vec2 move;
  std::optional<core::PadDirection> pendingDir;
  std::optional<core::PadDirection> holdDir;
  double holdStartedAt = 0;
  double lastRepeatAt = 0;
  // The hold began before the screen that now has the list: it repeats no more until the
  // direction is let go or changed.
  bool holdSpent = false;
  // A button went down since the frame last took it (reads between frames count too): the
  // pad's press is the player's gesture as well.
  bool pressedNow = false;
};

class Input {
 public:
  static constexpr double DEAD_ZONE = 0.22;
  static constexpr double MENU_AXIS = 0.55;
  static constexpr double REPEAT_DELAY_MS = 360;
  static constexpr double REPEAT_EVERY_MS = 170;
  // The pad is also read this often between frames.
  static constexpr double SAMPLE_EVERY_MS = 16;

  // Binds the keyboard, the touch controls on the canvas and the HUD's touch buttons.
  // Reads the window's keys, the canvas's touches and the pads through the page's services.
  Input(platform::Platform& platform, platform::Element canvas);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  Vec2 getMoveVector() const;
  void updateGamepad(double now);

  bool consumeDash();
  bool consumePowerA();
  bool consumePowerE();
  std::optional<core::PadDirection> consumeMenuDirection();
  // A screen that has just opened takes no move made before it (the stick steering the player
  // a moment earlier): the pending direction goes, and a direction still held waits to be let
  // go or changed.
  void dropMenuDirection();
  bool consumeMenuConfirm();
  bool consumeMenuBack();
  bool consumePause();
  std::optional<JoystickState> getJoystickState() const;

  std::set<std::string> keys;
  bool dashRequested = false;
  bool powerARequested = false;
  bool powerERequested = false;
  bool menuConfirmRequested = false;
  bool menuBackRequested = false;
  bool pauseRequested = false;
  std::optional<int> touchId;
  Vec2 joyOrigin;
  Vec2 joyVector;
  double joyRadius = 60;
  bool hasTouch = false;
  GamepadTracking gamepad;

 private:
  // The timers that run the reads between frames, kept from construction.
  platform::Platform& platform_;
  platform::Timers* timers_ = nullptr;
  platform::TimerId sampler_ = 0;
  void onKeyDown(platform::DomEvent& e);
  void onTouchStart(platform::DomEvent& e);
  void onTouchMove(platform::DomEvent& e);
  void onTouchEnd(platform::DomEvent& e);
};

}  // namespace input
