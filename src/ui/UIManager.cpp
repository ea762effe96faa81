#include "ui/UIManager.hpp"

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "platform/Platform.hpp"
#include "ui/Icons.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

namespace {
using M = UIManager;
constexpr std::string_view kWordmarkFr = "assets/menu/kestralume-wordmark-fr-v1.png";
constexpr std::string_view kWordmarkEn = "assets/menu/kestralume-wordmark-en-v1.png";
}  // namespace

std::span<const UIManager::IdBinding> UIManager::idBindings() {
  static const IdBinding table[] = {
      // HUD
      {"hud", &M::hud}, {"hp-bar", &M::hpBar}, {"hp-label", &M::hpLabel}, {"xp-bar", &M::xpBar},
      {"level-label", &M::levelLabel}, {"timer", &M::timerLabel}, {"floor-label", &M::floorLabel},
      {"objective-label", &M::objectiveLabel}, {"contract-label", &M::contractLabel}, {"dash-btn", &M::dashBtn},
      {"buffs", &M::buffsEl}, {"power-a-btn", &M::powerABtn}, {"power-e-btn", &M::powerEBtn},
      {"power-a-slot", &M::powerASlot}, {"power-e-slot", &M::powerESlot}, {"power-a-bar", &M::powerABar},
      {"power-e-bar", &M::powerEBar}, {"combo-label", &M::comboLabel}, {"pause-btn", &M::pauseBtn},
      {"live-rank", &M::liveRank}, {"lr-rank", &M::lrRank}, {"lr-rank-label", &M::lrRankLabel},
      {"lr-best", &M::lrBest}, {"lr-record-label", &M::lrRecordLabel}, {"lr-floor", &M::lrFloor},
      {"lr-floor-label", &M::lrFloorLabel}, {"lr-floor-best", &M::lrFloorBest}, {"lr-floor-time", &M::lrFloorTime},
      {"lr-time-label", &M::lrTimeLabel}, {"boss-bar-wrap", &M::bossBarWrap}, {"boss-bar", &M::bossBar},
      {"boss-name", &M::bossName},
      // toast and centre banner
      {"toast", &M::toast}, {"synergy-unlock", &M::synergyUnlock}, {"synergy-unlock-icon", &M::synergyUnlockIcon},
      {"synergy-unlock-kicker", &M::synergyUnlockKicker}, {"synergy-unlock-name", &M::synergyUnlockName},
      {"synergy-unlock-desc", &M::synergyUnlockDesc},
      // title menu
      {"menu-screen", &M::menuScreen}, {"menu-wordmark", &M::menuWordmark}, {"class-cards", &M::classCards},
      {"player-name", &M::nameInput}, {"player-name-label", &M::nameInputLabel},
      {"class-select-title", &M::classSelectTitle}, {"selected-class-image", &M::selectedClassImage},
      {"selected-class-name", &M::selectedClassName}, {"selected-class-desc", &M::selectedClassDesc},
      {"start-run-btn", &M::startRunBtn}, {"start-run-label", &M::startRunLabel}, {"help-btn", &M::helpBtn},
      {"options-btn", &M::optionsBtn}, {"lb-toggle", &M::lbToggle}, {"archives-btn", &M::archivesBtn},
      {"god-toggle-btn", &M::godToggleBtn},
      // profile, league and daily popover
      {"league-panel", &M::leaguePanel}, {"league-glyph", &M::leagueGlyph}, {"league-name", &M::leagueName},
      {"league-detail", &M::leagueDetail}, {"league-progress", &M::leagueProgress},
      {"player-profile-name", &M::playerProfileName}, {"daily-ascension-btn", &M::dailyAscensionBtn},
      {"daily-info-btn", &M::dailyInfoBtn}, {"daily-summary", &M::dailySummary},
      // drawers
      {"lb-panel", &M::lbPanel}, {"archives-panel", &M::archivesPanel},
      // jukebox
      {"menu-jukebox", &M::jukebox}, {"jukebox-title", &M::jukeboxTitle},
      {"jukebox-availability", &M::jukeboxAvailability}, {"jukebox-collapse-btn", &M::jukeboxCollapseBtn},
      {"jukebox-now-label", &M::jukeboxNowLabel}, {"jukebox-track-title", &M::jukeboxTrackTitle},
      {"jukebox-track-tag", &M::jukeboxTrackTag}, {"jukebox-spectrum", &M::jukeboxSpectrum},
      {"jukebox-seek", &M::jukeboxSeek}, {"jukebox-elapsed", &M::jukeboxElapsed},
      {"jukebox-duration", &M::jukeboxDuration}, {"jukebox-prev-btn", &M::jukeboxPrevBtn},
      {"jukebox-play-btn", &M::jukeboxPlayBtn}, {"jukebox-next-btn", &M::jukeboxNextBtn},
      {"jukebox-list-label", &M::jukeboxListLabel}, {"jukebox-counter", &M::jukeboxCounter},
      {"jukebox-track-list", &M::jukeboxTrackList},
      // help console
      {"help-screen", &M::helpScreen}, {"help-title", &M::helpTitle}, {"help-signal", &M::helpSignal},
      {"help-subtitle", &M::helpSubtitle}, {"help-panel", &M::helpPanel}, {"help-back-btn", &M::helpBackBtn},
      // choice screen
      {"power-select-screen", &M::powerSelectScreen}, {"base-power-label", &M::powerBaseLabel},
      {"base-power-name", &M::powerBaseName}, {"base-power-status", &M::powerBaseStatus},
      {"base-power-desc", &M::powerBaseDesc}, {"base-power-icon", &M::powerBaseIcon},
      {"secondary-power-label", &M::powerSecondaryLabel}, {"secondary-power-prompt", &M::powerSecondaryPrompt},
      {"secondary-power-recharge", &M::powerSecondaryRecharge}, {"power-select-controls", &M::powerSelectControls},
      {"power-cards", &M::powerCards},
      // level-up, floor transition, game over, pause
      {"levelup-screen", &M::levelupScreen}, {"upgrade-cards", &M::upgradeCards},
      {"floorclear-screen", &M::floorclearScreen}, {"floorclear-title", &M::floorclearTitle},
      {"floorclear-record", &M::floorclearRecord}, {"gameover-screen", &M::gameoverScreen},
      {"run-stats", &M::runStats}, {"death-leaderboard", &M::deathLeaderboard}, {"restart-btn", &M::restartBtn},
      {"pause-screen", &M::pauseScreen}, {"resume-btn", &M::resumeBtn}, {"pause-help-btn", &M::pauseHelpBtn},
      {"pause-options-btn", &M::pauseOptionsBtn}, {"abandon-btn", &M::abandonBtn},
      // options console
      {"options-screen", &M::optionsScreen}, {"options-title", &M::optionsTitle},
      {"options-signal", &M::optionsSignal}, {"music-volume", &M::musicVolume},
      {"music-volume-value", &M::musicVolumeValue}, {"music-volume-label", &M::musicVolumeLabel},
      {"sfx-volume", &M::sfxVolume}, {"sfx-volume-value", &M::sfxVolumeValue},
      {"sfx-volume-label", &M::sfxVolumeLabel}, {"fullscreen-label", &M::fullscreenLabel},
      {"fullscreen-btn", &M::fullscreenBtn}, {"language-label", &M::languageLabel}, {"lang-fr-btn", &M::langFrBtn},
      {"lang-en-btn", &M::langEnBtn}, {"reset-save-label", &M::resetSaveLabel},
      {"reset-save-btn", &M::resetSaveBtn}, {"options-back-btn", &M::optionsBackBtn},
      // developer panel
      {"god-panel", &M::godPanel}, {"god-obj-cards", &M::godObjCards}, {"god-close-btn", &M::godCloseBtn},
  };
  return table;
}

