#pragma once
// Writes to page elements that happen only when the value changed: the HUD is updated every
// frame, and a steady HUD must cost the page nothing. It remembers what it last wrote, so
// an element it drives must not be written by anyone else through another path.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Dom.hpp"
#include "platform/SafeHtml.hpp"

namespace ui {

class PageWrites {
 public:
  using Element = platform::Element;
  explicit PageWrites(platform::Dom& dom) : dom_(dom) {}

  // Each returns whether it wrote.
  bool text(Element el, std::string_view value);
  bool html(Element el, const platform::SafeHtml& markup);
  bool cls(Element el, std::string_view name, bool on);
  bool style(Element el, std::string_view property, std::string_view value);
  // Puts the class on and starts its animation over (platform::Dom::replayClass).
  void replayClass(Element el, std::string_view name);
  // Forgets an element (its markup was replaced, or it was released).
  void forget(Element el) { cache_.erase(el); }

 private:
  struct Seen {
    std::optional<std::string> text;  // text or markup, whichever was written last
    std::map<std::string, bool, std::less<>> classes;
    std::map<std::string, std::string, std::less<>> styles;
  };
  platform::Dom& dom_;
  std::map<Element, Seen> cache_;
};

}  // namespace ui
