#include "support/FakeDom.hpp"

#include <regex>
#include <stdexcept>

namespace fakes {

using platform::Element;

FakeDom::FakeDom() {
  root_ = newElement("html");
  body_ = newElement("body");
  appendChild(root_, body_);
}

Element FakeDom::newElement(const std::string& tag) {
  Element e = nextElement_++;
  elements_[e].tag = tag;
  return e;
}

Element FakeDom::add(const std::string& id, const std::string& tag, Element parent) {
  Element e = newElement(tag);
  elements_[e].id = id;
  appendChild(parent ? parent : body_, e);
  return e;
}

void FakeDom::addIdsFromHtml(const std::string& html) {
  static const std::regex ID_ATTR(R"re(<([a-zA-Z0-9-]+)[^>]*\sid="([^"]+)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), ID_ATTR), end; it != end; ++it) add((*it)[2], (*it)[1]);
}

Element FakeDom::getElementById(std::string_view id) {
  for (auto& [e, el] : elements_)
    if (!el.removed && el.id == id) return e;
  return 0;
}

Element FakeDom::createElement(std::string_view tag) { return newElement(std::string(tag)); }

void FakeDom::collect(Element root, std::string_view selector, std::vector<Element>& out) {
  for (Element c : elements_.at(root).children) {
    const FakeElement& el = elements_.at(c);
    bool match = false;
    if (selector.starts_with('#')) match = el.id == selector.substr(1);
    else if (selector.starts_with('.')) match = el.classes.count(std::string(selector.substr(1))) > 0;
    else match = el.tag == selector;
    if (match) out.push_back(c);
    collect(c, selector, out);
  }
}

std::vector<Element> FakeDom::querySelectorAll(Element root, std::string_view selector) {
  std::vector<Element> out;
  collect(root ? root : root_, selector, out);
  return out;
}

void FakeDom::appendChild(Element parent, Element child) {
  auto& c = elements_.at(child);
  if (c.parent) std::erase(elements_.at(c.parent).children, child);
  c.parent = parent;
  elements_.at(parent).children.push_back(child);
}

void FakeDom::removeElement(Element e) {
  auto& el = elements_.at(e);
  if (el.parent) std::erase(elements_.at(el.parent).children, e);
  el.parent = 0;
  el.removed = true;
}

void FakeDom::setTextContent(Element e, std::string_view text) {
  auto& el = elements_.at(e);
  el.text = text;
  el.html.clear();
}

void FakeDom::setInnerHtml(Element e, const platform::SafeHtml& html) {
  auto& el = elements_.at(e);
  el.html = html.str();
  el.text.clear();
}

void FakeDom::setAttribute(Element e, std::string_view name, std::string_view value) {
  elements_.at(e).attributes[std::string(name)] = value;
}

void FakeDom::removeAttribute(Element e, std::string_view name) { elements_.at(e).attributes.erase(std::string(name)); }

std::optional<std::string> FakeDom::getAttribute(Element e, std::string_view name) {
  auto& a = elements_.at(e).attributes;
  auto it = a.find(std::string(name));
  if (it == a.end()) return std::nullopt;
  return it->second;
}

void FakeDom::toggleClass(Element e, std::string_view cls, bool on) {
  if (on) addClass(e, cls);
  else removeClass(e, cls);
}

bool FakeDom::hasClass(Element e, std::string_view cls) { return elements_.at(e).classes.count(std::string(cls)) > 0; }

void FakeDom::setStyle(Element e, std::string_view property, std::string_view value) {
  elements_.at(e).style[std::string(property)] = value;
}

platform::ListenerId FakeDom::addEventListener(Element e, std::string_view type, platform::DomListener listener,
                                               platform::ListenerOptions) {
  if (!elements_.count(e)) throw std::out_of_range("listener on an unknown element");
  platform::ListenerId id = nextListener_++;
  listeners_[id] = Listener{e, std::string(type), std::move(listener)};
  return id;
}

void FakeDom::removeEventListener(platform::ListenerId id) { listeners_.erase(id); }

int FakeDom::listenerCount(Element e, const std::string& type) const {
  int n = 0;
  for (const auto& [id, l] : listeners_) n += l.el == e && l.type == type;
  return n;
}

platform::DomEvent FakeDom::fire(Element e, platform::DomEvent event) {
  event.target = e;
  std::vector<platform::ListenerId> ids;
  for (const auto& [id, l] : listeners_)
    if (l.el == e && l.type == event.type) ids.push_back(id);
  for (auto id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;  // removed by an earlier listener
    auto fn = it->second.fn;               // the listener may remove itself
    fn(event);
  }
  return event;
}

void FakeDom::click(Element e) {
  if (elements_.at(e).disabled) return;
  platform::DomEvent ev;
  ev.type = "click";
  fire(e, ev);
}

void FakeDom::dispatchInput(Element e) {
  platform::DomEvent ev;
  ev.type = "input";
  fire(e, ev);
}

}  // namespace fakes
