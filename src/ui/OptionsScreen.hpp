#pragma once
// The options console's elements: volumes, full screen, language and the save reset.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Timers.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/HelpScreen.hpp"
#include "ui/ScreenShell.hpp"

namespace probe {
struct ScreenAccess;
}  // namespace probe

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

class ToastScreen;

// The options console: the volumes, full screen, the language and the save reset, which
// asks to be confirmed by a second click within a short window.
class OptionsScreen : public OptionsElements, private ScreenBase {
 public:
  OptionsScreen(ScreenShell& shell, MenuScreen& menu, const DrawerElements& drawers, PauseScreen& pause,
                const HelpScreen& help, ToastScreen& toasts)
      : ScreenBase(shell), frame_(shell, menu, drawers, pause), help_(help), toasts_(toasts) {}
  void show(std::string_view from);
  void hide();
  void render();
  void toggleFullscreen();
  void confirmResetSave();
  // The platform refused the full screen (the document's fullscreenerror).
  void reportFullscreenRefused();
  bool isResetArmed() const;

 private:
  friend struct probe::ScreenAccess;
  double resetConfirmUntil_ = 0;  // page clock, ms; 0 while the reset is not armed
  ConsoleFrame frame_;
  const HelpScreen& help_;
  ToastScreen& toasts_;
  std::string returnTo_ = "menu";
  std::optional<platform::TimerId> resetTimer_;
};

}  // namespace ui
