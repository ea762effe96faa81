#include "ui/ScreenShell.hpp"

#include <algorithm>
#include <utility>

#include "platform/Platform.hpp"
#include "ui/Icons.hpp"

namespace ui {

using platform::SafeHtml;

ScreenShell::ScreenShell(platform::Platform& platform, records::RecordStores stores)
    : dom(platform.dom),
      window(platform.window),
      clock(platform.clock),
      timers(platform.timers),
      storage(platform.storage),
      http(platform.http),
      settings(platform.storage, platform.window),
      board(stores.board),
      meta(stores.meta),
      archives(stores.archives),
      writes(dom),
      focus(dom) {}

std::string ScreenShell::t(std::string_view key, i18n::TextVars vars) const {
  std::string full = "ui.";
  full += key;
  return i18n::t(full, vars);
}

SafeHtml ScreenShell::iconHtml(std::string_view id, std::string_view fallback, std::string_view className) const {
  return ui::iconHtml(id, fallback, className);
}

SafeHtml ScreenShell::upgradeIconHtml(std::string_view id, std::string_view fallback,
                                      std::string_view className) const {
  return ui::iconHtml(id, fallback, className);
}

void ScreenShell::listen(Element el, std::string_view type, platform::DomListener listener) {
  if (el) dom.addEventListener(el, type, std::move(listener));
}

void ScreenShell::setText(Element el, std::string_view text) {
  if (el) dom.setTextContent(el, text);
}

void ScreenShell::setAttr(Element el, std::string_view name, std::string_view value) {
  if (el) dom.setAttribute(el, name, value);
}

platform::Element ScreenShell::findIn(Element root, std::string_view selector) {
  if (!root) return 0;
  auto found = dom.querySelectorAll(root, selector);
  for (std::size_t i = 1; i < found.size(); ++i) dom.release(found[i]);
  return found.empty() ? 0 : found.front();
}

platform::Element ScreenShell::buildChild(BuiltElements& built, Element parent, std::string_view tag,
                                          std::string_view className) {
  Element el = dom.createElement(tag);
  // One class at a time: the page's class list, not the attribute text, is what screens read.
  for (std::size_t start = 0; start < className.size();) {
    std::size_t end = className.find(' ', start);
    if (end == std::string_view::npos) end = className.size();
    if (end > start) dom.addClass(el, className.substr(start, end - start));
    start = end + 1;
  }
  if (parent) dom.appendChild(parent, el);
  built.elements.push_back(el);
  return el;
}

void ScreenShell::listenBuilt(BuiltElements& built, Element el, std::string_view type, platform::DomListener listener) {
  built.listeners.push_back(dom.addEventListener(el, type, std::move(listener)));
}

void ScreenShell::clearBuilt(BuiltElements& built) {
  // A handler running now may be one of these: the platform keeps it alive until it returns.
  auto listeners = std::move(built.listeners);
  auto elements = std::move(built.elements);
  built = {};
  for (auto id : listeners) dom.removeEventListener(id);
  for (Element el : elements) dom.removeElement(el);
  for (Element el : elements) dom.release(el);
}

platform::Element ScreenShell::makeCard(BuiltElements& cards, Element container, std::string_view classes,
                                        const SafeHtml& inner) {
  Element card = dom.createElement("div");
  dom.setAttribute(card, "class", classes);
  dom.setInnerHtml(card, inner);
  if (container) dom.appendChild(container, card);
  cards.elements.push_back(card);
  return card;
}

void ScreenShell::onActivate(BuiltElements& cards, Element card, bool keyboard, std::function<void()> fn) {
  cards.listeners.push_back(dom.addEventListener(card, "click", [fn](platform::DomEvent& e) {
    e.preventDefault = true;
    fn();
  }));
  if (!keyboard) return;
  dom.setAttribute(card, "role", "button");
  dom.setAttribute(card, "tabindex", "0");
  cards.listeners.push_back(
      dom.addEventListener(card, "keydown", [this, card, fn = std::move(fn)](platform::DomEvent& e) {
        if (e.key == "Enter" || e.key == " ") {
          e.preventDefault = true;
          fn();
          return;
        }
        static constexpr std::pair<std::string_view, core::PadDirection> ARROWS[] = {
            {"ArrowUp", core::PadDirection::Up},
            {"ArrowDown", core::PadDirection::Down},
            {"ArrowLeft", core::PadDirection::Left},
            {"ArrowRight", core::PadDirection::Right}};
        for (auto [key, dir] : ARROWS) {
          if (e.key != key) continue;
          if (std::find(focus.items.begin(), focus.items.end(), card) == focus.items.end()) return;
          e.preventDefault = true;  // the screen does not scroll under the cards
          focus.follow(card);
          focus.move(dir);
          if (Element next = focus.focused()) dom.focus(next);
          return;
        }
      }));
  // Tab or a click hands the ring to the card the keyboard now holds.
  cards.listeners.push_back(
      dom.addEventListener(card, "focus", [this, card](platform::DomEvent&) { focus.follow(card); }));
}

void ScreenShell::releaseCards(BuiltElements& cards) {
  for (auto id : cards.listeners) dom.removeEventListener(id);
  for (Element el : cards.elements) {
    dom.removeElement(el);
    dom.release(el);
  }
  cards.listeners.clear();
  cards.elements.clear();
}

}  // namespace ui
