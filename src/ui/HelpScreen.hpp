#pragma once
// The help console's elements.
#include <span>
#include <string>
#include <string_view>

#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace ui {

struct HelpElements {
  using Element = platform::Element;

  Element screen = 0, title = 0, signal = 0, subtitle = 0, panel = 0, backBtn = 0;
  Element backLabel = 0;  // inside the back button, rewritten by the language pass

  static std::span<const IdBinding<HelpElements>> idBindings();
  static std::span<const SelectorBinding<HelpElements>> selectorBindings();
};

struct DrawerElements;
class MenuScreen;
class PauseScreen;
class OptionsScreen;

// How both consoles (help and options) open over the title menu or the pause screen, and
// go back to it when they close.
class ConsoleFrame : private ScreenBase {
 public:
  using Element = platform::Element;
  ConsoleFrame(ScreenShell& shell, MenuScreen& menu, const DrawerElements& drawers, PauseScreen& pause)
      : ScreenBase(shell), menu_(menu), drawers_(drawers), pause_(pause) {}
  // from: "pause" or the menu. other: the other console, closed.
  void open(Element layer, Element other, std::string_view openClass, std::string_view otherClass,
            std::string_view from);
  void close(Element layer, std::string_view openClass, std::string_view returnTo);

 private:
  MenuScreen& menu_;
  const DrawerElements& drawers_;
  PauseScreen& pause_;
};

// The help console: one section per topic.
class HelpScreen : public HelpElements, private ScreenBase {
 public:
  HelpScreen(ScreenShell& shell, MenuScreen& menu, const DrawerElements& drawers, PauseScreen& pause,
             const OptionsScreen& options)
      : ScreenBase(shell), frame_(shell, menu, drawers, pause), options_(options) {}
  void show(std::string_view from);
  void hide();
  void render();

 private:
  ConsoleFrame frame_;
  const OptionsScreen& options_;
  std::string returnTo_ = "menu";
};

}  // namespace ui
