#pragma once
// The interface object: owns the shell, the navigator and one object of each screen group
// (HUD, announcements, title menu, drawers, jukebox, consoles, choice screens, pause, game
// over, developer panel), binds their elements of the page's fixed markup, wires the fixed
// controls and what one screen needs of another, and switches the language.
//
// Each group's object (HudScreen, MenuScreen, ...) owns its elements, its state and its
// operations and names no other screen; the navigator alone decides what is on screen;
// UIManager forwards what the game object calls. Markup only ever goes through
// platform::SafeHtml, so text from storage or the score service can never become elements.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Jukebox.hpp"
#include "i18n/I18n.hpp"
#include "platform/Dom.hpp"
#include "platform/Platform.hpp"
#include "platform/SafeHtml.hpp"
#include "platform/Timers.hpp"
#include "player/ClassKind.hpp"
#include "player/Powers.hpp"
#include "progression/RelicDef.hpp"
#include "progression/UpgradeCard.hpp"
#include "records/Archives.hpp"
#include "records/Leaderboard.hpp"
#include "records/League.hpp"
#include "records/Settings.hpp"
#include "ui/ChoiceScreen.hpp"
#include "ui/DrawerScreen.hpp"
#include "ui/FloorClearScreen.hpp"
#include "ui/GameOverScreen.hpp"
#include "ui/GodPanelScreen.hpp"
#include "ui/HelpScreen.hpp"
#include "ui/HudScreen.hpp"
#include "ui/HudTypes.hpp"
#include "ui/JukeboxScreen.hpp"
#include "ui/LevelUpScreen.hpp"
#include "ui/MenuScreen.hpp"
#include "ui/Navigator.hpp"
#include "ui/OptionsScreen.hpp"
#include "ui/PauseScreen.hpp"
#include "ui/ProfileScreen.hpp"
#include "ui/ScreenShell.hpp"
#include "ui/ToastScreen.hpp"

namespace ui {

class UIManager {
  // First: every screen group is built on them.
  ScreenShell shell_;
  Navigator nav_;

 public:
  using Element = platform::Element;

  // Binds the page of the platform given, whose services it keeps, and the game's records.
  UIManager(platform::Platform& platform, records::RecordStores stores);
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  // ---- language -------------------------------------------------------------------------
  // The interface's lookup: "ui." + key, no fallback, so a missing label shows its whole key.
  std::string t(std::string_view key, i18n::TextVars vars = {}) const { return shell_.t(key, vars); }
  // Re-texts every fixed label in the current language and re-renders the text panels.
  void applyLanguage();
  // Stores the patch (which raises settings:changed) and then re-texts the page.
  void updateSettings(const records::SettingsPatch& patch);

  // ---- what the game object sets ----------------------------------------------------------
  // The developer mode as the game object reports it (off until it is wired).
  DevModeHooks devMode;
  // The day that daily runs use, set by the game object in the daily mode (else today's).
  std::optional<std::string> dailyModeDay;
  // Called whenever a screen sets a new focus list: the game object drops the pad's pending
  // confirm and back, so that a press made before the screen opened picks nothing.
  std::function<void()> onFocusListSet;

  // ---- gamepad focus --------------------------------------------------------------------
  GamepadFocus& focus() { return shell_.focus; }
  const GamepadFocus& focus() const { return shell_.focus; }
  // Whether a screen holds the pad's focus list.
  bool hasFocusList() const { return !shell_.focus.items.empty(); }
  // The title menu's list: the developer toggle when shown, the class cards the strip shows,
  // the start button (where the focus starts), the menu's buttons, then the jukebox's
  // transport and tracks.
  void showMenuFocus();
  void moveGamepadFocus(core::PadDirection dir) { shell_.focus.move(dir); }
  bool activateGamepadFocus() { return shell_.focus.activate(); }

  // ---- page state the game object asks for ----------------------------------------------
  // The floor's accent colour, as the CSS variable --accent on the document element.
  void setAccent(std::string_view color);
  // Closes the help console, the options console or the developer panel, the one on top;
  // false when none is open.
  bool closeTopConsole() { return nav_.back(); }
  // The screen of the game's state (the game object's one state machine).
  void showState(core::GameState state) { nav_.showState(state); }
  // What is on screen.
  const Navigator& navigator() const { return nav_; }

