#pragma once
// What every screen group shares: the page's services, the change-only writes, the gamepad's
// focus list, the interface's lookup, the pictos, the announcement line, and the elements a
// screen builds and takes out again. UIManager owns one and hands it to each screen, with the
// navigator that decides what is on screen.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/I18n.hpp"
#include "platform/Dom.hpp"
#include "platform/SafeHtml.hpp"
#include "records/RecordStores.hpp"
#include "records/Settings.hpp"
#include "ui/GamepadFocus.hpp"
#include "ui/Navigator.hpp"
#include "ui/PageWrites.hpp"

namespace platform {
struct Platform;
class Window;
class Clock;
class Timers;
class Storage;
class Http;
}  // namespace platform

namespace ui {

// Elements a screen builds into a container, with their listeners, so that its next build
// takes them out again.
struct BuiltElements {
  std::vector<platform::Element> elements;
  std::vector<platform::ListenerId> listeners;
};

class ScreenShell {
 public:
  using Element = platform::Element;

  // The page's services and the game's records, kept for the interface's life.
  ScreenShell(platform::Platform& platform, records::RecordStores stores);
  ScreenShell(const ScreenShell&) = delete;
  ScreenShell& operator=(const ScreenShell&) = delete;

  platform::Dom& dom;
  platform::Window& window;
  platform::Clock& clock;
  platform::Timers& timers;
  platform::Storage& storage;
  platform::Http& http;
  // The player's settings, and the game object's records (handed in, one of each).
  records::Settings settings;
  records::Leaderboard& board;
  records::MetaProgression& meta;
  records::ArchiveJournal& archives;
  PageWrites writes;
  GamepadFocus focus;
  // A one-line announcement (the toast); UIManager wires it.
  std::function<void(std::string_view text, double durationMs, std::optional<std::string_view> iconId)> announce;

  // The interface's lookup: "ui." + key, no fallback, so a missing label shows its whole key.
  std::string t(std::string_view key, i18n::TextVars vars = {}) const;
  platform::SafeHtml iconHtml(std::string_view id, std::string_view fallback, std::string_view className = "") const;
  platform::SafeHtml upgradeIconHtml(std::string_view id, std::string_view fallback,
                                     std::string_view className = "") const;

  // Each of these does nothing on a missing element.
  void listen(Element el, std::string_view type, platform::DomListener listener);
  void setText(Element el, std::string_view text);
  void setAttr(Element el, std::string_view name, std::string_view value);
  // The first match inside root (the others released); 0 when none.
  Element findIn(Element root, std::string_view selector);

  // A built element with its classes, appended to parent.
  Element buildChild(BuiltElements& built, Element parent, std::string_view tag, std::string_view className = "");
  void listenBuilt(BuiltElements& built, Element el, std::string_view type, platform::DomListener listener);
  void clearBuilt(BuiltElements& built);

  // Cards of a rebuilt list: a div with the class attribute and markup given, appended to the
  // container; activated by a click, and by Enter or Space when keyboard is set, when the arrow
  // keys also move the focus along the pad's list that holds the card.
  Element makeCard(BuiltElements& cards, Element container, std::string_view classes, const platform::SafeHtml& inner);
  void onActivate(BuiltElements& cards, Element card, bool keyboard, std::function<void()> fn);
  void releaseCards(BuiltElements& cards);
};

// The base of a screen group's object: the shell, and its helpers under short names.
class ScreenBase {
 public:
  ScreenBase(const ScreenBase&) = delete;
  ScreenBase& operator=(const ScreenBase&) = delete;

 protected:
  ScreenBase(ScreenShell& shell, Navigator& nav) : shell_(shell), nav_(nav) {}
  ~ScreenBase() = default;

  ScreenShell& shell() const { return shell_; }
  Navigator& nav() const { return nav_; }
  void announce(std::string_view text, double durationMs = 2200,
                std::optional<std::string_view> iconId = std::nullopt) const {
    if (shell_.announce) shell_.announce(text, durationMs, iconId);
  }
  platform::Dom& dom() const { return shell_.dom; }
  PageWrites& writes() const { return shell_.writes; }
  std::string t(std::string_view key, i18n::TextVars vars = {}) const { return shell_.t(key, vars); }
  platform::SafeHtml iconHtml(std::string_view id, std::string_view fallback, std::string_view className = "") const {
    return shell_.iconHtml(id, fallback, className);
  }
  platform::SafeHtml upgradeIconHtml(std::string_view id, std::string_view fallback,
                                     std::string_view className = "") const {
    return shell_.upgradeIconHtml(id, fallback, className);
  }
  void setText(platform::Element el, std::string_view text) const { shell_.setText(el, text); }
  void setAttr(platform::Element el, std::string_view name, std::string_view value) const {
    shell_.setAttr(el, name, value);
  }
  void listen(platform::Element el, std::string_view type, platform::DomListener listener) const {
    shell_.listen(el, type, std::move(listener));
  }
  void setGamepadItems(const std::vector<platform::Element>& items, int defaultIndex = 0, bool keyboard = false) const {
    shell_.focus.set(items, defaultIndex, keyboard);
  }
  void clearGamepadFocus() const { shell_.focus.clear(); }
  platform::Element findIn(platform::Element root, std::string_view selector) const {
    return shell_.findIn(root, selector);
  }
  platform::Element buildChild(BuiltElements& built, platform::Element parent, std::string_view tag,
                               std::string_view className = "") const {
    return shell_.buildChild(built, parent, tag, className);
  }
  void listenBuilt(BuiltElements& built, platform::Element el, std::string_view type,
                   platform::DomListener listener) const {
    shell_.listenBuilt(built, el, type, std::move(listener));
  }
  void clearBuilt(BuiltElements& built) const { shell_.clearBuilt(built); }
  platform::Element makeCard(BuiltElements& cards, platform::Element container, std::string_view classes,
                             const platform::SafeHtml& inner) const {
    return shell_.makeCard(cards, container, classes, inner);
  }
  void onActivate(BuiltElements& cards, platform::Element card, bool keyboard, std::function<void()> fn) const {
    shell_.onActivate(cards, card, keyboard, std::move(fn));
  }
  void releaseCards(BuiltElements& cards) const { shell_.releaseCards(cards); }

 private:
  ScreenShell& shell_;
  Navigator& nav_;
};

}  // namespace ui
