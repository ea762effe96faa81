#include "ui/UIManager.hpp"

#include <type_traits>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "ui/HudInset.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

UIManager::UIManager(platform::Platform& platform, records::RecordStores stores)
    : shell_(platform, stores), nav_(shell_.dom, shell_.focus), dom_(shell_.dom) {
  // Every element, the Adrenaline pictures of the touch button and the choice screen.
  bindElements();
  wireNavigator();
  wireScreens();
  if (hud.powerABtnIcon)
    dom_.setInnerHtml(hud.powerABtnIcon, shell_.iconHtml("power.adrenaline", "⭐", "game-picto--power"));
  if (choice.powerBaseIcon) dom_.setInnerHtml(choice.powerBaseIcon, shell_.iconHtml("power.adrenaline", "⭐"));
  // The dash button's cost, from the player's own constant.
  hud.setDashMode(DashMode::Dash);

  // The fixed controls; the focus list starts empty.
  shell_.focus.onListSet = [this] {
    if (onFocusListSet) onFocusListSet();
  };
  // The pad's ring marks its focus as focus-visible marks the keyboard's: a pointer used on
  // the page takes it off (the pad keeps its place) until the pad moves or confirms again.
  for (const char* type : {"pointerdown", "pointermove"}) {
    dom_.addEventListener(dom_.documentElement(), type, [this](DomEvent&) { shell_.focus.pointerUsed(); },
                          {true, false});
  }
  wireControls();

  // The health bar follows the player's hits and heals for the page's life.
  core::events.on<core::ev::PlayerDamaged>([this](const core::ev::PlayerDamaged& e) { hud.setHP(e.hp, e.maxHp); });
  core::events.on<core::ev::PlayerHealed>([this](const core::ev::PlayerHealed& e) { hud.setHP(e.hp, e.maxHp); });

  // The options console shows whether the page is in full screen.
  shell_.window.addEventListener("fullscreenchange", [this](DomEvent&) { options.render(); });

  applyLanguage();
  options.render();
  profile.renderPlayerProfileName(menu.typedName());
}

void UIManager::wireNavigator() {
  nav_.setRoot(Root::Menu, menu.screen);
  nav_.setRoot(Root::Hud, hud.root);
  nav_.setRoot(Root::Help, help.screen);
  nav_.setRoot(Root::Options, options.screen);
  nav_.setRoot(Root::Leaderboard, drawers.lbPanel);
  nav_.setRoot(Root::Archives, drawers.archivesPanel);
  nav_.setRoot(Root::Pause, pause.screen);
  nav_.setRoot(Root::LevelUp, levelUp.screen);
  nav_.setRoot(Root::Choice, choice.screen);
  nav_.setRoot(Root::FloorClear, floorClear.screen);
  nav_.setRoot(Root::GameOver, gameOver.screen);
  nav_.setRoot(Root::GodPanel, godPanel.panel);
  nav_.setHudControls({hud.dashBtn, hud.powerABtn, hud.powerEBtn, hud.pauseBtn, hud.liveRank});

  nav_.setFocus(Layer::Menu, [this] { showMenuFocus(); });
  nav_.setFocus(Layer::Pause, [this] { pause.focusButtons(); });
  nav_.setFocus(Layer::LevelUp, [this] { levelUp.focusCards(); });
  nav_.setFocus(Layer::Choice, [this] { choice.focusCards(); });
  nav_.setFocus(Layer::GameOver, [this] { gameOver.focusButton(); });
  nav_.setFocus(Layer::GodPanel, [this] { godPanel.focusButtons(); });
  nav_.setFocus(Console::Help, [this] { help.focusBack(); });
  nav_.setFocus(Console::Options, [this] { options.focusControls(); });
  nav_.setFocus(Console::Archives, [this] { drawers.focusArchives(); });
}

void UIManager::wireScreens() {
  shell_.announce = [this](std::string_view text, double durationMs, std::optional<std::string_view> iconId) {
    toasts.show(text, durationMs, iconId);
  };
  menu.onShow = [this] {
    profile.renderDailySummary();
    profile.renderPlayerProfileName(menu.typedName());
    profile.renderFragments();
    // A switch of the developer mode builds the menu again from the same rows and callback.
    godPanel.renderToggle([this] { menu.showAgain(); });
  };
  drawers.scrollMenuToTop = [this] { menu.scrollToTop(); };
  gameOver.renderBoard = [this](Element container, std::optional<double> highlightDate) {
    drawers.renderLeaderboard(container, highlightDate, BoardTab::Floor);
  };
}

void UIManager::showMenuFocus() {
  std::vector<Element> items;
  if (godPanel.godToggleBtn && !dom_.hasClass(godPanel.godToggleBtn, "hidden")) items.push_back(godPanel.godToggleBtn);
  for (Element card : menu.unselectedCards()) items.push_back(card);
  const int startIndex = static_cast<int>(items.size());
  for (Element el : {menu.startRunBtn, profile.dailyAscensionBtn, profile.dailyInfoBtn, menu.helpBtn, menu.optionsBtn,
                     menu.lbToggle, menu.archivesBtn, jukebox.prevBtn, jukebox.playBtn, jukebox.nextBtn})
    if (el) items.push_back(el);
  if (jukebox.trackList) {
    auto tracks = dom_.querySelectorAll(jukebox.trackList, "button");
    items.insert(items.end(), tracks.begin(), tracks.end());
  }
  shell_.focus.set(items, menu.startRunBtn ? startIndex : 0);
}

