#pragma once
// What a page event carries into the game: one record for keyboard, pointer, touch,
// window and custom events. A handler sets preventDefault to stop the browser's default.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using Element = int;  // 0 = no element
using ListenerId = int;

struct TouchPoint {
  int identifier = 0;
  double clientX = 0;
  double clientY = 0;
};

struct DomEvent {
  std::string type;
  Element target = 0;
  // keyboard
  std::string code;  // physical key, e.g. "KeyW"
  std::string key;   // typed key, e.g. "w" or "Escape"
  bool repeat = false;
  bool textEntry = false;  // the target takes typed text (a text field, an editable element)
  bool ctrlKey = false;
  bool shiftKey = false;
  bool altKey = false;
  bool metaKey = false;
  // pointer and mouse
  double clientX = 0;
  double clientY = 0;
  int pointerId = 0;
  std::string pointerType;
  int button = 0;
  // touch
  std::vector<TouchPoint> touches;
  std::vector<TouchPoint> changedTouches;
  // custom events: the detail as JSON text
  std::string detail;
  // what the handler asks of the page
  bool preventDefault = false;
  bool stopPropagation = false;
};

using DomListener = std::function<void(DomEvent&)>;

struct ListenerOptions {
  bool passive = false;
  bool capture = false;
};

}  // namespace platform