std::span<const UIManager::SelectorBinding> UIManager::selectorBindings() {
  static const SelectorBinding table[] = {
      {&M::powerABtn, ".power-icon", &M::powerABtnIcon},
      {&M::powerEBtn, ".power-icon", &M::powerEBtnIcon},
      {&M::menuScreen, "h1", &M::menuTitle},
      {&M::menuScreen, ".subtitle", &M::menuSubtitle},
      {&M::powerSelectScreen, "h2", &M::powerSelectTitle},
      {&M::powerSelectScreen, ".subtitle", &M::powerSelectSubtitle},
      {&M::levelupScreen, "h2", &M::levelupTitle},
      {&M::levelupScreen, ".subtitle", &M::levelupSubtitle},
      {&M::floorclearScreen, ".subtitle", &M::floorclearSubtitle},
      {&M::pauseScreen, "h2", &M::pauseTitle},
      {&M::pauseScreen, ".subtitle", &M::pauseSubtitle},
      {&M::gameoverScreen, "h2", &M::gameoverTitle},
      {&M::helpBtn, "span", &M::helpBtnLabel_},
      {&M::optionsBtn, "span", &M::optionsBtnLabel_},
      {&M::lbToggle, "span", &M::lbToggleLabel_},
      {&M::helpBackBtn, ".utility-close-label", &M::helpBackLabel_},
      {&M::optionsBackBtn, ".utility-close-label", &M::optionsBackLabel_},
  };
  return table;
}