void UIManager::bindElements() {
  // Every id first: a selector looks inside an element of its own group.
  forEachGroup([this](auto& group) {
    using Group = std::remove_cvref_t<decltype(group)>;
    for (const IdBinding<Group>& b : Group::idBindings()) group.*b.member = dom_.getElementById(b.id);
  });
  forEachGroup([this](auto& group) {
    using Group = std::remove_cvref_t<decltype(group)>;
    if constexpr (HasSelectorBindings<Group>) {
      for (const SelectorBinding<Group>& b : Group::selectorBindings()) {
        Element parent = group.*b.parent;
        if (!parent) continue;
        auto found = dom_.querySelectorAll(parent, b.selector);
        group.*b.member = found.empty() ? 0 : found.front();
      }
    }
  });
}

void UIManager::wireControls() {
  listen(godPanel.closeBtn, "click", [this](DomEvent&) { godPanel.hide(); });
  listen(hud.buffs, "click", [this](DomEvent& e) { hud.handleBuffsClick(e.target); });

  listen(gameOver.restartBtn, "click", [](DomEvent&) { core::events.emit<core::ev::RunRestart>(); });
  listen(hud.pauseBtn, "click", [](DomEvent&) { core::events.emit<core::ev::PauseToggle>(); });
  listen(pause.resumeBtn, "click", [](DomEvent&) { core::events.emit<core::ev::PauseToggle>(); });
  listen(pause.abandonBtn, "click", [](DomEvent&) { core::events.emit<core::ev::RunAbandon>(); });
  listen(menu.helpBtn, "click", [this](DomEvent&) { help.show(); });
  listen(pause.helpBtn, "click", [this](DomEvent&) { help.show(); });
  listen(help.backBtn, "click", [this](DomEvent&) { help.hide(); });
  listen(menu.optionsBtn, "click", [this](DomEvent&) { options.show(); });
  listen(pause.optionsBtn, "click", [this](DomEvent&) { options.show(); });
  listen(options.backBtn, "click", [this](DomEvent&) { options.hide(); });
  listen(options.musicVolume, "input", [this](DomEvent&) {
    records::SettingsPatch patch;
    patch.musicVolume = core::js::toNumber(dom_.value(options.musicVolume)) / 100;
    updateSettings(patch);
  });
  listen(options.sfxVolume, "input", [this](DomEvent&) {
    records::SettingsPatch patch;
    patch.sfxVolume = core::js::toNumber(dom_.value(options.sfxVolume)) / 100;
    updateSettings(patch);
  });
  listen(options.fullscreenBtn, "click", [this](DomEvent&) { options.toggleFullscreen(); });
  listen(options.langFrBtn, "click", [this](DomEvent&) {
    records::SettingsPatch patch;
    patch.language = i18n::Language::Fr;
    updateSettings(patch);
  });
  listen(options.langEnBtn, "click", [this](DomEvent&) {
    records::SettingsPatch patch;
    patch.language = i18n::Language::En;
    updateSettings(patch);
  });
  listen(options.resetSaveBtn, "click", [this](DomEvent&) { options.confirmResetSave(); });
  listen(menu.archivesBtn, "click", [this](DomEvent&) { drawers.toggleArchives(); });
  listen(menu.lbToggle, "click", [this](DomEvent&) { drawers.toggleLeaderboard(); });
  listen(menu.startRunBtn, "click", [this](DomEvent&) { menu.startSelectedClass(); });
  listen(menu.nameInput, "input", [this](DomEvent&) { profile.renderPlayerProfileName(menu.typedName()); });
  listen(profile.dailyInfoBtn, "click", [this](DomEvent& e) {
    e.stopPropagation = true;  // the page's own click handler would close it again at once
    profile.toggleDailyPopover(menu.dailyRow);
  });
  listen(dom_.documentElement(), "click",
         [this](DomEvent& e) { profile.closeDailyPopoverOutside(e.target, menu.dailyRow); });
  // A click inside the daily row reaches the row before the page's handler above.
  listen(menu.dailyRow, "click", [this](DomEvent&) { profile.noteClickInsideDailyRow(); });
  shell_.window.addEventListener("fullscreenerror", [this](DomEvent&) { options.reportFullscreenRefused(); });
}

void UIManager::updateSettings(const records::SettingsPatch& patch) {
  shell_.settings.update(patch);
  applyLanguage();
}

void UIManager::applyLanguage() {
  // Each screen sets its own texts; the menu's name field follows first, for the profile line.
  menu.applyLanguage();
  profile.applyLanguage(menu.typedName());
  hud.applyLanguage();
  help.applyLanguage();
  choice.applyLanguage();
  levelUp.applyLanguage();
  floorClear.applyLanguage();
  pause.applyLanguage();
  gameOver.applyLanguage();
  options.applyLanguage();
  jukebox.applyLanguage();
}

void UIManager::setAccent(std::string_view color) { dom_.setStyle(dom_.documentElement(), "--accent", color); }

double hudTopInset(UIManager& ui, double viewHeight) { return ui.hud.topInset(viewHeight); }

}  // namespace ui
