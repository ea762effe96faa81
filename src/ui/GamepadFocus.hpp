#pragma once
// The gamepad's focus list: a flat sequence of the screen's controls, moved along by the
// pad's directions and clicked by its confirm button (the game object polls once a frame).
#include <functional>
#include <string_view>
#include <vector>

#include "core/PadDirection.hpp"
#include "platform/Dom.hpp"

namespace ui {

class GamepadFocus {
 public:
  using Element = platform::Element;
  explicit GamepadFocus(platform::Dom& dom) : dom_(dom) {}

  // Replaces the list (null and disabled entries dropped) and focuses defaultIndex, clamped.
  // With keyboard set, the keyboard's focus goes with the pad's (the cards that Enter picks)
  // and the ring shows from the start, since Enter acts on the control it marks.
  void set(const std::vector<Element>& list, int defaultIndex = 0, bool keyboard = false);
  void clear();
  // Marks the focused element and scrolls it into view.
  void apply();
  // Up and left go back, down and right forward, wrapping; left and right step a focused slider.
  void move(core::PadDirection dir);
  // Clicks the focused element; false when the list is empty.
  bool activate();
  // The entry that the keyboard focused (Tab, a click) takes the ring; nothing for an element
  // outside the list.
  void follow(Element el);
  Element focused() const { return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : 0; }
  // A pointer used on the page takes the ring off every entry (the pad keeps its place).
  void pointerUsed();

  std::vector<Element> items;
  int index = -1;
  // Called whenever a screen sets a new list.
  std::function<void()> onListSet;

 private:
  platform::Dom& dom_;
  bool keyboard_ = false;
};

}  // namespace ui
