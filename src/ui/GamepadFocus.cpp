// The gamepad's focus list: a flat sequence of the screen's controls, moved along by the
// pad's directions and clicked by its confirm button (the game object polls once a frame).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/JsSemantics.hpp"
#include "ui/UIManager.hpp"

namespace ui {

namespace {
constexpr std::string_view FOCUS_CLASS = "gamepad-focus";
// On the document while the pointer was the last thing used: the ring is then off.
constexpr std::string_view POINTER_CLASS = "pointer-input";

// A control of a layout that this window does not show (or inside a hidden block) has no box.
bool laidOut(platform::Dom& dom, platform::Element el) {
  const platform::ElementRect r = dom.boundingRect(el);
  return r.width > 0 || r.height > 0;
}

// A slider's step, min or max as the page reads them: missing, zero or not a number
// gives the default.
double sliderBound(platform::Dom& dom, platform::Element el, std::string_view name, double fallback) {
  auto text = dom.getAttribute(el, name);
  if (!text) return fallback;
  double v = core::js::toNumber(*text);
  return std::isnan(v) || v == 0 ? fallback : v;
}

bool isRange(platform::Dom& dom, platform::Element el) {
  auto type = dom.getAttribute(el, "type");
  if (!type) return false;
  std::string lower = *type;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "range";
}
}  // namespace

void UIManager::setGamepadItems(const std::vector<Element>& items, int defaultIndex) {
  clearGamepadFocus();
  // A confirm or back pressed before this screen opened must not act on it.
  if (onFocusListSet) onFocusListSet();
  // Only what the page lays out takes the focus: a control of a layout that this window does
  // not show would hold an invisible ring. The default keeps its place: the first shown
  // control from it onwards, else the last one before it.
  const int n = static_cast<int>(items.size());
  const int wanted = n == 0 ? 0 : std::clamp(defaultIndex, 0, n - 1);
  int firstFrom = -1;
  int lastBefore = -1;
  for (int i = 0; i < n; ++i) {
    const Element el = items[static_cast<std::size_t>(i)];
    if (!el || dom_.getAttribute(el, "disabled") || !laidOut(dom_, el)) continue;
    const int at = static_cast<int>(gamepadItems.size());
    if (i < wanted) lastBefore = at;
    else if (firstFrom < 0) firstFrom = at;
    gamepadItems.push_back(el);
  }
  if (gamepadItems.empty()) return;
  gamepadIndex = firstFrom >= 0 ? firstFrom : lastBefore;
  applyGamepadFocus();
}

void UIManager::clearGamepadFocus() {
  for (Element el : gamepadItems) dom_.removeClass(el, FOCUS_CLASS);
  gamepadItems.clear();
  gamepadIndex = -1;
}

void UIManager::applyGamepadFocus() {
  if (gamepadIndex < 0 || gamepadIndex >= static_cast<int>(gamepadItems.size())) return;
  const bool ring = !dom_.hasClass(dom_.documentElement(), POINTER_CLASS);
  for (std::size_t i = 0; i < gamepadItems.size(); ++i)
    dom_.toggleClass(gamepadItems[i], FOCUS_CLASS, ring && static_cast<int>(i) == gamepadIndex);
  if (ring) dom_.scrollIntoView(gamepadItems[gamepadIndex]);
}

void UIManager::moveGamepadFocus(std::string_view dir) {
  if (gamepadItems.empty()) return;
  const int n = static_cast<int>(gamepadItems.size());
  if (gamepadIndex < 0 || gamepadIndex >= n) gamepadIndex = 0;
  const Element focused = gamepadItems[gamepadIndex];
  dom_.removeClass(dom_.documentElement(), POINTER_CLASS);  // the pad is in use: its ring shows

  if ((dir == "left" || dir == "right") && isRange(dom_, focused)) {
    const double step = sliderBound(dom_, focused, "step", 1);
    const double min = sliderBound(dom_, focused, "min", 0);
    const double max = sliderBound(dom_, focused, "max", 100);
    double value = core::js::toNumber(dom_.value(focused));
    if (std::isnan(value)) value = min;
    value += (dir == "right" ? 5 : -5) * step;
    value = std::min(max, std::max(min, value));
    dom_.setValue(focused, core::js::numberToString(value));
    dom_.dispatchInput(focused);  // its listeners run as for a drag; they may replace the list
    applyGamepadFocus();
    return;
  }

  int delta = 0;
  if (dir == "up" || dir == "left") delta = -1;
  else if (dir == "down" || dir == "right") delta = 1;
  else return;
  // A control that the window has stopped showing since the list was set (a resize, a block
  // folded away) is stepped over.
  int next = gamepadIndex;
  for (int tries = 0; tries < n; ++tries) {
    next = (next + delta + n) % n;
    if (laidOut(dom_, gamepadItems[next])) break;
  }
  gamepadIndex = next;
  applyGamepadFocus();
}

bool UIManager::activateGamepadFocus() {
  if (gamepadIndex < 0 || gamepadIndex >= static_cast<int>(gamepadItems.size())) return false;
  const Element focused = gamepadItems[gamepadIndex];  // the click may rebuild the list
  dom_.removeClass(dom_.documentElement(), POINTER_CLASS);
  applyGamepadFocus();
  dom_.click(focused);
  return true;
}

}  // namespace ui
