// The announcements: the toast line and the synergy banner.
#include "ui/ToastScreen.hpp"

#include <array>
#include <cstdint>

#include "core/JsSemantics.hpp"
#include "core/Utf8.hpp"
#include "i18n/I18n.hpp"
#include "platform/Platform.hpp"

namespace ui {

namespace {
using E = ToastElements;
using platform::SafeHtml;

constexpr double BOSS_BANNER_MS = 2600;
constexpr double SYNERGY_BANNER_MS = 2450;
constexpr double GATE_BANNER_MS = 3200;

// Code points that are letters or numbers, by block: every script's letters and digits that
// a game text may open with. Symbols, punctuation, spaces, emoji, variation selectors and
// joiners fall outside.
constexpr std::array<std::pair<char32_t, char32_t>, 60> LETTERS_AND_NUMBERS{{
    {0x30, 0x39},     {0x41, 0x5A},     {0x61, 0x7A},     {0xAA, 0xAA},     {0xB2, 0xB3},     {0xB5, 0xB5},
    {0xB9, 0xBA},     {0xBC, 0xBE},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2C1},    {0x2C6, 0x2D1},
    {0x2E0, 0x2E4},   {0x370, 0x374},   {0x376, 0x37D},   {0x37F, 0x37F},   {0x386, 0x386},   {0x388, 0x3F5},
    {0x3F7, 0x481},   {0x48A, 0x52F},   {0x531, 0x556},   {0x560, 0x588},   {0x5D0, 0x5EA},   {0x620, 0x64A},
    {0x660, 0x669},   {0x671, 0x6D3},   {0x6F0, 0x6FF},   {0x900, 0x939},   {0x966, 0x96F},   {0xE01, 0xE30},
    {0xE50, 0xE59},   {0x10A0, 0x10FF}, {0x1100, 0x11FF}, {0x1E00, 0x1FBC}, {0x1FC2, 0x1FFC}, {0x2070, 0x2071},
    {0x2074, 0x2079}, {0x207F, 0x2089}, {0x2090, 0x209C}, {0x2102, 0x2102}, {0x2107, 0x2107}, {0x210A, 0x2113},
    {0x2115, 0x2115}, {0x2119, 0x211D}, {0x2124, 0x2124}, {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
    {0x2776, 0x2793}, {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xFF10, 0xFF19}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0x20000, 0x2FA1F},
}};

bool isLetterOrNumber(char32_t c) {
  for (auto [lo, hi] : LETTERS_AND_NUMBERS)
    if (c >= lo && c <= hi) return true;
  return false;
}

}  // namespace

std::span<const IdBinding<ToastElements>> ToastElements::idBindings() {
  static const IdBinding<ToastElements> TABLE[] = {
      {"toast", &E::toast},
      {"synergy-unlock", &E::synergyUnlock},
      {"synergy-unlock-icon", &E::synergyUnlockIcon},
      {"synergy-unlock-kicker", &E::synergyUnlockKicker},
      {"synergy-unlock-name", &E::synergyUnlockName},
      {"synergy-unlock-desc", &E::synergyUnlockDesc},
  };
  return TABLE;
}

std::string stripLeadingSymbols(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const core::Utf8Char c = core::decodeUtf8At(text, i);
    if (isLetterOrNumber(c.value)) break;
    i += c.length;
  }
  return std::string(text.substr(i));
}

void ToastScreen::show(std::string_view text, double durationMs, std::optional<std::string_view> iconId) {
  if (!toast) return;
  if (iconId) {
    SafeHtml markup =
        iconHtml(*iconId, "", "game-picto--toast") + SafeHtml::fill("<span>{}</span>", {stripLeadingSymbols(text)});
    dom().setInnerHtml(toast, markup);
  } else {
    dom().setInnerHtml(toast, SafeHtml::escape(text));
  }
  dom().addClass(toast, "visible");
  auto& timers = platform::current().timers;
  if (toastTimer_) timers.clearTimeout(*toastTimer_);
  toastTimer_ = timers.setTimeout(durationMs, [this] {
    toastTimer_.reset();
    dom().removeClass(toast, "visible");
  });
}

namespace {
struct BannerTexts {
  SafeHtml icon;
  std::string kicker, name, desc;
};
}  // namespace

// The three banners share one element: a new one replaces the current one at once.
static void playBanner(platform::Dom& dom, const ToastElements& el, std::optional<platform::TimerId>& timer,
                       const BannerTexts& texts, bool ascension, double ms) {
  if (!el.synergyUnlock) return;
  if (el.synergyUnlockIcon) dom.setInnerHtml(el.synergyUnlockIcon, texts.icon);
  if (el.synergyUnlockKicker) dom.setTextContent(el.synergyUnlockKicker, texts.kicker);
  if (el.synergyUnlockName) dom.setTextContent(el.synergyUnlockName, texts.name);
  if (el.synergyUnlockDesc) dom.setTextContent(el.synergyUnlockDesc, texts.desc);
  dom.removeClass(el.synergyUnlock, "active");
  dom.removeClass(el.synergyUnlock, "ascension");
  dom.forceLayout(el.synergyUnlock);
  dom.addClass(el.synergyUnlock, "active");
  if (ascension) dom.addClass(el.synergyUnlock, "ascension");
  auto& timers = platform::current().timers;
  if (timer) timers.clearTimeout(*timer);
  const platform::Element banner = el.synergyUnlock;
  timer = timers.setTimeout(ms, [&dom, &timer, banner, ascension] {
    timer.reset();
    dom.removeClass(banner, "active");
    if (ascension) dom.removeClass(banner, "ascension");
  });
}

void ToastScreen::showBossArrival(const BossArrivalInfo& info) {
  BannerTexts texts;
  texts.icon = iconHtml(info.iconId.value_or(""), info.icon.value_or(""), "game-picto--announcement");
  texts.kicker = t("bossArrival");
  texts.name = info.name;
  texts.desc = info.sector.empty() ? t("bossArrivalBlocked") : t("bossArrivalSector", {{"sector", info.sector}});
  playBanner(dom(), *this, bannerTimer_, texts, false, BOSS_BANNER_MS);
}

void ToastScreen::showSynergyUnlock(std::string_view icon, std::string_view iconId, std::string_view name,
                                    std::string_view desc) {
  BannerTexts texts;
  // The payload's missing picture id takes the synergy picture.
  texts.icon = iconHtml(iconId.empty() ? "alert.synergy" : iconId, icon, "game-picto--announcement");
  texts.kicker = t("synergyUnlocked");
  texts.name = name;
  texts.desc = desc;
  playBanner(dom(), *this, bannerTimer_, texts, false, SYNERGY_BANNER_MS);
}

void ToastScreen::showAscensionGate(double timeLimit) {
  BannerTexts texts;
  texts.icon = iconHtml("ui.ascension", "↑", "game-picto--announcement");
  texts.kicker = t("ascensionAlert");
  texts.name = i18n::t("objective.ascension.title");
  texts.desc = t("ascensionWarning", {{"time", timeLimit}});
  playBanner(dom(), *this, bannerTimer_, texts, true, GATE_BANNER_MS);
}

}  // namespace ui
