// The options console: volumes, full screen, language and the save reset.
#include "ui/OptionsScreen.hpp"

#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "platform/Platform.hpp"
#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = OptionsElements;

constexpr double RESET_WINDOW_MS = 3500;
}  // namespace

std::span<const IdBinding<OptionsElements>> OptionsElements::idBindings() {
  static const IdBinding<OptionsElements> TABLE[] = {
      {"options-screen", &E::screen},
      {"options-title", &E::title},
      {"options-signal", &E::signal},
      {"music-volume", &E::musicVolume},
      {"music-volume-value", &E::musicVolumeValue},
      {"music-volume-label", &E::musicVolumeLabel},
      {"sfx-volume", &E::sfxVolume},
      {"sfx-volume-value", &E::sfxVolumeValue},
      {"sfx-volume-label", &E::sfxVolumeLabel},
      {"fullscreen-label", &E::fullscreenLabel},
      {"fullscreen-btn", &E::fullscreenBtn},
      {"language-label", &E::languageLabel},
      {"lang-fr-btn", &E::langFrBtn},
      {"lang-en-btn", &E::langEnBtn},
      {"reset-save-label", &E::resetSaveLabel},
      {"reset-save-btn", &E::resetSaveBtn},
      {"options-back-btn", &E::backBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<OptionsElements>> OptionsElements::selectorBindings() {
  static const SelectorBinding<OptionsElements> TABLE[] = {
      {&E::backBtn, ".utility-close-label", &E::backLabel},
  };
  return TABLE;
}

void UIManager::showOptions(std::string_view from) {
  optionsReturn = from == "pause" ? "pause" : "menu";
  openConsole(options.screen, help.screen, "options-open", "help-open", optionsReturn);
  renderOptions();
  setGamepadItems({options.musicVolume, options.sfxVolume, options.fullscreenBtn, options.langFrBtn, options.langEnBtn,
                   options.resetSaveBtn, options.backBtn},
                  0);
}

void UIManager::hideOptions() { closeConsole(options.screen, "options-open", optionsReturn); }

void UIManager::renderOptions() {
  const core::SettingsRecord settings = core::Settings::load();
  auto volume = [this](Element slider, Element value, double v) {
    const std::string percent = core::js::numberToString(core::js::round(v * 100));
    if (slider) dom_.setValue(slider, percent);
    setText(value, percent + "%");
  };
  volume(options.musicVolume, options.musicVolumeValue, settings.musicVolume);
  volume(options.sfxVolume, options.sfxVolumeValue, settings.sfxVolume);
  setText(options.fullscreenBtn, t(dom_.isFullscreen() ? "fullscreenOff" : "fullscreenOn"));
  if (options.langFrBtn) dom_.toggleClass(options.langFrBtn, "active", settings.language == "fr");
  if (options.langEnBtn) dom_.toggleClass(options.langEnBtn, "active", settings.language == "en");
}

void UIManager::toggleFullscreen() {
  // The platform answers a refusal with the document's fullscreenerror event.
  if (dom_.isFullscreen()) dom_.exitFullscreen();
  else dom_.requestFullscreen(dom_.documentElement());
  renderOptions();
}

void UIManager::reportFullscreenRefused() {
  showToast(t("fullscreenUnavailable"), 1800);
  renderOptions();
}

void UIManager::confirmResetSave() {
  const double now = clock_.now();
  if (now < resetConfirmUntil) {
    core::Settings::resetSave();
    resetConfirmUntil = 0;
    if (resetTimer_) platform::current().timers.clearTimeout(*resetTimer_);
    resetTimer_.reset();
    showToast(t("resetDone"), 2200);
    setText(options.resetSaveBtn, t("reset"));
    core::events.emit(core::ev::RunRestart{});
    return;
  }
  resetConfirmUntil = now + RESET_WINDOW_MS;
  setText(options.resetSaveBtn, t("confirmReset"));
  // The label goes back by itself when the window runs out.
  auto& timers = platform::current().timers;
  if (resetTimer_) timers.clearTimeout(*resetTimer_);
  resetTimer_ = timers.setTimeout(RESET_WINDOW_MS, [this] {
    resetTimer_.reset();
    if (clock_.now() >= resetConfirmUntil) {
      resetConfirmUntil = 0;
      setText(options.resetSaveBtn, t("reset"));
    }
  });
}

}  // namespace ui
