#pragma once
// Gamepads, polled once per frame.
#include <string>
#include <vector>

namespace platform {

struct GamepadButton {
  bool pressed = false;
  double value = 0;
};

struct GamepadState {
  int index = 0;
  bool connected = false;
  std::string id;
  std::string mapping;  // "standard" for the standard layout
  std::vector<double> axes;
  std::vector<GamepadButton> buttons;
};

class Gamepads {
 public:
  virtual ~Gamepads() = default;
  virtual std::vector<GamepadState> poll() = 0;
};

}  // namespace platform
