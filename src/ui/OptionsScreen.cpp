// The options console: volumes, full screen, language and the save reset.
#include "ui/OptionsScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = OptionsElements;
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

void UIManager::showOptions(std::string_view) {
  // the options console fills this
}

void UIManager::hideOptions() {
  // the options console fills this
}

void UIManager::renderOptions() {
  // the options console fills this
}

void UIManager::toggleFullscreen() {
  // the options console fills this
}

void UIManager::confirmResetSave() {
  // the options console fills this
}

}  // namespace ui
