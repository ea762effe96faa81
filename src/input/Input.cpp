#include "input/Input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Platform.hpp"

namespace input {

namespace {

bool held(const std::set<std::string>& keys, const char* a, const char* b) { return keys.count(a) || keys.count(b); }

bool pressed(const platform::GamepadState& pad, std::size_t i) {
  return i < pad.buttons.size() && pad.buttons[i].pressed;
}

}  // namespace

Input::Input(platform::Platform& platform, platform::Element canvas) : platform_(platform) {
  auto& p = platform_;
  hasTouch = p.window.hasTouch();

  p.window.addEventListener("keydown", [this](platform::DomEvent& e) { onKeyDown(e); });
  p.window.addEventListener("keyup", [this](platform::DomEvent& e) { keys.erase(e.code); });
  // No key stays held once the window has lost focus.
  p.window.addEventListener("blur", [this](platform::DomEvent&) { keys.clear(); });

  if (canvas) {
    platform::ListenerOptions active{.passive = false};
    p.dom.addEventListener(
        canvas, "touchstart", [this](platform::DomEvent& e) { onTouchStart(e); }, active);
    p.dom.addEventListener(
        canvas, "touchmove", [this](platform::DomEvent& e) { onTouchMove(e); }, active);
    p.dom.addEventListener(canvas, "touchend", [this](platform::DomEvent& e) { onTouchEnd(e); });
    p.dom.addEventListener(canvas, "touchcancel", [this](platform::DomEvent& e) { onTouchEnd(e); });
  }

  struct Button {
    const char* id;
    bool Input::*request;
  };
  for (Button b : {Button{"dash-btn", &Input::dashRequested}, Button{"power-a-btn", &Input::powerARequested},
                   Button{"power-e-btn", &Input::powerERequested}}) {
    platform::Element el = p.dom.getElementById(b.id);
    if (!el) continue;
    p.dom.addEventListener(el, "touchstart",
                           [this, request = b.request](platform::DomEvent& e) {
                             e.preventDefault = true;
                             this->*request = true;
                           },
                           {.passive = false});
  }

  if (!hasTouch) p.dom.addClass(p.dom.body(), "no-touch");

  // While the page draws slowly (its first frames, a heavy one) a whole press can fall between
  // two frames; reading the pad between them too keeps that press for the next frame.
  timers_ = &p.timers;
  sampler_ = timers_->setInterval(SAMPLE_EVERY_MS, [this] { updateGamepad(platform_.clock.now()); });
}

Input::~Input() { timers_->clearInterval(sampler_); }

void Input::onKeyDown(platform::DomEvent& e) {
  if (e.repeat) return;
  keys.insert(e.code);
  if (e.code == "Space" || e.code == "ShiftLeft" || e.code == "ShiftRight") {
    dashRequested = true;
    e.preventDefault = true;
  }
  if (e.key.size() == 1) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(e.key[0])));
    if (c == 'a') powerARequested = true;
    if (c == 'e') powerERequested = true;
  }
}

void Input::onTouchStart(platform::DomEvent& e) {
  e.preventDefault = true;
  if (touchId || e.changedTouches.empty()) return;
  const auto& t = e.changedTouches.front();
  touchId = t.identifier;
  joyOrigin = {t.clientX, t.clientY};
  joyVector = {0, 0};
}

void Input::onTouchMove(platform::DomEvent& e) {
  e.preventDefault = true;
  if (!touchId) return;
  for (const auto& t : e.changedTouches) {
    if (t.identifier != *touchId) continue;
    double dx = t.clientX - joyOrigin.x, dy = t.clientY - joyOrigin.y;
    double len = std::hypot(dx, dy);
    if (len > 0) {
      double k = std::min(len, joyRadius) / joyRadius / len;
      joyVector = {dx * k, dy * k};
    }
  }
}

void Input::onTouchEnd(platform::DomEvent& e) {
  if (!touchId) return;
  for (const auto& t : e.changedTouches) {
    if (t.identifier == *touchId) {
      touchId.reset();
      joyVector = {0, 0};
      return;
    }
  }
}

Vec2 Input::getMoveVector() const {
  double x = 0, y = 0;
  if (held(keys, "KeyD", "ArrowRight")) x += 1;
  if (held(keys, "KeyA", "ArrowLeft")) x -= 1;
  if (held(keys, "KeyS", "ArrowDown")) y += 1;
  if (held(keys, "KeyW", "ArrowUp")) y -= 1;
  if (x != 0 || y != 0) {
    double len = std::hypot(x, y);
    return {x / len, y / len};
  }
  if (gamepad.move.x != 0 || gamepad.move.y != 0) return gamepad.move;
  return joyVector;
}