UIManager::UIManager()
    : dom_(platform::current().dom), window_(platform::current().window), clock_(platform::current().clock) {
  // 1-4: every element, the Adrenaline pictures of the touch button and the choice screen.
  bindElements();
  if (powerABtnIcon) dom_.setInnerHtml(powerABtnIcon, iconHtml("power.adrenaline", "⭐", "game-picto--power"));
  if (powerBaseIcon) dom_.setInnerHtml(powerBaseIcon, iconHtml("power.adrenaline", "⭐"));

  // 5-6: the fixed controls; the focus list starts empty.
  gamepadItems.clear();
  gamepadIndex = -1;
  wireControls();

  // 7: the health bar follows the player's hits and heals for the page's life.
  core::events.on<core::ev::PlayerDamaged>([this](const core::ev::PlayerDamaged& e) { setHP(e.hp, e.maxHp); });
  core::events.on<core::ev::PlayerHealed>([this](const core::ev::PlayerHealed& e) { setHP(e.hp, e.maxHp); });

  // 8: the options console shows whether the page is in full screen.
  window_.addEventListener("fullscreenchange", [this](DomEvent&) { renderOptions(); });

  // 9-10
  optionsReturn = "menu";
  helpReturn = "menu";
  resetConfirmUntil = 0;
  menuSelectedClassId.reset();
  applyLanguage();
  renderOptions();
  renderPlayerProfileName();
}

void UIManager::bindElements() {
  for (const IdBinding& b : idBindings()) this->*b.member = dom_.getElementById(b.id);
  for (const SelectorBinding& b : selectorBindings()) {
    Element parent = this->*b.parent;
    if (!parent) continue;
    auto found = dom_.querySelectorAll(parent, b.selector);
    this->*b.member = found.empty() ? 0 : found.front();
  }
}

void UIManager::listen(Element el, std::string_view type, platform::DomListener listener) {
  if (el) dom_.addEventListener(el, type, std::move(listener));
}

