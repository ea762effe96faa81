// The help console, and how both consoles (help and options) open and close.
#include "ui/HelpScreen.hpp"

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "ui/UIManager.hpp"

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

void UIManager::openConsole(Element layer, Element other, std::string_view openClass, std::string_view otherClass,
                            std::string_view from) {
  const bool inMenu = from != "pause";
  if (layer) {
    dom_.toggleClass(layer, "menu-context", inMenu);
    dom_.toggleClass(layer, "pause-context", !inMenu);
  }
  if (menu.screen) {
    dom_.toggleClass(menu.screen, "hidden", !inMenu);
    dom_.toggleClass(menu.screen, openClass, inMenu);
    for (std::string_view cls : {otherClass, std::string_view("leaderboard-open"), std::string_view("archives-open")})
      dom_.removeClass(menu.screen, cls);
  }
  for (Element el : {drawers.lbPanel, drawers.archivesPanel, pause.screen, other})
    if (el) dom_.addClass(el, "hidden");
  if (other) {
    dom_.removeClass(other, "menu-context");
    dom_.removeClass(other, "pause-context");
  }
  if (layer) dom_.removeClass(layer, "hidden");
  if (inMenu) core::events.emit(core::ev::MenuSection{"archive"});
}

void UIManager::closeConsole(Element layer, std::string_view openClass, std::string_view returnTo) {
  if (layer) {
    dom_.addClass(layer, "hidden");
    dom_.removeClass(layer, "menu-context");
    dom_.removeClass(layer, "pause-context");
  }
  if (menu.screen) dom_.removeClass(menu.screen, openClass);
  if (returnTo == "pause") {
    if (pause.screen) dom_.removeClass(pause.screen, "hidden");
    setGamepadItems({pause.resumeBtn, pause.helpBtn, pause.optionsBtn, pause.abandonBtn}, 0);
    return;
  }
  if (menu.screen) dom_.removeClass(menu.screen, "hidden");
  core::events.emit(core::ev::MenuSection{"main"});
  menu.showFocus();
}

// ---- help ----------------------------------------------------------------------------------------

void UIManager::showHelp(std::string_view from) {
  helpReturn = from == "pause" ? "pause" : "menu";
  openConsole(help.screen, options.screen, "help-open", "options-open", helpReturn);
  renderHelp();
  setGamepadItems({help.backBtn}, 0);
}

void UIManager::hideHelp() { closeConsole(help.screen, "help-open", helpReturn); }

void UIManager::renderHelp() {
  if (!help.panel) return;
  SafeHtml html;
  for (const auto& section : HELP_SECTIONS) {
    const std::string base = "help." + std::string(section.key);
    html += SafeHtml::fill(
        R"(<section class="help-section"><div class="help-section-title">{} {}</div><p>{}</p></section>)",
        {iconHtml(section.iconId, section.fallback, "game-picto--help"), t(base + ".title"), t(base + ".body")});
  }
  dom_.setInnerHtml(help.panel, html);
}

}  // namespace ui
