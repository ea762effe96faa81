/*
 * Forwards document operations to js/dom.js, with elements as integer handles and 0 for none. Text
 * goes out as NUL-terminated copies, and text coming back is taken over and freed by takeString.
 * Listeners take a different path: the callable goes into the registry shared with the window,
 * only its id crosses to the page, and kl_dispatch_event() uses that id to find it again when an
 * event fires.
 */
#include "platform/web/GlueString.hpp"
#include "platform/web/WebDomGlue.hpp"
#include "platform/web/WebInputGlue.hpp"
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

using platform::Element;
using webglue::takeString;

namespace {
// A string_view need not end in NUL, so the C functions get a copy. The temporary lives until the
// end of the full expression, which covers the call; don't keep its c_str() beyond that. The
// library sees text only up to the first NUL inside it.
std::string z(std::string_view s) { return std::string(s); }
}  // namespace

Element WebDom::getElementById(std::string_view id) { return kl_dom_by_id(z(id).c_str()); }
Element WebDom::createElement(std::string_view tag) { return kl_dom_create(z(tag).c_str()); }
Element WebDom::body() { return kl_dom_body(); }
Element WebDom::documentElement() { return kl_dom_document_element(); }

std::vector<Element> WebDom::querySelectorAll(Element root, std::string_view selector) {
  // The query leaves its matches on the library's side, and the loop reads them by index. Keep the
  // two together, with no other query in between.
  int n = kl_dom_query(root, z(selector).c_str());
  std::vector<Element> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back(kl_dom_query_get(i));
  return out;
}

void WebDom::appendChild(Element parent, Element child) { kl_dom_append(parent, child); }
void WebDom::removeElement(Element el) { kl_dom_remove(el); }
void WebDom::release(Element el) { kl_dom_release(el); }
bool WebDom::contains(Element ancestor, Element el) { return kl_dom_contains(ancestor, el) != 0; }
void WebDom::setTextContent(Element el, std::string_view text) { kl_dom_set_text(el, z(text).c_str()); }
// No string from the library becomes an empty one here, so callers can't tell the two apart.
std::string WebDom::textContent(Element el) { return takeString(kl_dom_get_text(el)).value_or(""); }
void WebDom::setInnerHtml(Element el, const platform::SafeHtml& html) { kl_dom_set_html(el, html.str().c_str()); }
void WebDom::setAttribute(Element el, std::string_view name, std::string_view value) {
  kl_dom_set_attr(el, z(name).c_str(), z(value).c_str());
}
void WebDom::removeAttribute(Element el, std::string_view name) { kl_dom_remove_attr(el, z(name).c_str()); }
std::optional<std::string> WebDom::getAttribute(Element el, std::string_view name) {
  // Unlike textContent() and value(), this passes the missing case on as nullopt, so an attribute
  // that is present but empty stays distinct from none.
  return takeString(kl_dom_get_attr(el, z(name).c_str()));
}
void WebDom::addClass(Element el, std::string_view cls) { kl_dom_class_add(el, z(cls).c_str()); }
void WebDom::removeClass(Element el, std::string_view cls) { kl_dom_class_remove(el, z(cls).c_str()); }
void WebDom::toggleClass(Element el, std::string_view cls, bool on) {
  kl_dom_class_toggle(el, z(cls).c_str(), on ? 1 : 0);
}
bool WebDom::hasClass(Element el, std::string_view cls) { return kl_dom_class_contains(el, z(cls).c_str()) != 0; }
void WebDom::setStyle(Element el, std::string_view property, std::string_view value) {
  kl_dom_set_style(el, z(property).c_str(), z(value).c_str());
}
std::string WebDom::value(Element el) { return takeString(kl_dom_get_value(el)).value_or(""); }
void WebDom::setValue(Element el, std::string_view value) { kl_dom_set_value(el, z(value).c_str()); }
void WebDom::setDisabled(Element el, bool disabled) { kl_dom_set_disabled(el, disabled ? 1 : 0); }

platform::ListenerId WebDom::addEventListener(Element el, std::string_view type, platform::DomListener listener,
                                              platform::ListenerOptions options) {
  // Registered first because the library needs the id, and so that an event arriving straight
  // after the listen call finds its callable. The caller needs the same id to remove the listener.
  platform::ListenerId id = registerListener(std::move(listener));
  kl_event_listen(el, z(type).c_str(), id, options.passive, options.capture);
  return id;
}

void WebDom::removeEventListener(platform::ListenerId id) {
  // The page stops sending before the callable is dropped. An event that still came with this id
  // would be ignored by kl_dispatch_event().
  kl_event_unlisten(id);
  unregisterListener(id);
}

void WebDom::click(Element el) { kl_dom_click(el); }
void WebDom::dispatchInput(Element el) { kl_dom_input(el); }
void WebDom::focus(Element el) { kl_dom_focus(el); }
void WebDom::scrollIntoView(Element el) { kl_dom_scroll_into_view(el); }
void WebDom::scrollWithin(Element box, Element item) { kl_dom_scroll_within(box, item); }
void WebDom::forceLayout(Element el) { kl_dom_force_layout(el); }
void WebDom::replayClass(Element el, std::string_view cls) { kl_dom_replay_class(el, z(cls).c_str()); }

platform::ElementRect WebDom::boundingRect(Element el) {
  // Filled as left, top, width, height; the zeros are what the caller gets if nothing is written.
  double r[4] = {0, 0, 0, 0};
  kl_dom_rect(el, r);
  return {r[0], r[1], r[2], r[3]};
}

bool WebDom::matchMedia(std::string_view query) { return kl_dom_match_media(z(query).c_str()) != 0; }
void WebDom::requestFullscreen(Element el) { kl_dom_fullscreen(el); }
void WebDom::exitFullscreen() { kl_dom_exit_fullscreen(); }
bool WebDom::isFullscreen() { return kl_dom_is_fullscreen() != 0; }

}  // namespace webplatform