  // ---- what the game object calls of the screens ------------------------------------------
  // title menu, jukebox, profile
  // The menu plays the music at its own speed again (a run's end slows it down).
  void showMenu(std::span<const player::ClassDef> classes, MenuScreen::OnStart onStart) {
    jukebox.playAtNormalSpeed();
    menu.show(classes, std::move(onStart));
  }
  void bindJukebox(audio::MusicManager& music) { jukebox.bind(music); }
  void setLeague(const records::LeagueStanding& league) { profile.setLeague(league); }
  // HUD
  void setHP(double hp, double maxHp) { hud.setHP(hp, maxHp); }
  void setXP(double current, double required, int level, bool fullHealthBonus = false) {
    hud.setXP(current, required, level, fullHealthBonus);
  }
  void setTimer(double seconds) { hud.setTimer(seconds); }
  void setFloor(int floor, std::optional<std::string_view> sectorName = std::nullopt) {
    hud.setFloor(floor, sectorName);
  }
  void setContract(const records::DisplayedContract* contract, int progress = 0, bool complete = false) {
    hud.setContract(contract, progress, complete);
  }
  void setObjective(const objectives::ObjectiveStatus& status, const objectives::FloorRuleStatus* modifier = nullptr,
                    std::optional<std::string_view> objectiveIconId = std::nullopt) {
    hud.setObjective(status, modifier, objectiveIconId);
  }
  void setCombo(int combo, double mult) { hud.setCombo(combo, mult); }
  void setDashCooldown(bool onCooldown) { hud.setDashCooldown(onCooldown); }
  void setDashMode(DashMode mode = DashMode::Dash) { hud.setDashMode(mode); }
  void setPowerCharges(const PowerChargeInfo& info) { hud.setPowerCharges(info); }
  void setEquippedPower(const player::PowerDef* power) { hud.setEquippedPower(power); }
  void renderBuffs(const std::vector<BuffEntry>& list) { hud.renderBuffs(list); }
  void setLiveRank(const LiveRankInfo& info) { hud.setLiveRank(info); }
  void showBossBar(std::string_view name) { hud.showBossBar(name); }
  void setBossHP(double ratio) { hud.setBossHP(ratio); }
  void hideBossBar() { hud.hideBossBar(); }
  // announcements
  void showToast(std::string_view text, double durationMs = 2200,
                 std::optional<std::string_view> iconId = std::nullopt) {
    toasts.show(text, durationMs, iconId);
  }
  void showSynergyUnlock(std::string_view icon, std::string_view iconId, std::string_view name, std::string_view desc) {
    toasts.showSynergyUnlock(icon, iconId, name, desc);
  }
  void showBossArrival(const BossArrivalInfo& info = BossArrivalInfo()) { toasts.showBossArrival(info); }
  void showAscensionGate(double timeLimit = 20) { toasts.showAscensionGate(timeLimit); }
  // choice screens
  void showPowerSelect(std::vector<player::PowerDef> powers, std::function<void(std::string_view powerId)> onPick) {
    choice.showPowerSelect(std::move(powers), std::move(onPick));
  }
  void showRelicSelect(std::vector<progression::RelicDef> relics,
                       std::function<void(const progression::RelicDef&)> onPick) {
    choice.showRelicSelect(std::move(relics), std::move(onPick));
  }
  void showRiskChoice(const std::vector<RiskChoice>& choices, std::function<void(const RiskChoice&)> onPick) {
    choice.showRiskChoice(choices, std::move(onPick));
  }
  void hidePowerSelect() { choice.hide(); }
  // Each card carries how often the run had taken it.
  void showLevelUp(const std::vector<progression::UpgradeCard>& choices,
                   std::function<void(const progression::UpgradeCard&)> onSelect) {
    levelUp.show(choices, std::move(onSelect));
  }
  // floor transition, game over, developer panel
  // A toast or banner raised as the screen opens (the gate's collapse, the rare cache) runs
  // its own time over it.
  void showFloorClear(int floor, bool isTimeRecord = false, bool wasBossFloor = false) {
    floorClear.show(floor, isTimeRecord, wasBossFloor);
  }
  void showGameOver(const GameOverInfo& info) { gameOver.show(info); }
  void setGlobalRank(const records::RankPosition& position) { gameOver.setGlobalRank(position); }
  using GodObjectiveRow = ui::GodObjectiveRow;
  using GodEnemyRow = ui::GodEnemyRow;
  using GodPanelConfig = ui::GodPanelConfig;
  using GodPanelHandlers = ui::GodPanelHandlers;
  void showGodPanel(const GodPanelConfig& config, const GodPanelHandlers& handlers) { godPanel.show(config, handlers); }

  // ---- the screen groups ----------------------------------------------------------------
  HudScreen hud{shell_, nav_};
  ToastScreen toasts{shell_, nav_};
  DrawerScreen drawers{shell_, nav_};
  JukeboxScreen jukebox{shell_, nav_};
  HelpScreen help{shell_, nav_};
  OptionsScreen options{shell_, nav_};
  PauseScreen pause{shell_, nav_};
  FloorClearScreen floorClear{shell_, nav_};
  LevelUpScreen levelUp{shell_, nav_};
  GameOverScreen gameOver{shell_, nav_};
  MenuScreen menu{shell_, nav_};
  ProfileScreen profile{shell_, nav_, dailyModeDay};
  GodPanelScreen godPanel{shell_, nav_, devMode};
  ChoiceScreen choice{shell_, nav_};

  // Calls f on each group's elements in binding order (the binding pass and the page tests
  // walk them).
  template <class F>
  void forEachGroup(F&& f) {
    f(static_cast<HudElements&>(hud));
    f(static_cast<ToastElements&>(toasts));
    f(static_cast<MenuElements&>(menu));
    f(static_cast<ProfileElements&>(profile));
    f(static_cast<DrawerElements&>(drawers));
    f(static_cast<JukeboxElements&>(jukebox));
    f(static_cast<HelpElements&>(help));
    f(static_cast<ChoiceElements&>(choice));
    f(static_cast<LevelUpElements&>(levelUp));
    f(static_cast<FloorClearElements&>(floorClear));
    f(static_cast<GameOverElements&>(gameOver));
    f(static_cast<PauseElements&>(pause));
    f(static_cast<OptionsElements&>(options));
    f(static_cast<GodPanelElements&>(godPanel));
  }

 private:
  void bindElements();
  // What the navigator shows and hides, and who hands the pad its list.
  void wireNavigator();
  // What one screen needs of another.
  void wireScreens();
  void wireControls();
  void listen(Element el, std::string_view type, platform::DomListener listener) {
    shell_.listen(el, type, std::move(listener));
  }
  void setText(Element el, std::string_view text) { shell_.setText(el, text); }
  void setAttr(Element el, std::string_view name, std::string_view value) { shell_.setAttr(el, name, value); }

  platform::Dom& dom_;
};

}  // namespace ui
