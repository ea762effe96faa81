// The help console.
#include "ui/HelpScreen.hpp"

namespace ui {

using platform::SafeHtml;

namespace {

// Fills the help console from a fixed list of topics and the texts of the current language. show
// renders the panel before it opens the console, while applyLanguage sets the fixed labels and
// renders again, so both go through the same build. A render replaces the panel's whole content,
// so handles to elements inside it must not be kept across calls.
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

void HelpScreen::show() {
  render();
  nav().open(Console::Help);
}

void HelpScreen::render() {
  if (!panel) return;
  SafeHtml html;
  for (const auto& section : HELP_SECTIONS) {
    // The key "controls" gives help.controls.title and help.controls.body; a topic added to the
    // list needs both texts.
    const std::string base = "help." + std::string(section.key);
    html += SafeHtml::fill(
        R"(<section class="help-section"><div class="help-section-title">{} {}</div><p>{}</p></section>)",
        {iconHtml(section.iconId, section.fallback, "game-picto--help"), t(base + ".title"), t(base + ".body")});
  }
  dom().setInnerHtml(panel, html);
}

void HelpScreen::applyLanguage() {
  setText(title, t("helpTitle"));
  setText(signal, "// " + t("helpSignal"));
  setText(subtitle, t("helpSubtitle"));
  setAttr(backBtn, "aria-label", t("closeHelp"));
  setAttr(backBtn, "title", t("closeHelp"));
  setText(backLabel, t("back"));
  render();
}

}  // namespace ui
