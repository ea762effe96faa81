/*
 * Keeps a small document as a map from element number to record, linked by parent and child
 * numbers, with 0 meaning no element. Tree edits, markup parsing and text all work on those
 * records, and a removed element keeps its record, so a handle a test still holds can be read.
 * Listeners live in a map of their own and are reached through fire(), which click() and
 * dispatchInput() use. Changes made through the page interface add to writes, which tests can
 * compare before and after a step.
 */
#include "support/FakeDom.hpp"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fakes {

using platform::Element;

FakeDom::FakeDom() {
  // The root takes number 1 and the body 2; the append counts as a write, so writes is already 1
  // on a new fake.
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
  // The whitespace before id keeps data-id from matching. Elements go in flat under the body,
  // whatever their nesting in the markup.
  static const std::regex ID_ATTR(R"re(<([a-zA-Z0-9-]+)[^>]*\sid="([^"]+)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), ID_ATTR), end; it != end; ++it) add((*it)[2], (*it)[1]);
}

Element FakeDom::getElementById(std::string_view id) {
  // The map is in order of creation, so of two elements with the same id the older one is found.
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
    // Adding the match before going into its children gives document order. The root itself is not
    // tested.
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
  ++writes;
  auto& c = elements_.at(child);
  // Leaves the old parent first, so that an element stands in one child list at a time.
  if (c.parent) std::erase(elements_.at(c.parent).children, child);
  c.parent = parent;
  elements_.at(parent).children.push_back(child);
}

void FakeDom::removeElement(Element e) {
  ++writes;
  auto& el = elements_.at(e);
  if (el.parent) std::erase(elements_.at(el.parent).children, e);
  el.parent = 0;
  el.removed = true;
}

void FakeDom::dropChildren(Element e) {
  // Marks the whole subtree as removed, not just the direct children, so getElementById() no
  // longer finds anything inside replaced content. It adds no writes; the caller has counted its
  // own.
  auto children = elements_.at(e).children;
  for (Element c : children) {
    dropChildren(c);
    auto& child = elements_.at(c);
    child.parent = 0;
    child.removed = true;
  }
  elements_.at(e).children.clear();
}

void FakeDom::setTextContent(Element e, std::string_view text) {
  ++writes;
  dropChildren(e);
  auto& el = elements_.at(e);
  el.text = text;
  el.html.clear();
}

void FakeDom::setInnerHtml(Element e, const platform::SafeHtml& html) {
  ++writes;
  dropChildren(e);
  auto& el = elements_.at(e);
  el.html = html.str();
  // Must come before the parse: loadMarkup() appends leading text to this element's text, so old
  // text would stay in front and a later clear would lose the new.
  el.text.clear();
  const int before = writes;
  loadMarkup(html.str(), e);
  writes = before;  // one write, however many elements the markup holds
}

void FakeDom::setAttribute(Element e, std::string_view name, std::string_view value) {
  ++writes;
  auto& el = elements_.at(e);
  // As in the browser, the class and id attributes are the element's classes and id.
  if (name == "class") {
    // The new value replaces the whole set: "a b a" leaves just a and b.
    el.classes.clear();
    std::istringstream cls{std::string(value)};
    for (std::string c; cls >> c;) el.classes.insert(c);
  } else if (name == "id") {
    el.id = value;
  } else {
    el.attributes[std::string(name)] = value;
  }
}

void FakeDom::removeAttribute(Element e, std::string_view name) {
  ++writes;
  elements_.at(e).attributes.erase(std::string(name));
}

bool FakeDom::contains(Element ancestor, Element e) {
  // The walk starts at e itself, so an element contains itself, and it ends at parent 0.
  for (Element cur = e; cur; cur = elements_.at(cur).parent)
    if (cur == ancestor) return true;
  return false;
}

std::string FakeDom::allText(Element e) const {
  const FakeElement& el = elements_.at(e);
  std::string out = el.text;
  for (Element c : el.children) out += allText(c);
  return out;
}

std::vector<Element> FakeDom::descendants(Element e) const {
  std::vector<Element> out;
  for (Element c : elements_.at(e).children) {
    out.push_back(c);
    auto inner = descendants(c);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

namespace {
// The entities the markup builder writes, and nothing else.
std::string decodeEntities(const std::string& s) {
  static const std::pair<const char*, char> ENTITIES[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  // A single pass that never rereads its output: "&amp;lt;" becomes "&lt;", not "<". An ampersand
  // that begins none of the listed entities is copied as it is.
  for (std::size_t i = 0; i < s.size();) {
    bool matched = false;
    if (s[i] == '&') {
      for (auto& [name, c] : ENTITIES) {
        std::string_view n(name);
        if (s.compare(i, n.size(), n) == 0) {
          out += c;
          i += n.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) out += s[i++];
  }
  return out;
}
}  // namespace

std::vector<Element> FakeDom::loadMarkup(const std::string& html, Element root) {
  // These have no end tag, so they are not pushed on the stack; otherwise the siblings after them
  // would become their children.
  static const std::vector<std::string> VOID = {"meta", "link", "img", "input", "br", "hr", "source"};
  std::vector<Element> created;
  // The open elements, innermost last. New elements and text go into the last one, or into the
  // given root (the body when 0) while the stack is empty.
  std::vector<std::pair<std::string, Element>> stack;
  auto current = [&] { return stack.empty() ? (root ? root : body_) : stack.back().second; };
  std::size_t i = 0;
  while (i < html.size()) {
    // Tested before the plain "<!" case, because a comment may hold a ">" of its own. One that is
    // not closed ends the parse.
    if (html.compare(i, 4, "<!--") == 0) {
      std::size_t end = html.find("-->", i);
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    if (html[i] == '<' && i + 1 < html.size() && html[i + 1] == '!') {
      i = html.find('>', i) + 1;
      continue;
    }
    if (html[i] == '<' && i + 1 < html.size() && html[i + 1] == '/') {
      std::size_t end = html.find('>', i);
      std::string tag = html.substr(i + 2, end - i - 2);
      // Closes the nearest open element of that name and everything opened inside it: in
      // "<ul><li>a</ul>" the end of ul closes li too. An end tag with no match is ignored.
      for (std::size_t k = stack.size(); k-- > 0;)
        if (stack[k].first == tag) {
          stack.resize(k);
          break;
        }
      i = end + 1;
      continue;
    }
    if (html[i] == '<') {
      std::size_t end = i + 1;
      char quote = 0;
      // Tracks quotes so that a ">" inside an attribute value does not end the tag.
      while (end < html.size() && (quote || html[end] != '>')) {
        if (quote && html[end] == quote) quote = 0;
        else if (!quote && (html[end] == '"' || html[end] == '\'')) quote = html[end];
        ++end;
      }
      std::string inside = html.substr(i + 1, end - i - 1);
      bool selfClosing = !inside.empty() && inside.back() == '/';
      if (selfClosing) inside.pop_back();
      std::size_t p = 0;
      while (p < inside.size() && !std::isspace(static_cast<unsigned char>(inside[p]))) ++p;
      std::string tag = inside.substr(0, p);
      Element el;
      if (tag == "html") el = root_;
      else if (tag == "body") el = body_;
      else {
        el = createElement(tag);
        // A head goes under the document root wherever it appears, since current() would put it in
        // the body while nothing is open.
        appendChild(tag == "head" ? root_ : current(), el);
        created.push_back(el);
      }
      while (p < inside.size()) {
        while (p < inside.size() && std::isspace(static_cast<unsigned char>(inside[p]))) ++p;
        std::size_t nameStart = p;
        while (p < inside.size() && inside[p] != '=' && !std::isspace(static_cast<unsigned char>(inside[p]))) ++p;
        std::string name = inside.substr(nameStart, p - nameStart);
        if (name.empty()) break;
        std::string value;
        // A bare attribute such as disabled keeps an empty value. With "=", the character after it
        // is taken as the quote, so values in the markup must be quoted.
        if (p < inside.size() && inside[p] == '=') {
          ++p;
          char q = inside[p];
          std::size_t close = inside.find(q, p + 1);
          value = decodeEntities(inside.substr(p + 1, close - p - 1));
          p = close + 1;
        }
        auto& fe = elements_.at(el);
        if (name == "id") fe.id = value;
        else if (name == "class") {
          std::istringstream cls(value);
          for (std::string c; cls >> c;) fe.classes.insert(c);
        } else {
          fe.attributes[name] = value;
          // The attribute also sets the live state that value() and click() read.
          if (name == "value") fe.value = value;
          if (name == "disabled") fe.disabled = true;
        }
      }
      bool isVoid = selfClosing || std::find(VOID.begin(), VOID.end(), tag) != VOID.end();
      if (!isVoid) stack.emplace_back(tag, el);
      i = end + 1;
      continue;
    }
    std::size_t next = html.find('<', i);
    if (next == std::string::npos) next = html.size();
    std::string text = html.substr(i, next - i);
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
      // Text after a child element is a node of its own, so that textContent keeps its order.
      Element parent = current();
      if (elements_.at(parent).children.empty()) {
        elements_.at(parent).text += decodeEntities(text);
      } else {
        // In "a<b>c</b>d" the "a" goes to the parent's own text and the "d" to a node here, so
        // allText() gives "acd". The node appears among children and descendants() but not in the
        // returned list, and adds no write.
        Element node = newElement("#text");
        elements_.at(node).text = decodeEntities(text);
        elements_.at(node).parent = parent;
        elements_.at(parent).children.push_back(node);
      }
    }
    i = next;
  }
  return created;
}

std::optional<std::string> FakeDom::getAttribute(Element e, std::string_view name) {
  auto& a = elements_.at(e).attributes;
  auto it = a.find(std::string(name));
  if (it == a.end()) return std::nullopt;
  return it->second;
}

void FakeDom::toggleClass(Element e, std::string_view cls, bool on) {
  ++writes;
  if (on) elements_.at(e).classes.insert(std::string(cls));
  else elements_.at(e).classes.erase(std::string(cls));
}

bool FakeDom::hasClass(Element e, std::string_view cls) { return elements_.at(e).classes.count(std::string(cls)) > 0; }

void FakeDom::setStyle(Element e, std::string_view property, std::string_view value) {
  ++writes;
  elements_.at(e).style[std::string(property)] = value;
}

platform::ListenerId FakeDom::addEventListener(Element e, std::string_view type, platform::DomListener listener,
                                               platform::ListenerOptions) {
  // Listing an unknown element would otherwise go unnoticed, as the listener map does not look at
  // the elements.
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
  // The ids are copied first because listeners may add or remove others while running; one added
  // now waits for the next event. Ids grow, so listeners run in the order they were added. The
  // event does not bubble: only listeners on e itself get it.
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

platform::ElementRect FakeDom::boundingRect(Element e) {
  // A removed or undisplayed ancestor hides the element as well, so this is settled before any
  // rect the test gave is used.
  for (Element at = e; at != 0; at = elements_.at(at).parent) {
    if (elements_.at(at).removed || undisplayed.count(at)) return {};
  }
  auto it = rects.find(e);
  return it != rects.end() ? it->second : platform::ElementRect{0, 0, 1, 1};
}

void FakeDom::click(Element e) {
  // A disabled element gets no click event, as with a disabled button in the browser.
  if (elements_.at(e).disabled) return;
  platform::DomEvent ev;
  ev.type = "click";
  fire(e, ev);
}

void FakeDom::dispatchInput(Element e) {
  // Only sends the event; the value has to be set beforehand for a listener to read it.
  platform::DomEvent ev;
  ev.type = "input";
  fire(e, ev);
}

}  // namespace fakes
