// The options console: volumes, full screen, language and the save reset.
#include "ui/OptionsScreen.hpp"

#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "platform/Clock.hpp"
#include "records/Settings.hpp"

namespace ui {

namespace {

// How long the second click counts, used both for the deadline and for the timer that puts the
// label back, so the two end together.
constexpr double RESET_WINDOW_MS = 3500;
}  // namespace

std::span<const IdBinding<OptionsElements>> OptionsElements::idBindings() {
  // Static because the span returned only points at the table, which has to outlive the call.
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
  // The label is looked up from backBtn, so that element has to be bound by its id first.
  static const SelectorBinding<OptionsElements> TABLE[] = {
      {&E::backBtn, ".utility-close-label", &E::backLabel},
  };
  return TABLE;
}

// The values are written before the console opens, so it never appears with old ones. Where the
// navigator has no row for this console, open changes nothing.
void OptionsScreen::show() {
  render();
  nav().open(Console::Options);
}

void OptionsScreen::focusControls() {
  setGamepadItems({musicVolume, sfxVolume, fullscreenBtn, langFrBtn, langEnBtn, resetSaveBtn, backBtn}, 0);
}

// Reads the settings afresh on each call and keeps no copy, so it can be called again after any
// change.
void OptionsScreen::render() {
  const records::SettingsRecord settings = shell().settings.load();
  auto volume = [this](Element slider, Element value, double v) {
    // The stored volume is a fraction: 0.35 gives "35" on the slider and "35%" beside it. Rounding
    // also hides floating-point residue.
    const std::string percent = core::js::numberToString(core::js::round(v * 100));
    if (slider) dom().setValue(slider, percent);
    setText(value, percent + "%");
  };
  volume(musicVolume, musicVolumeValue, settings.musicVolume);
  volume(sfxVolume, sfxVolumeValue, settings.sfxVolume);
  setText(fullscreenBtn, t(dom().isFullscreen() ? "fullscreenOff" : "fullscreenOn"));
  if (langFrBtn) dom().toggleClass(langFrBtn, "active", settings.language == i18n::Language::Fr);
  if (langEnBtn) dom().toggleClass(langEnBtn, "active", settings.language == i18n::Language::En);
}

void OptionsScreen::toggleFullscreen() {
  // The platform answers a refusal with the document's fullscreenerror event.
  if (dom().isFullscreen()) dom().exitFullscreen();
  else dom().requestFullscreen(dom().documentElement());
  render();
}

void OptionsScreen::reportFullscreenRefused() {
  announce(t("fullscreenUnavailable"), 1800);
  render();
}

// One button, two meanings: a click at 10000 ms arms the reset until 13500, a click at 13499
// carries it out, and one at 13500 arms it anew because the comparison is strict.
void OptionsScreen::confirmResetSave() {
  const double now = shell().clock.now();
  if (now < resetConfirmUntil_) {
    const bool done = shell().settings.resetSave();
    resetConfirmUntil_ = 0;
    // The countdown of the first click is still pending here; it is cancelled along with the
    // deadline it served.
    if (resetTimer_) shell().timers.clearTimeout(*resetTimer_);
    resetTimer_.reset();
    announce(t(done ? "resetDone" : "resetFailed"), 2200);
    setText(resetSaveBtn, t("reset"));
    // Sent last, once the deadline is cleared, so a handler that asks isResetArmed gets false.
    core::events.emit(core::ev::RunRestart{});
    return;
  }
  resetConfirmUntil_ = now + RESET_WINDOW_MS;
  setText(resetSaveBtn, t("confirmReset"));
  // The label goes back by itself when the window runs out.
  auto& timers = shell().timers;
  // Only one timer id is kept, so an older timer is cancelled before its id is overwritten.
  if (resetTimer_) timers.clearTimeout(*resetTimer_);
  resetTimer_ = timers.setTimeout(RESET_WINDOW_MS, [this] {
    // This timer has fired, so its id is dropped and no later click tries to clear it.
    resetTimer_.reset();
    if (shell().clock.now() >= resetConfirmUntil_) {
      resetConfirmUntil_ = 0;
      setText(resetSaveBtn, t("reset"));
    }
  });
}

bool OptionsScreen::isResetArmed() const { return shell().clock.now() < resetConfirmUntil_; }

void OptionsScreen::applyLanguage() {
  setText(title, t("options"));
  setText(signal, "// " + t("optionsSignal"));
  setAttr(backBtn, "aria-label", t("closeOptions"));
  setAttr(backBtn, "title", t("closeOptions"));
  setText(backLabel, t("back"));
  setText(musicVolumeLabel, t("musicVolume"));
  setText(sfxVolumeLabel, t("sfxVolume"));
  setText(fullscreenLabel, t("fullscreen"));
  setText(languageLabel, t("language"));
  setText(resetSaveLabel, t("resetSave"));
  // A language change during the confirmation window keeps the question on the button, in the new
  // language.
  setText(resetSaveBtn, t(isResetArmed() ? "confirmReset" : "reset"));
  render();
}

}  // namespace ui
