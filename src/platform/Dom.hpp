#pragma once
// The page's document, reached through element handles.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DomEvent.hpp"
#include "platform/SafeHtml.hpp"

namespace platform {

struct ElementRect {
  double left = 0, top = 0, width = 0, height = 0;
};

class Dom {
 public:
  virtual ~Dom() = default;

  virtual Element getElementById(std::string_view id) = 0;
  virtual Element createElement(std::string_view tag) = 0;
  virtual Element body() = 0;
  virtual Element documentElement() = 0;
  virtual std::vector<Element> querySelectorAll(Element root, std::string_view selector) = 0;
  virtual void appendChild(Element parent, Element child) = 0;
  virtual void removeElement(Element el) = 0;
  // Lets the page forget a handle (elements found inside rebuilt markup).
  virtual void release(Element el) = 0;
  // Whether el is ancestor itself or lies inside it (a click's target within a control).
  virtual bool contains(Element ancestor, Element el) = 0;

  virtual void setTextContent(Element el, std::string_view text) = 0;
  virtual std::string textContent(Element el) = 0;
  virtual void setInnerHtml(Element el, const SafeHtml& html) = 0;
  virtual void setAttribute(Element el, std::string_view name, std::string_view value) = 0;
  virtual void removeAttribute(Element el, std::string_view name) = 0;
  virtual std::optional<std::string> getAttribute(Element el, std::string_view name) = 0;
  virtual void addClass(Element el, std::string_view cls) = 0;
  virtual void removeClass(Element el, std::string_view cls) = 0;
  virtual void toggleClass(Element el, std::string_view cls, bool on) = 0;
  virtual bool hasClass(Element el, std::string_view cls) = 0;
  // style.setProperty: plain properties and CSS variables ("--accent") alike.
  virtual void setStyle(Element el, std::string_view property, std::string_view value) = 0;

  // Form controls.
  virtual std::string value(Element el) = 0;
  virtual void setValue(Element el, std::string_view value) = 0;
  virtual void setDisabled(Element el, bool disabled) = 0;

  virtual ListenerId addEventListener(Element el, std::string_view type, DomListener listener,
                                      ListenerOptions options = {}) = 0;
  virtual void removeEventListener(ListenerId id) = 0;
  // Synthetic events, as a script would send them.
  virtual void click(Element el) = 0;
  virtual void dispatchInput(Element el) = 0;

  virtual void focus(Element el) = 0;
  virtual void scrollIntoView(Element el) = 0;
  // Scrolls box alone, the least that shows item (its top first when it is taller than the
  // box); the boxes around it keep their scroll.
  virtual void scrollWithin(Element box, Element item) = 0;
  // Reads the layout so that a removed and re-added class replays its animation.
  virtual void forceLayout(Element el) = 0;
  // Puts the class on and starts its animations over if it was on already, without reading
  // the layout (a layout of the whole page, in the middle of a frame).
  virtual void replayClass(Element el, std::string_view cls) = 0;
  virtual ElementRect boundingRect(Element el) = 0;
  virtual bool matchMedia(std::string_view query) = 0;
  virtual void requestFullscreen(Element el) = 0;
  virtual void exitFullscreen() = 0;
  virtual bool isFullscreen() = 0;
};

}  // namespace platform
