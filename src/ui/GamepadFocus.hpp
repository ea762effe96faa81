#pragma once
// The gamepad's focus list: a flat sequence of the screen's controls, moved along by the
// pad's directions and clicked by its confirm button (the game object polls once a frame).
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Dom.hpp"

namespace ui {

class GamepadFocus {
 public:
  using Element = platform::Element;
  explicit GamepadFocus(platform::Dom& dom) : dom_(dom) {}

  // Replaces the list (null and disabled entries dropped) and focuses defaultIndex, clamped.
  void set(const std::vector<Element>& list, int defaultIndex = 0);
  void clear();
  // Marks the focused element and scrolls it into view.
  void apply();
  // "up"/"left" go back, "down"/"right" forward, wrapping; left/right step a focused slider.
  void move(std::string_view dir);
  // Clicks the focused element; false when the list is empty.
  bool activate();
  // A pointer used on the page takes the ring off every entry (the pad keeps its place).
  void pointerUsed();

  std::vector<Element> items;
  int index = -1;
  // Called whenever a screen sets a new list.
  std::function<void()> onListSet;

 private:
  platform::Dom& dom_;
};

}  // namespace ui
