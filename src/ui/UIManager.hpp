#pragma once
// The interface object: owns every element of the page's fixed markup (HUD, announcements,
// screens, menus, drawers, consoles), looks its labels up and switches the language.
//
// Every element is bound once, in the constructor, to the member named after its id
// (`hpBar` for "hp-bar"). Markup only ever goes through platform::SafeHtml, so text from
// storage or the score service can never become elements.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "i18n/I18n.hpp"
#include "ui/HudTypes.hpp"
#include "core/Settings.hpp"
#include "platform/Dom.hpp"
#include "platform/SafeHtml.hpp"
#include "platform/Timers.hpp"

namespace audio {
class MusicManager;
}
namespace player {
struct ClassDef;
}
namespace records {
struct DisplayedContract;
}
namespace platform {
class Window;
class Clock;
}  // namespace platform

namespace ui {

class UIManager {
 public:
  using Element = platform::Element;

  // Binds the page of the installed platform (platform::install comes first).
  UIManager();
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  // ---- language -------------------------------------------------------------------------
  // The interface's lookup: "ui." + key, no fallback, so a missing label shows its whole key.
  std::string t(std::string_view key, i18n::TextVars vars = {}) const;
  // Re-texts every fixed label in the current language and re-renders the text panels.
  void applyLanguage();
  // Stores the patch (which raises settings:changed) and then re-texts the page.
  void updateSettings(const core::SettingsPatch& patch);
  static std::string escapeHtml(std::string_view value) { return platform::escapeHtml(value); }

  // ---- icons ----------------------------------------------------------------------------
  platform::SafeHtml iconHtml(std::string_view id, std::string_view fallback, std::string_view className = "") const;
  platform::SafeHtml upgradeIconHtml(std::string_view id, std::string_view fallback,
                                     std::string_view className = "") const;

  // ---- gamepad focus --------------------------------------------------------------------
  // Replaces the list (null and disabled entries dropped) and focuses defaultIndex, clamped.
  void setGamepadItems(const std::vector<Element>& items, int defaultIndex = 0);
  void clearGamepadFocus();
  // Marks the focused element and scrolls it into view.
  void applyGamepadFocus();
  // "up"/"left" go back, "down"/"right" forward, wrapping; left/right step a focused slider.
  void moveGamepadFocus(std::string_view dir);
  // Clicks the focused element; false when the list is empty.
  bool activateGamepadFocus();
  // The title menu's list, starting on the selected class's card.
  void showMenuFocus();

  std::vector<Element> gamepadItems;
  int gamepadIndex = -1;

  // ---- operations of the screens that the fixed wiring and the language pass call --------
  // (each screen's own file gives them their behaviour)
  void setHP(double hp, double maxHp);
  void hideGodPanel();
  void showHelp(std::string_view from);
  void hideHelp();
  void renderHelp();
  void showOptions(std::string_view from);
  void hideOptions();
  void renderOptions();
  void toggleFullscreen();
  void confirmResetSave();
  void toggleArchives();
  void toggleLeaderboard();
  void startSelectedClass();
  void renderSelectedClass();
  void renderPlayerProfileName();
  void renderDailySummary();
  // setLeague again with the last standing shown, when there is one.
  void refreshLeague();
  void toggleDailyPopover();
  // A click anywhere in the page: closes the daily popover unless it fell inside its row.
  void closeDailyPopoverOutside(Element target);
  // A click on the buff list: only one inside its summary button expands or collapses it.
  void handleBuffsClick(Element target);
  // Tracks the jukebox offers: the catalogue once bound, 3 before.
  std::size_t jukeboxAvailableCount() const;

  // ---- operations the game object calls (menus, HUD, announcements, screens) -------------
  void bindJukebox(audio::MusicManager& music);
  void showMenu(std::span<const player::ClassDef> classes,
                std::function<void(std::string_view classId, std::string_view name)> onStart);
  void hideMenu();
  void showPause();
  void hidePause();
  void setXP(double current, double required, int level, bool fullHealthBonus = false);
  void setTimer(double seconds);
  void setFloor(int floor, std::optional<std::string_view> sectorName = std::nullopt);
  void setCombo(int combo, double mult);
  void setDashCooldown(bool onCooldown);
  void setDashMode(std::string_view mode = "dash");
  void setPowerCharges(const PowerChargeInfo& info);
  void renderBuffs(const std::vector<BuffEntry>& list);
  void showToast(std::string_view text, double durationMs = 2200,
                 std::optional<std::string_view> iconId = std::nullopt);
  void showSynergyUnlock(std::string_view icon, std::string_view iconId, std::string_view name,
                         std::string_view desc);
  void showBossBar(std::string_view name);
  void setBossHP(double ratio);
  void hideBossBar();
  void hideGameOver();
  void hideFloorClear();
  void hideLevelUp();
  void hidePowerSelect();
  // None hides the contract line.
  void setContract(const records::DisplayedContract* contract, int progress = 0, bool complete = false);
  void showFloorClear(int floor, bool isTimeRecord = false, bool wasBossFloor = false);
  void showRiskChoice(const std::vector<RiskChoice>& choices, std::function<void(const RiskChoice&)> onPick);

  // ---- interface state ------------------------------------------------------------------
  bool buffsExpanded = false;
  int lastCombo = 0;
  std::optional<double> lastHP;
  std::optional<platform::TimerId> toastTimer;
  std::optional<platform::TimerId> synergyUnlockTimer;
  std::string optionsReturn = "menu";
  std::string helpReturn = "menu";
  double resetConfirmUntil = 0;  // page clock, ms; 0 while the reset is not armed
  std::optional<std::string> menuSelectedClassId;

