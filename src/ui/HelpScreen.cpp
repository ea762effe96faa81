// The help console, and how both consoles (help and options) open and close.
#include "ui/HelpScreen.hpp"

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "ui/DrawerScreen.hpp"
#include "ui/MenuScreen.hpp"
#include "ui/OptionsScreen.hpp"
#include "ui/PauseScreen.hpp"

namespace ui {

using platform::SafeHtml;

namespace {
using E = HelpElements;

struct HelpSection {
  std::string_view key;
  std::string_view iconId;
  std::string_view fallback;
};
constexpr HelpSection HELP_SECTIONS[] = {
    {"controls", "help.controls", "🎮"},
    {"objectives", "help.objectives", "🎯"},
    {"powers", "help.powers", "✨"},
    {"synergies", "help.synergies", "🔗"},
};
}  // namespace

std::span<const IdBinding<HelpElements>> HelpElements::idBindings() {
  static const IdBinding<HelpElements> TABLE[] = {
      {"help-screen", &E::screen},     {"help-title", &E::title}, {"help-signal", &E::signal},
      {"help-subtitle", &E::subtitle}, {"help-panel", &E::panel}, {"help-back-btn", &E::backBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<HelpElements>> HelpElements::selectorBindings() {
  static const SelectorBinding<HelpElements> TABLE[] = {
      {&E::backBtn, ".utility-close-label", &E::backLabel},
  };
  return TABLE;
}

// ---- both consoles -----------------------------------------------------------------------------

void ConsoleFrame::open(Element layer, Element other, std::string_view openClass, std::string_view otherClass,
                        std::string_view from) {
  const bool inMenu = from != "pause";
  if (layer) {
    dom().toggleClass(layer, "menu-context", inMenu);
    dom().toggleClass(layer, "pause-context", !inMenu);
  }
  if (menu_.screen) {
    dom().toggleClass(menu_.screen, "hidden", !inMenu);
    dom().toggleClass(menu_.screen, openClass, inMenu);
    for (std::string_view cls : {otherClass, std::string_view("leaderboard-open"), std::string_view("archives-open")})
      dom().removeClass(menu_.screen, cls);
  }
  for (Element el : {drawers_.lbPanel, drawers_.archivesPanel, pause_.screen, other})
    if (el) dom().addClass(el, "hidden");
  if (other) {
    dom().removeClass(other, "menu-context");
    dom().removeClass(other, "pause-context");
  }
  if (layer) dom().removeClass(layer, "hidden");
  if (inMenu) core::events.emit(core::ev::MenuSection{"archive"});
}

void ConsoleFrame::close(Element layer, std::string_view openClass, std::string_view returnTo) {
  if (layer) {
    dom().addClass(layer, "hidden");
    dom().removeClass(layer, "menu-context");
    dom().removeClass(layer, "pause-context");
  }
  if (menu_.screen) dom().removeClass(menu_.screen, openClass);
  if (returnTo == "pause") {
    pause_.show();
    return;
  }
  if (menu_.screen) dom().removeClass(menu_.screen, "hidden");
  core::events.emit(core::ev::MenuSection{"main"});
  menu_.showFocus();
}

// ---- help ----------------------------------------------------------------------------------------

void HelpScreen::show(std::string_view from) {
  returnTo_ = from == "pause" ? "pause" : "menu";
  frame_.open(screen, options_.screen, "help-open", "options-open", returnTo_);
  render();
  setGamepadItems({backBtn}, 0);
}

void HelpScreen::hide() { frame_.close(screen, "help-open", returnTo_); }

void HelpScreen::render() {
  if (!panel) return;
  SafeHtml html;
  for (const auto& section : HELP_SECTIONS) {
    const std::string base = "help." + std::string(section.key);
    html += SafeHtml::fill(
        R"(<section class="help-section"><div class="help-section-title">{} {}</div><p>{}</p></section>)",
        {iconHtml(section.iconId, section.fallback, "game-picto--help"), t(base + ".title"), t(base + ".body")});
  }
  dom().setInnerHtml(panel, html);
}

}  // namespace ui
