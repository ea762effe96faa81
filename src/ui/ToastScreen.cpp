// The announcements: the toast line and the synergy banner.
#include "ui/ToastScreen.hpp"

#include "core/JsSemantics.hpp"
#include "i18n/I18n.hpp"
#include "ui/TextCase.hpp"

namespace ui {

namespace {
using platform::SafeHtml;

constexpr double BOSS_BANNER_MS = 2600;
constexpr double SYNERGY_BANNER_MS = 2450;
constexpr double GATE_BANNER_MS = 3200;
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
  auto& timers = shell().timers;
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
static void playBanner(platform::Dom& dom, platform::Timers& timers, const ToastElements& el,
                       std::optional<platform::TimerId>& timer, const BannerTexts& texts, bool ascension, double ms) {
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
  playBanner(dom(), shell().timers, *this, bannerTimer_, texts, false, BOSS_BANNER_MS);
}

void ToastScreen::showSynergyUnlock(std::string_view icon, std::string_view iconId, std::string_view name,
                                    std::string_view desc) {
  BannerTexts texts;
  // The payload's missing picture id takes the synergy picture.
  texts.icon = iconHtml(iconId.empty() ? "alert.synergy" : iconId, icon, "game-picto--announcement");
  texts.kicker = t("synergyUnlocked");
  texts.name = name;
  texts.desc = desc;
  playBanner(dom(), shell().timers, *this, bannerTimer_, texts, false, SYNERGY_BANNER_MS);
}

void ToastScreen::showAscensionGate(double timeLimit) {
  BannerTexts texts;
  texts.icon = iconHtml("ui.ascension", "↑", "game-picto--announcement");
  texts.kicker = t("ascensionAlert");
  texts.name = i18n::t("objective.ascension.title");
  texts.desc = t("ascensionWarning", {{"time", timeLimit}});
  playBanner(dom(), shell().timers, *this, bannerTimer_, texts, true, GATE_BANNER_MS);
}

}  // namespace ui