void UIManager::wireControls() {
  listen(godCloseBtn, "click", [this](DomEvent&) { hideGodPanel(); });
  listen(buffsEl, "click", [this](DomEvent& e) { handleBuffsClick(e.target); });

  listen(restartBtn, "click", [](DomEvent&) { core::events.emit<core::ev::RunRestart>(); });
  listen(pauseBtn, "click", [](DomEvent&) { core::events.emit<core::ev::PauseToggle>(); });
  listen(resumeBtn, "click", [](DomEvent&) { core::events.emit<core::ev::PauseToggle>(); });
  listen(abandonBtn, "click", [](DomEvent&) { core::events.emit<core::ev::RunAbandon>(); });
  listen(helpBtn, "click", [this](DomEvent&) { showHelp("menu"); });
  listen(pauseHelpBtn, "click", [this](DomEvent&) { showHelp("pause"); });
  listen(helpBackBtn, "click", [this](DomEvent&) { hideHelp(); });
  listen(optionsBtn, "click", [this](DomEvent&) { showOptions("menu"); });
  listen(pauseOptionsBtn, "click", [this](DomEvent&) { showOptions("pause"); });
  listen(optionsBackBtn, "click", [this](DomEvent&) { hideOptions(); });
  listen(musicVolume, "input", [this](DomEvent&) {
    core::SettingsPatch patch;
    patch.musicVolume = core::js::toNumber(dom_.value(musicVolume)) / 100;
    updateSettings(patch);
  });
  listen(sfxVolume, "input", [this](DomEvent&) {
    core::SettingsPatch patch;
    patch.sfxVolume = core::js::toNumber(dom_.value(sfxVolume)) / 100;
    updateSettings(patch);
  });
  listen(fullscreenBtn, "click", [this](DomEvent&) { toggleFullscreen(); });
  listen(langFrBtn, "click", [this](DomEvent&) {
    core::SettingsPatch patch;
    patch.language = "fr";
    updateSettings(patch);
  });
  listen(langEnBtn, "click", [this](DomEvent&) {
    core::SettingsPatch patch;
    patch.language = "en";
    updateSettings(patch);
  });
  listen(resetSaveBtn, "click", [this](DomEvent&) { confirmResetSave(); });
  listen(archivesBtn, "click", [this](DomEvent&) { toggleArchives(); });
  listen(lbToggle, "click", [this](DomEvent&) { toggleLeaderboard(); });
  listen(startRunBtn, "click", [this](DomEvent&) { startSelectedClass(); });
  listen(nameInput, "input", [this](DomEvent&) { renderPlayerProfileName(); });
  listen(dailyInfoBtn, "click", [this](DomEvent& e) {
    e.stopPropagation = true;  // the page's own click handler would close it again at once
    toggleDailyPopover();
  });
  listen(dom_.documentElement(), "click", [this](DomEvent& e) { closeDailyPopoverOutside(e.target); });
}

void UIManager::setText(Element el, std::string_view text) {
  if (el) dom_.setTextContent(el, text);
}

void UIManager::setAttr(Element el, std::string_view name, std::string_view value) {
  if (el) dom_.setAttribute(el, name, value);
}

std::string UIManager::t(std::string_view key, i18n::TextVars vars) const {
  std::string full = "ui.";
  full += key;
  return i18n::t(full, vars);
}

void UIManager::updateSettings(const core::SettingsPatch& patch) {
  core::Settings::update(patch);
  applyLanguage();
}