void Input::updateGamepad(double now) {
  auto pads = platform_.gamepads.poll();
  const platform::GamepadState* pad = nullptr;
  if (gamepad.index)
    for (const auto& p : pads)
      if (p.connected && p.index == *gamepad.index) pad = &p;
  if (!pad)
    for (const auto& p : pads)
      if (p.connected) {
        pad = &p;
        break;
      }
  if (!pad) {
    gamepad.index.reset();
    gamepad.move = {0, 0};
    gamepad.buttons.clear();
    return;
  }
  gamepad.index = pad->index;
  auto fresh = [&](std::size_t i) { return pressed(*pad, i) && !(i < gamepad.buttons.size() && gamepad.buttons[i]); };

  auto axis = [&](std::size_t i) {
    double v = i < pad->axes.size() ? pad->axes[i] : 0;
    return std::fabs(v) > DEAD_ZONE ? v : 0.0;
  };
  double axisX = axis(0), axisY = axis(1);
  double dpadX = (pressed(*pad, 15) ? 1 : 0) - (pressed(*pad, 14) ? 1 : 0);
  double dpadY = (pressed(*pad, 13) ? 1 : 0) - (pressed(*pad, 12) ? 1 : 0);
  Vec2 move{dpadX != 0 ? dpadX : axisX, dpadY != 0 ? dpadY : axisY};
  double len = std::hypot(move.x, move.y);
  if (len > 1) move = {move.x / len, move.y / len};
  gamepad.move = move;

  std::optional<core::PadDirection> dir;
  if (dpadY < 0 || axisY < -MENU_AXIS) dir = core::PadDirection::Up;
  else if (dpadY > 0 || axisY > MENU_AXIS) dir = core::PadDirection::Down;
  else if (dpadX < 0 || axisX < -MENU_AXIS) dir = core::PadDirection::Left;
  else if (dpadX > 0 || axisX > MENU_AXIS) dir = core::PadDirection::Right;

  if (!dir) {
    gamepad.holdDir.reset();
    gamepad.holdSpent = false;
  } else if (dir != gamepad.holdDir) {
    gamepad.pendingDir = gamepad.holdDir = dir;
    gamepad.holdStartedAt = gamepad.lastRepeatAt = now;
    gamepad.holdSpent = false;
  } else if (!gamepad.holdSpent && now - gamepad.holdStartedAt > REPEAT_DELAY_MS &&
             now - gamepad.lastRepeatAt > REPEAT_EVERY_MS) {
    gamepad.pendingDir = dir;
    gamepad.lastRepeatAt = now;
  }

  if (fresh(0)) menuConfirmRequested = dashRequested = true;
  if (fresh(1) || fresh(8)) menuBackRequested = true;
  if (fresh(9)) pauseRequested = true;
  if (fresh(2) || fresh(4)) powerARequested = true;
  if (fresh(1) || fresh(5)) powerERequested = true;
  for (std::size_t i = 0; i < pad->buttons.size(); ++i) gamepad.pressedNow = gamepad.pressedNow || fresh(i);

  gamepad.buttons.assign(pad->buttons.size(), false);
  for (std::size_t i = 0; i < pad->buttons.size(); ++i) gamepad.buttons[i] = pad->buttons[i].pressed;
}

bool Input::consumeDash() {
  bool v = dashRequested;
  dashRequested = false;
  if (v) menuConfirmRequested = false;
  return v;
}

bool Input::consumePowerA() {
  bool v = powerARequested;
  powerARequested = false;
  return v;
}

bool Input::consumePowerE() {
  bool v = powerERequested;
  powerERequested = false;
  if (v) menuBackRequested = false;
  return v;
}

std::optional<core::PadDirection> Input::consumeMenuDirection() {
  auto d = gamepad.pendingDir;
  gamepad.pendingDir.reset();
  return d;
}

void Input::dropMenuDirection() {
  gamepad.pendingDir.reset();
  gamepad.holdSpent = gamepad.holdDir.has_value();
}

bool Input::consumeMenuConfirm() {
  bool v = menuConfirmRequested;
  menuConfirmRequested = false;
  if (v) dashRequested = false;
  return v;
}

bool Input::consumeMenuBack() {
  bool v = menuBackRequested;
  menuBackRequested = false;
  if (v) powerERequested = false;
  return v;
}

bool Input::consumePause() {
  bool v = pauseRequested;
  pauseRequested = false;
  return v;
}

std::optional<JoystickState> Input::getJoystickState() const {
  if (!touchId) return std::nullopt;
  return JoystickState{joyOrigin, joyVector, joyRadius};
}

}  // namespace input