  // ---- bound elements -------------------------------------------------------------------
  // HUD
  Element hud = 0, hpBar = 0, hpLabel = 0, xpBar = 0, levelLabel = 0, timerLabel = 0, floorLabel = 0;
  Element objectiveLabel = 0, contractLabel = 0, dashBtn = 0, buffsEl = 0;
  Element powerABtn = 0, powerEBtn = 0, powerASlot = 0, powerESlot = 0, powerABar = 0, powerEBar = 0;
  Element powerABtnIcon = 0, powerEBtnIcon = 0, comboLabel = 0, pauseBtn = 0;
  Element liveRank = 0, lrRank = 0, lrRankLabel = 0, lrBest = 0, lrRecordLabel = 0, lrFloor = 0;
  Element lrFloorLabel = 0, lrFloorBest = 0, lrFloorTime = 0, lrTimeLabel = 0;
  Element bossBarWrap = 0, bossBar = 0, bossName = 0;
  // toast and centre banner
  Element toast = 0, synergyUnlock = 0, synergyUnlockIcon = 0, synergyUnlockKicker = 0;
  Element synergyUnlockName = 0, synergyUnlockDesc = 0;
  // title menu
  Element menuScreen = 0, menuTitle = 0, menuWordmark = 0, menuSubtitle = 0, classCards = 0;
  Element nameInput = 0, nameInputLabel = 0, classSelectTitle = 0, selectedClassImage = 0;
  Element selectedClassName = 0, selectedClassDesc = 0, startRunBtn = 0, startRunLabel = 0;
  Element helpBtn = 0, optionsBtn = 0, lbToggle = 0, archivesBtn = 0, godToggleBtn = 0;
  // profile, league and daily popover
  Element leaguePanel = 0, leagueGlyph = 0, leagueName = 0, leagueDetail = 0, leagueProgress = 0;
  Element playerProfileName = 0, dailyAscensionBtn = 0, dailyInfoBtn = 0, dailySummary = 0;
  // drawers
  Element lbPanel = 0, archivesPanel = 0;
  // jukebox
  Element jukebox = 0, jukeboxTitle = 0, jukeboxAvailability = 0, jukeboxCollapseBtn = 0;
  Element jukeboxNowLabel = 0, jukeboxTrackTitle = 0, jukeboxTrackTag = 0, jukeboxSpectrum = 0;
  Element jukeboxSeek = 0, jukeboxElapsed = 0, jukeboxDuration = 0, jukeboxPrevBtn = 0;
  Element jukeboxPlayBtn = 0, jukeboxNextBtn = 0, jukeboxListLabel = 0, jukeboxCounter = 0;
  Element jukeboxTrackList = 0;
  // help console
  Element helpScreen = 0, helpTitle = 0, helpSignal = 0, helpSubtitle = 0, helpPanel = 0, helpBackBtn = 0;
  // options console
  Element optionsScreen = 0, optionsTitle = 0, optionsSignal = 0;
  Element musicVolume = 0, musicVolumeValue = 0, musicVolumeLabel = 0;
  Element sfxVolume = 0, sfxVolumeValue = 0, sfxVolumeLabel = 0;
  Element fullscreenLabel = 0, fullscreenBtn = 0, languageLabel = 0, langFrBtn = 0, langEnBtn = 0;
  Element resetSaveLabel = 0, resetSaveBtn = 0, optionsBackBtn = 0;
  // choice screen (second power, relics, routes)
  Element powerSelectScreen = 0, powerSelectTitle = 0, powerSelectSubtitle = 0;
  Element powerBaseLabel = 0, powerBaseName = 0, powerBaseStatus = 0, powerBaseDesc = 0, powerBaseIcon = 0;
  Element powerSecondaryLabel = 0, powerSecondaryPrompt = 0, powerSecondaryRecharge = 0;
  Element powerSelectControls = 0, powerCards = 0;
  // level-up
  Element levelupScreen = 0, levelupTitle = 0, levelupSubtitle = 0, upgradeCards = 0;
  // floor transition
  Element floorclearScreen = 0, floorclearTitle = 0, floorclearSubtitle = 0, floorclearRecord = 0;
  // pause
  Element pauseScreen = 0, pauseTitle = 0, pauseSubtitle = 0;
  Element resumeBtn = 0, pauseHelpBtn = 0, pauseOptionsBtn = 0, abandonBtn = 0;
  // game over
  Element gameoverScreen = 0, gameoverTitle = 0, runStats = 0, deathLeaderboard = 0, restartBtn = 0;
  // developer panel
  Element godPanel = 0, godObjCards = 0, godCloseBtn = 0;

  // The binding tables, in binding order (tests check them against the page).
  struct IdBinding {
    std::string_view id;
    Element UIManager::*member;
  };
  struct SelectorBinding {
    Element UIManager::*parent;
    std::string_view selector;  // the first match inside the parent
    Element UIManager::*member;
  };
  static std::span<const IdBinding> idBindings();
  static std::span<const SelectorBinding> selectorBindings();

 private:
  void bindElements();
  void wireControls();
  void listen(Element el, std::string_view type, platform::DomListener listener);
  void setText(Element el, std::string_view text);
  void setAttr(Element el, std::string_view name, std::string_view value);

  platform::Dom& dom_;
  platform::Window& window_;
  platform::Clock& clock_;

  // Labels inside buttons that the language pass rewrites (not members of their own).
  Element helpBtnLabel_ = 0, optionsBtnLabel_ = 0, lbToggleLabel_ = 0;
  Element helpBackLabel_ = 0, optionsBackLabel_ = 0;
};

}  // namespace ui