void UIManager::applyLanguage() {
  const bool english = i18n::currentLanguage() == "en";

  // 1. title menu
  setText(menuTitle, t("title") + " — " + t("titleTagline"));
  setAttr(menuWordmark, "src", english ? kWordmarkEn : kWordmarkFr);
  setText(menuSubtitle, t("subtitle"));
  setAttr(nameInput, "placeholder", t("playerName"));
  setText(nameInputLabel, t("playerNameLabel"));
  setText(classSelectTitle, t("selectedClass"));
  setAttr(dailyInfoBtn, "aria-label", t("dailyInfoLabel"));

  // 2. live rank panel
  setText(lrRankLabel, t("liveRank"));
  setText(lrRecordLabel, t("record"));
  setText(lrFloorLabel, t("floor"));
  setText(lrTimeLabel, t("chrono"));

  // 3. menu footer
  setText(helpBtnLabel_, t("help"));
  setText(optionsBtnLabel_, t("options"));
  setText(lbToggleLabel_, t("leaderboard"));

  // 4. help console
  setText(helpTitle, t("helpTitle"));
  setText(helpSignal, "// " + t("helpSignal"));
  setText(helpSubtitle, t("helpSubtitle"));
  setAttr(helpBackBtn, "aria-label", t("closeHelp"));
  setAttr(helpBackBtn, "title", t("closeHelp"));
  setText(helpBackLabel_, t("back"));

  // 5. choice screen: the second-power texts, whatever mode it is in
  setText(powerSelectTitle, t("powerTitle"));
  setText(powerSelectSubtitle, t("powerSubtitle"));
  setText(powerBaseLabel, t("powerBaseLabel"));
  setText(powerBaseName, t("powerBaseName"));
  setText(powerBaseStatus, t("powerBaseStatus"));
  setText(powerBaseDesc, t("powerBaseDesc"));
  setText(powerSecondaryLabel, t("powerSecondaryLabel"));
  setText(powerSecondaryPrompt, t("powerSecondaryPrompt"));
  setText(powerSecondaryRecharge, t("powerSecondaryRecharge"));
  setText(powerSelectControls, t("powerSelectControls"));

  // 6. level-up, floor transition
  setText(levelupTitle, t("levelTitle"));
  setText(levelupSubtitle, t("levelSubtitle"));
  setText(floorclearSubtitle, t("floorSubtitle"));

  // 7. pause, game over
  setText(pauseTitle, t("pauseTitle"));
  setText(pauseSubtitle, t("pauseSubtitle"));
  setText(resumeBtn, t("resume"));
  setText(pauseHelpBtn, t("help"));
  setText(pauseOptionsBtn, t("options"));
  setText(abandonBtn, t("abandon"));
  setText(gameoverTitle, t("gameover"));
  setText(restartBtn, t("replay"));

  // 8. options console
  setText(optionsTitle, t("options"));
  setText(optionsSignal, "// " + t("optionsSignal"));
  setAttr(optionsBackBtn, "aria-label", t("closeOptions"));
  setAttr(optionsBackBtn, "title", t("closeOptions"));
  setText(optionsBackLabel_, t("back"));
  setText(musicVolumeLabel, t("musicVolume"));

  // 9. jukebox panel
  if (jukeboxTitle)
    dom_.setInnerHtml(jukeboxTitle, SafeHtml::fill("{} <span>// {}</span>", {t("jukeboxTitle"), t("jukeboxArchive")}));
  setText(jukeboxAvailability, t("jukeboxAvailable", {{"count", static_cast<double>(jukeboxAvailableCount())}}));
  setText(jukeboxNowLabel, t("jukeboxNow"));
  setText(jukeboxListLabel, t("jukeboxList"));
  if (jukeboxCollapseBtn) {
    bool collapsed = jukebox && dom_.hasClass(jukebox, "collapsed");
    setAttr(jukeboxCollapseBtn, "aria-label", t(collapsed ? "jukeboxExpand" : "jukeboxCollapse"));
  }

  // 10. options console again
  setText(sfxVolumeLabel, t("sfxVolume"));
  setText(fullscreenLabel, t("fullscreen"));
  setText(languageLabel, t("language"));
  setText(resetSaveLabel, t("resetSave"));
  setText(resetSaveBtn, t(clock_.now() < resetConfirmUntil ? "confirmReset" : "reset"));

  // 11. panels whose markup holds texts
  renderSelectedClass();
  renderDailySummary();
  refreshLeague();
  renderHelp();
  renderOptions();
}

SafeHtml UIManager::iconHtml(std::string_view id, std::string_view fallback, std::string_view className) const {
  return ui::iconHtml(id, fallback, className);
}

SafeHtml UIManager::upgradeIconHtml(std::string_view id, std::string_view fallback,
                                    std::string_view className) const {
  return ui::iconHtml(id, fallback, className);
}

}  // namespace ui
