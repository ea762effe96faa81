#pragma once
// An in-memory document: elements with ids, classes, attributes, text, markup and style,
// listeners, and synthetic clicks. Markup set on an element is kept as text and also parsed
// into child elements, as the browser would, so tests can look inside rebuilt lists; every
// write to the page is counted.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Dom.hpp"

namespace fakes {

struct FakeElement {
  std::string tag;
  std::string id;
  std::set<std::string> classes;
  std::map<std::string, std::string> attributes;
  std::map<std::string, std::string> style;
  std::string text;
  std::string html;
  std::string value;
  bool disabled = false;
  int parent = 0;
  std::vector<int> children;
  int layoutReads = 0;
  int replays = 0;  // replayClass calls: animations started over
  bool scrolledIntoView = false;
  int scrolledWithin = 0;  // the box last scrolled to show it (scrollWithin)
  bool removed = false;
};

class FakeDom : public platform::Dom {
 public:
  FakeDom();

  // Adds an element with that id under the body (or the given parent).
  platform::Element add(const std::string& id, const std::string& tag = "div", platform::Element parent = 0);
  // Registers every id="..." of a page's markup as an element, in document order.
  void addIdsFromHtml(const std::string& html);
  // Parses markup into elements under `root` (0: the document; <html> and <body> map onto the
  // fake's own). Returns every element created, in document order.
  std::vector<platform::Element> loadMarkup(const std::string& html, platform::Element root = 0);
  FakeElement& el(platform::Element e) { return elements_.at(e); }
  // The text of an element and of everything inside it, as textContent reads it.
  std::string allText(platform::Element e) const;
  // Every element inside e (e excluded), in document order.
  std::vector<platform::Element> descendants(platform::Element e) const;
  // Writes to the page since the fake was made (text, markup, attributes, classes, styles,
  // values, tree changes); a steady frame should add none.
  int writes = 0;
  FakeElement& byId(const std::string& id) { return el(getElementById(id)); }
  // Sends an event to the element's listeners of that type; returns the event after them.
  platform::DomEvent fire(platform::Element e, platform::DomEvent event);
  std::set<std::string> mediaMatches;  // queries that match
  int listenerCount(platform::Element e, const std::string& type) const;

  platform::Element getElementById(std::string_view id) override;
  platform::Element createElement(std::string_view tag) override;
  platform::Element body() override { return body_; }
  platform::Element documentElement() override { return root_; }
  // Supports "#id", ".class" and "tag" selectors over the element's descendants.
  std::vector<platform::Element> querySelectorAll(platform::Element root, std::string_view selector) override;
  void appendChild(platform::Element parent, platform::Element child) override;
  void removeElement(platform::Element el) override;
  void release(platform::Element el) override { released.insert(el); }
  bool contains(platform::Element ancestor, platform::Element el) override;
  void setTextContent(platform::Element el, std::string_view text) override;
  std::string textContent(platform::Element el) override { return elements_.at(el).text; }
  void setInnerHtml(platform::Element el, const platform::SafeHtml& html) override;
  void setAttribute(platform::Element el, std::string_view name, std::string_view value) override;
  void removeAttribute(platform::Element el, std::string_view name) override;
  std::optional<std::string> getAttribute(platform::Element el, std::string_view name) override;
  void addClass(platform::Element el, std::string_view cls) override {
    ++writes;
    elements_.at(el).classes.insert(std::string(cls));
  }
  void removeClass(platform::Element el, std::string_view cls) override {
    ++writes;
    elements_.at(el).classes.erase(std::string(cls));
  }
  void toggleClass(platform::Element el, std::string_view cls, bool on) override;
  bool hasClass(platform::Element el, std::string_view cls) override;
  void setStyle(platform::Element el, std::string_view property, std::string_view value) override;
  std::string value(platform::Element el) override { return elements_.at(el).value; }
  void setValue(platform::Element el, std::string_view value) override {
    ++writes;
    elements_.at(el).value = value;
  }
  // As in the browser, the property and the attribute go together.
  void setDisabled(platform::Element el, bool disabled) override {
    ++writes;
    auto& e = elements_.at(el);
    e.disabled = disabled;
    if (disabled) e.attributes["disabled"] = "";
    else e.attributes.erase("disabled");
  }
  platform::ListenerId addEventListener(platform::Element el, std::string_view type, platform::DomListener listener,
                                        platform::ListenerOptions options) override;
  void removeEventListener(platform::ListenerId id) override;
  void click(platform::Element el) override;
  void dispatchInput(platform::Element el) override;
  void focus(platform::Element el) override { focused = el; }
  void scrollIntoView(platform::Element el) override { elements_.at(el).scrolledIntoView = true; }
  void scrollWithin(platform::Element box, platform::Element item) override { elements_.at(item).scrolledWithin = box; }
  void forceLayout(platform::Element el) override { ++elements_.at(el).layoutReads; }
  void replayClass(platform::Element el, std::string_view cls) override {
    addClass(el, cls);
    ++elements_.at(el).replays;
  }
  // The rect a test gave (a 1 px box at the origin when none); no box at all, as the browser
  // reports it, for an element that a test lists (or an ancestor of it) in `undisplayed`.
  platform::ElementRect boundingRect(platform::Element el) override;
  bool matchMedia(std::string_view query) override { return mediaMatches.count(std::string(query)) > 0; }
  void requestFullscreen(platform::Element) override { fullscreen = true; }
  void exitFullscreen() override { fullscreen = false; }
  bool isFullscreen() override { return fullscreen; }

  platform::Element focused = 0;
  std::set<platform::Element> released;
  bool fullscreen = false;
  std::map<platform::Element, platform::ElementRect> rects;
  std::set<platform::Element> undisplayed;

 private:
  struct Listener {
    platform::Element el;
    std::string type;
    platform::DomListener fn;
  };
  platform::Element newElement(const std::string& tag);
  void dropChildren(platform::Element e);
  void collect(platform::Element root, std::string_view selector, std::vector<platform::Element>& out);

  std::map<platform::Element, FakeElement> elements_;
  std::map<platform::ListenerId, Listener> listeners_;
  platform::Element root_ = 0;
  platform::Element body_ = 0;
  int nextElement_ = 1;
  int nextListener_ = 1;
};

}  // namespace fakes
