#pragma once
// The options console's elements: volumes, full screen, language and the save reset.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct OptionsElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, signal = 0;
  Element musicVolume = 0, musicVolumeValue = 0, musicVolumeLabel = 0;
  Element sfxVolume = 0, sfxVolumeValue = 0, sfxVolumeLabel = 0;
  Element fullscreenLabel = 0, fullscreenBtn = 0, languageLabel = 0, langFrBtn = 0, langEnBtn = 0;
  Element resetSaveLabel = 0, resetSaveBtn = 0, backBtn = 0;
  Element backLabel = 0;  // inside the back button, rewritten by the language pass

  static std::span<const IdBinding<OptionsElements>> idBindings();
  static std::span<const SelectorBinding<OptionsElements>> selectorBindings();
};

}  // namespace ui
