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
  for (Element el : items)
    if (el && !dom_.getAttribute(el, "disabled")) gamepadItems.push_back(el);
  if (gamepadItems.empty()) return;
  gamepadIndex = std::clamp(defaultIndex, 0, static_cast<int>(gamepadItems.size()) - 1);
  applyGamepadFocus();
}

void UIManager::clearGamepadFocus() {
  for (Element el : gamepadItems) dom_.removeClass(el, FOCUS_CLASS);
  gamepadItems.clear();
  gamepadIndex = -1;
}

void UIManager::applyGamepadFocus() {
  if (gamepadIndex < 0 || gamepadIndex >= static_cast<int>(gamepadItems.size())) return;
  for (std::size_t i = 0; i < gamepadItems.size(); ++i)
    dom_.toggleClass(gamepadItems[i], FOCUS_CLASS, static_cast<int>(i) == gamepadIndex);
  dom_.scrollIntoView(gamepadItems[gamepadIndex]);
}

void UIManager::moveGamepadFocus(std::string_view dir) {
  if (gamepadItems.empty()) return;
  const int n = static_cast<int>(gamepadItems.size());
  if (gamepadIndex < 0 || gamepadIndex >= n) gamepadIndex = 0;
  const Element focused = gamepadItems[gamepadIndex];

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
    return;
  }

  if (dir == "up" || dir == "left") gamepadIndex = (gamepadIndex - 1 + n) % n;
  else if (dir == "down" || dir == "right") gamepadIndex = (gamepadIndex + 1) % n;
  else return;
  applyGamepadFocus();
}

bool UIManager::activateGamepadFocus() {
  if (gamepadIndex < 0 || gamepadIndex >= static_cast<int>(gamepadItems.size())) return false;
  const Element focused = gamepadItems[gamepadIndex];  // the click may rebuild the list
  dom_.click(focused);
  return true;
}

}  // namespace ui
