// Page events and gamepads coming into C++.
#include <map>

#include "core/Json.hpp"
#include "platform/web/GlueString.hpp"
#include "platform/web/WebInputGlue.hpp"
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

namespace {
// Holds the callables for element and window events alike. An id is the key here and also what the
// page sends back, so both must come from the one counter below.
std::map<int, platform::DomListener> listeners;
int nextId = 1;

// Reads touches given as arrays of three: a whole number, then two doubles. An entry such as [3,
// 10.5, 20] is kept, one of any other length is skipped, and a value that is not an array gives an
// empty list.
std::vector<platform::TouchPoint> touches(const core::js::Json& list) {
  std::vector<platform::TouchPoint> out;
  if (!list.is_array()) return out;
  for (const auto& t : list)
    if (t.is_array() && t.size() == 3) out.push_back({t[0].get<int>(), t[1].get<double>(), t[2].get<double>()});
  return out;
}

// Reads one member without trusting its shape: a missing, null or wrongly typed value gives the
// fallback. With fallback 0, the text "5" yields 0, not 5. The type of the fallback picks the
// branch, so pass 0.0 for a double and std::string() for text.
template <class T>
T field(const core::js::Json& j, const char* name, T fallback) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) return it->is_string() ? it->template get<std::string>() : fallback;
  else if constexpr (std::is_same_v<T, bool>) return it->is_boolean() ? it->template get<bool>() : fallback;
  else return it->is_number() ? it->template get<T>() : fallback;
}
}  // namespace

platform::ListenerId registerListener(platform::DomListener listener) {
  int id = nextId++;
  listeners[id] = std::move(listener);
  return id;
}

void unregisterListener(platform::ListenerId id) { listeners.erase(id); }

// Takes a fresh snapshot on each call. No text, text that doesn't parse, or JSON that is not an
// array all give an empty list.
std::vector<platform::GamepadState> WebGamepads::poll() {
  std::vector<platform::GamepadState> out;
  auto text = webglue::takeString(kl_gamepads_poll());
  if (!text) return out;
  auto parsed = core::js::parseJson(*text);
  if (!parsed || !parsed->is_array()) return out;
  for (const auto& p : *parsed) {
    platform::GamepadState s;
    s.index = field(p, "index", 0);
    s.connected = field(p, "connected", false);
    s.id = field(p, "id", std::string());
    s.mapping = field(p, "mapping", std::string());
    // An axis that is not a number is stored as 0.0 instead of being skipped, so the axes after it
    // keep their index.
    if (auto a = p.find("axes"); a != p.end() && a->is_array())
      for (const auto& v : *a) s.axes.push_back(v.is_number() ? v.get<double>() : 0.0);
    if (auto b = p.find("buttons"); b != p.end() && b->is_array())
      for (const auto& v : *b)
        if (v.is_array() && v.size() == 2) s.buttons.push_back({v[0].get<int>() != 0, v[1].get<double>()});
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace webplatform

// Turns the page's JSON into a DomEvent, runs the listener and reports its wishes as bits.
extern "C" int kl_dispatch_event(int listenerId, const char* eventJson) {
  using namespace webplatform;
  auto it = listeners.find(listenerId);
  // A listener already removed asks for nothing, so the page carries on as normal.
  if (it == listeners.end()) return 0;
  platform::DomEvent ev;
  // If the text is not a JSON object, the listener still runs, with a default event.
  if (auto parsed = core::js::parseJson(eventJson); parsed && parsed->is_object()) {
    const core::js::Json& j = *parsed;
    ev.type = field(j, "type", std::string());
    ev.target = field(j, "target", 0);
    ev.code = field(j, "code", std::string());
    ev.key = field(j, "key", std::string());
    ev.repeat = field(j, "repeat", false);
    ev.textEntry = field(j, "textEntry", false);
    ev.ctrlKey = field(j, "ctrl", false);
    ev.shiftKey = field(j, "shift", false);
    ev.altKey = field(j, "alt", false);
    ev.metaKey = field(j, "meta", false);
    ev.clientX = field(j, "x", 0.0);
    ev.clientY = field(j, "y", 0.0);
    ev.button = field(j, "button", 0);
    ev.pointerId = field(j, "pointerId", 0);
    ev.pointerType = field(j, "pointerType", std::string());
    if (auto t = j.find("touches"); t != j.end()) ev.touches = touches(*t);
    if (auto t = j.find("changed"); t != j.end()) ev.changedTouches = touches(*t);
    ev.detail = field(j, "detail", std::string());
  }
  auto fn = it->second;  // the listener may remove itself
  fn(ev);
  // The listener sets these flags on the event while it runs; with both set the result is 1 | 2 =
  // 3.
  return (ev.preventDefault ? 1 : 0) | (ev.stopPropagation ? 2 : 0);
}
