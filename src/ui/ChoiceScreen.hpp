#pragma once
// The choice screen's elements: the second power, then the relics and the routes between floors
// (the power texts stay in place whatever mode the screen is in).
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "player/Powers.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/HudTypes.hpp"
#include "ui/ScreenShell.hpp"

namespace progression {
struct RelicDef;
}  // namespace progression

namespace ui {

struct ChoiceElements {
  using Element = platform::Element;
  using E = ChoiceElements;

  Element screen = 0, title = 0, subtitle = 0;
  Element powerBaseLabel = 0, powerBaseName = 0, powerBaseStatus = 0, powerBaseDesc = 0, powerBaseIcon = 0;
  Element powerSecondaryLabel = 0, powerSecondaryPrompt = 0, powerSecondaryRecharge = 0;
  Element controls = 0, powerCards = 0;

  static std::span<const IdBinding<ChoiceElements>> idBindings();
  static std::span<const SelectorBinding<ChoiceElements>> selectorBindings();
};

// A route's two drawings.
RiskIcons riskChoiceIcons(std::string_view id);

// The choice screen's three modes: the second power, a boss relic, the route to the next floor.
enum class ChoiceMode : std::uint8_t { Power, Relic, Risk };

// The choice screen in one of its modes. A card picks once per showing.
class ChoiceScreen : public ChoiceElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  ChoiceScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  void showPowerSelect(std::vector<player::PowerDef> powers, std::function<void(std::string_view powerId)> onPick);
  void showRelicSelect(std::vector<progression::RelicDef> relics,
                       std::function<void(const progression::RelicDef&)> onPick);
  void showRiskChoice(const std::vector<RiskChoice>& choices, std::function<void(const RiskChoice&)> onPick);
  void hide() { nav().hide(Layer::Choice); }
  // The pad's list of the cards, the first focused; on the power choice the keyboard's focus
  // goes with it (its hint offers Enter).
  void focusCards();

 private:
  void setMode(ChoiceMode mode);
  void renderPowerCards();

  BuiltElements cards_;
  std::vector<player::PowerDef> powerRows_;
  std::function<void(std::string_view)> powerOnPick_;
  int showing_ = 0;
  bool picked_ = false;
  bool powerMode_ = false;
};

}  // namespace ui
