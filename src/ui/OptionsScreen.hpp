#pragma once
// The options console's elements: volumes, full screen, language and the save reset.
#include <optional>
#include <span>
#include <string_view>

#include "platform/Timers.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace probe {
struct ScreenAccess;
}  // namespace probe

namespace ui {

struct OptionsElements {
  using Element = platform::Element;
  using E = OptionsElements;

  Element screen = 0, title = 0, signal = 0;
  Element musicVolume = 0, musicVolumeValue = 0, musicVolumeLabel = 0;
  Element sfxVolume = 0, sfxVolumeValue = 0, sfxVolumeLabel = 0;
  Element fullscreenLabel = 0, fullscreenBtn = 0, languageLabel = 0, langFrBtn = 0, langEnBtn = 0;
  Element resetSaveLabel = 0, resetSaveBtn = 0, backBtn = 0;
  Element backLabel = 0;  // inside the back button, rewritten by the language pass

  static std::span<const IdBinding<OptionsElements>> idBindings();
  static std::span<const SelectorBinding<OptionsElements>> selectorBindings();
};

// The options console: the volumes, full screen, the language and the save reset, which
// asks to be confirmed by a second click within a short window.
class OptionsScreen : public OptionsElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  OptionsScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // Over the menu or the pause screen, whichever shows.
  void show();
  void hide() { nav().close(Console::Options); }
  // The pad's list of its controls, the music slider first.
  void focusControls();
  void render();
  void toggleFullscreen();
  void confirmResetSave();
  // The platform refused the full screen (the document's fullscreenerror).
  void reportFullscreenRefused();
  bool isResetArmed() const;

 private:
  friend struct probe::ScreenAccess;
  double resetConfirmUntil_ = 0;  // page clock, ms; 0 while the reset is not armed
  std::optional<platform::TimerId> resetTimer_;
};

}  // namespace ui
