#include "ui/GamepadFocus.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/JsSemantics.hpp"

namespace ui {

namespace {
constexpr std::string_view FOCUS_CLASS = "gamepad-focus";
// On the document while the pointer was the last thing used: the ring is then off.
constexpr std::string_view POINTER_CLASS = "pointer-input";
// On the document from load until the pad first acts: the stylesheet draws no ring before.
constexpr std::string_view PAD_IDLE_CLASS = "pad-idle";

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

void GamepadFocus::set(const std::vector<Element>& list, int defaultIndex, bool keyboard) {
  clear();
  keyboard_ = keyboard;
  // A confirm or back pressed before this screen opened must not act on it.
  if (onListSet) onListSet();
  // Only what the page lays out takes the focus: a control of a layout that this window does
  // not show would hold an invisible ring. The default keeps its place: the first shown
  // control from it onwards, else the last one before it.
  const int n = static_cast<int>(list.size());
  const int wanted = n == 0 ? 0 : std::clamp(defaultIndex, 0, n - 1);
  int firstFrom = -1;
  int lastBefore = -1;
  for (int i = 0; i < n; ++i) {
    const Element el = list[static_cast<std::size_t>(i)];
    if (!el || dom_.getAttribute(el, "disabled") || !laidOut(dom_, el)) continue;
    const int at = static_cast<int>(items.size());
    if (i < wanted) lastBefore = at;
    else if (firstFrom < 0) firstFrom = at;
    items.push_back(el);
  }
  if (items.empty()) return;
  index = firstFrom >= 0 ? firstFrom : lastBefore;
  if (keyboard_) {
    dom_.removeClass(dom_.documentElement(), POINTER_CLASS);
    dom_.removeClass(dom_.documentElement(), PAD_IDLE_CLASS);
  }
  apply();
}

void GamepadFocus::clear() {
  for (Element el : items) dom_.removeClass(el, FOCUS_CLASS);
  items.clear();
  index = -1;
  keyboard_ = false;
}

void GamepadFocus::apply() {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  const bool ring = !dom_.hasClass(dom_.documentElement(), POINTER_CLASS);
  for (std::size_t i = 0; i < items.size(); ++i)
    dom_.toggleClass(items[i], FOCUS_CLASS, ring && static_cast<int>(i) == index);
  if (ring) dom_.scrollIntoView(items[index]);
  if (keyboard_) dom_.focus(items[index]);
}

void GamepadFocus::move(core::PadDirection dir) {
  using core::PadDirection;
  if (items.empty()) return;
  const int n = static_cast<int>(items.size());
  if (index < 0 || index >= n) index = 0;
  const Element focused = items[index];
  dom_.removeClass(dom_.documentElement(), POINTER_CLASS);  // the pad is in use: its ring shows
  dom_.removeClass(dom_.documentElement(), PAD_IDLE_CLASS);

  if ((dir == PadDirection::Left || dir == PadDirection::Right) && isRange(dom_, focused)) {
    const double step = sliderBound(dom_, focused, "step", 1);
    const double min = sliderBound(dom_, focused, "min", 0);
    const double max = sliderBound(dom_, focused, "max", 100);
    double value = core::js::toNumber(dom_.value(focused));
    if (std::isnan(value)) value = min;
    value += (dir == PadDirection::Right ? 5 : -5) * step;
    value = std::min(max, std::max(min, value));
    dom_.setValue(focused, core::js::numberToString(value));
    dom_.dispatchInput(focused);  // its listeners run as for a drag; they may replace the list
    apply();
    return;
  }

  const int delta = dir == PadDirection::Up || dir == PadDirection::Left ? -1 : 1;
  // A control that the window has stopped showing since the list was set (a resize, a block
  // folded away) is stepped over.
  int next = index;
  for (int tries = 0; tries < n; ++tries) {
    next = (next + delta + n) % n;
    if (laidOut(dom_, items[next])) break;
  }
  index = next;
  apply();
}

bool GamepadFocus::activate() {
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  const Element focused = items[index];  // the click may rebuild the list
  dom_.removeClass(dom_.documentElement(), POINTER_CLASS);
  dom_.removeClass(dom_.documentElement(), PAD_IDLE_CLASS);
  apply();
  dom_.click(focused);
  return true;
}

void GamepadFocus::follow(Element el) {
  const auto at = std::find(items.begin(), items.end(), el);
  if (at == items.end() || at - items.begin() == index) return;
  index = static_cast<int>(at - items.begin());
  apply();
}

void GamepadFocus::pointerUsed() {
  const Element root = dom_.documentElement();
  if (dom_.hasClass(root, POINTER_CLASS)) return;
  dom_.addClass(root, POINTER_CLASS);
  for (Element el : items) dom_.removeClass(el, FOCUS_CLASS);
}

}  // namespace ui
