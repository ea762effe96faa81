// The title menu: its elements, the class choice and the start of a run.
#include "ui/MenuScreen.hpp"

#include <algorithm>

#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "ui/TextCase.hpp"
#include "ui/UIManager.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

namespace {
using E = MenuElements;

constexpr std::string_view CLASS_IDS[] = {"bare", "blade", "gunner", "engineer", "tank"};

std::string unlockIdOf(std::string_view classId) { return "class:" + std::string(classId); }

// The name field takes 16 characters (UTF-16 units, as its maxlength counts them); a longer
// stored name is shown cut to them rather than carried into every run.
constexpr std::size_t NAME_FIELD_UNITS = 16;
std::string fitNameField(const std::string& name) {
  std::size_t units = 0, i = 0;
  while (i < name.size()) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const std::size_t bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::size_t width = bytes == 4 ? 2 : 1;
    if (units + width > NAME_FIELD_UNITS) break;
    units += width;
    i = std::min(name.size(), i + bytes);
  }
  return name.substr(0, i);
}
}  // namespace

std::span<const IdBinding<MenuElements>> MenuElements::idBindings() {
  static const IdBinding<MenuElements> TABLE[] = {
      {"menu-screen", &E::screen},
      {"menu-wordmark", &E::wordmark},
      {"class-cards", &E::classCards},
      {"player-name", &E::nameInput},
      {"player-name-label", &E::nameInputLabel},
      {"class-select-title", &E::classSelectTitle},
      {"selected-class-image", &E::selectedClassImage},
      {"selected-class-name", &E::selectedClassName},
      {"selected-class-desc", &E::selectedClassDesc},
      {"start-run-btn", &E::startRunBtn},
      {"start-run-label", &E::startRunLabel},
      {"help-btn", &E::helpBtn},
      {"options-btn", &E::optionsBtn},
      {"lb-toggle", &E::lbToggle},
      {"archives-btn", &E::archivesBtn},
      {"god-toggle-btn", &E::godToggleBtn},
  };
  return TABLE;
}

std::span<const SelectorBinding<MenuElements>> MenuElements::selectorBindings() {
  static const SelectorBinding<MenuElements> TABLE[] = {
      {&E::screen, "h1", &E::title},
      {&E::screen, ".subtitle", &E::subtitle},
      {&E::helpBtn, "span", &E::helpBtnLabel},
      {&E::optionsBtn, "span", &E::optionsBtnLabel},
      {&E::lbToggle, "span", &E::lbToggleLabel},
      {&E::screen, ".menu-daily", &E::dailyRow},
      {&E::screen, ".menu-backdrop", &E::backdrop},
  };
  return TABLE;
}

// ---- the class cards ------------------------------------------------------------------------

std::string UIManager::classDisplayName(const player::ClassDef& def) const {
  return i18n::t("class." + std::string(def.id) + ".name", {}, def.name);
}

std::string UIManager::classDisplayDesc(const player::ClassDef& def) const {
  return i18n::t("class." + std::string(def.id) + ".desc", {}, def.desc);
}

std::string UIManager::classPortraitPath(std::string_view classId) {
  const bool known = std::find(std::begin(CLASS_IDS), std::end(CLASS_IDS), classId) != std::end(CLASS_IDS);
  return "assets/classes/" + std::string(known ? classId : "bare") + ".png";
}

SafeHtml UIManager::classIconHtml(std::string_view classId, bool locked) const {
  const bool known = std::find(std::begin(CLASS_IDS), std::end(CLASS_IDS), classId) != std::end(CLASS_IDS);
  const std::string_view shown = known ? classId : "bare";
  SafeHtml img =
      SafeHtml::fill(R"(<img class="class-glyph class-glyph-{}" src="{}" alt="">)", {shown, classPortraitPath(shown)});
  if (!locked) return img;
  return SafeHtml::fill(R"(<span class="class-icon-locked">{}<span class="class-lock">{}</span></span>)",
                        {img, iconHtml("ui.lock", "🔒", "game-picto--lock")});
}

const player::ClassDef* UIManager::menuSelectedClass() const {
  if (!menuSelectedClassId) return nullptr;
  for (const auto& def : menuClasses)
    if (def.id == *menuSelectedClassId) return &def;
  return nullptr;
}

void UIManager::showMenu(std::span<const player::ClassDef> classes,
                         std::function<void(std::string_view, std::string_view)> onStart) {
  // 1. Copies first: a purchase calls this again with the very members it would read.
  menuClasses.assign(classes.begin(), classes.end());
  menuOnStart = std::move(onStart);

  // 2-3
  profile.renderDailySummary();
  if (menu.screen) dom_.removeClass(menu.screen, "hidden");
  for (Element el :
       {help.screen, options.screen, hud.root, hud.dashBtn, hud.powerABtn, hud.powerEBtn, hud.pauseBtn, hud.liveRank})
    if (el) dom_.addClass(el, "hidden");
  for (Element el : {help.screen, options.screen})
    if (el) dom_.removeClass(el, "menu-context"), dom_.removeClass(el, "pause-context");

  // 4
  if (menu.nameInput) {
    std::string stored = records::Leaderboard::getPlayerName();
    dom_.setValue(menu.nameInput, stored.empty() ? t("defaultPlayerName") : fitNameField(stored));
  }
  profile.renderPlayerProfileName();

  // 5
  if (drawers.lbPanel) dom_.addClass(drawers.lbPanel, "hidden");
  if (menu.screen)
    for (std::string_view cls : {"leaderboard-open", "archives-open", "help-open", "options-open"})
      dom_.removeClass(menu.screen, cls);
  if (drawers.archivesPanel) dom_.addClass(drawers.archivesPanel, "hidden");

  // 6
  if (profile.fragmentsLabel) {
    dom_.setInnerHtml(profile.fragmentsLabel,
                      SafeHtml::fill("{} {}", {iconHtml("ui.fragments", "🔩", "game-picto--inline"),
                                               std::to_string(records::MetaProgression::fragments())}));
  }

  // 7: a switch of the developer mode builds this menu again from the same rows and callback.
  devPanel.renderToggle([this, classes = menuClasses, onStart = menuOnStart] { showMenu(classes, onStart); });

  // 8
  auto isOpen = [](const player::ClassDef& def) { return records::MetaProgression::isUnlocked(unlockIdOf(def.id)); };
  const player::ClassDef* kept = menuSelectedClass();
  if (!kept || !isOpen(*kept)) {
    const player::ClassDef* firstOpen = nullptr;
    for (const auto& def : menuClasses)
      if (isOpen(def)) {
        firstOpen = &def;
        break;
      }
    if (!firstOpen && !menuClasses.empty()) firstOpen = &menuClasses.front();
    if (firstOpen) menuSelectedClassId = std::string(firstOpen->id);
    else menuSelectedClassId.reset();
  }

  // 9
  clearBuilt(classCardsBuilt_);
  if (menu.classCards) {
    dom_.setInnerHtml(menu.classCards, SafeHtml());
    for (const auto& def : menuClasses) {
      const bool locked = !isOpen(def);
      const bool selected = menuSelectedClassId && def.id == *menuSelectedClassId;
      std::string cls = "class-card";
      if (locked) cls += " locked";
      if (selected) cls += " selected";
      Element card = buildChild(classCardsBuilt_, menu.classCards, "button", cls);
      dom_.setAttribute(card, "type", "button");
      dom_.setAttribute(card, "data-class-id", def.id);
      dom_.setAttribute(card, "aria-pressed", selected ? "true" : "false");
      std::string label = classDisplayName(def);
      if (locked) label += " — " + t("unlockCost", {{"cost", records::MetaProgression::costOf(unlockIdOf(def.id))}});
      dom_.setAttribute(card, "aria-label", label);
      dom_.setInnerHtml(card, SafeHtml::fill(R"(<span class="icon">{}</span>)", {classIconHtml(def.id, locked)}));
      std::string classId(def.id);
      listenBuilt(classCardsBuilt_, card, "click", [this, classId](DomEvent& e) {
        e.preventDefault = true;
        pickClassCard(classId);
      });
    }
  }

  // 10-11
  renderSelectedClass();
  showMenuFocus();
}

void UIManager::pickClassCard(const std::string& classId) {
  const player::ClassDef* def = nullptr;
  for (const auto& row : menuClasses)
    if (row.id == classId) def = &row;
  if (!def) return;
  const std::string unlockId = unlockIdOf(classId);
  if (!records::MetaProgression::isUnlocked(unlockId)) {
    const std::string name = classDisplayName(*def);
    const int cost = records::MetaProgression::costOf(unlockId);
    const std::int64_t balance = records::MetaProgression::fragments();
    if (records::MetaProgression::tryUnlock(unlockId)) {
      showToast(t("unlocked", {{"name", name}}), 2200, "ui.lock");
      menuSelectedClassId = classId;
      // A name typed but not yet used survives the menu's refill from the store.
      const std::string typed = menu.nameInput ? dom_.value(menu.nameInput) : std::string();
      std::vector<player::ClassDef> classes = menuClasses;
      auto onStart = menuOnStart;
      showMenu(classes, onStart);
      if (menu.nameInput) {
        dom_.setValue(menu.nameInput, typed);
        profile.renderPlayerProfileName();
      }
    } else {
      showToast(t("unlockMissing", {{"missing", cost - balance}}), 2200, "ui.fragments");
    }
    return;
  }
  menuSelectedClassId = classId;
  updateClassSelectionState();
  renderSelectedClass();
}

void UIManager::updateClassSelectionState() {
  for (Element card : classCardsBuilt_.elements) {
    const bool selected =
        menuSelectedClassId && dom_.getAttribute(card, "data-class-id").value_or("") == *menuSelectedClassId;
    dom_.toggleClass(card, "selected", selected);
    dom_.setAttribute(card, "aria-pressed", selected ? "true" : "false");
  }
}

// The title menu's focus list: the developer button when shown, the class cards but the
// selected one (the strip does not display it), the start button (where the focus starts),
// the menu's buttons, then the jukebox's transport and tracks.
void UIManager::showMenuFocus() {
  std::vector<Element> items;
  if (menu.godToggleBtn && !dom_.hasClass(menu.godToggleBtn, "hidden")) items.push_back(menu.godToggleBtn);
  std::vector<Element> cards =
      menu.classCards ? dom_.querySelectorAll(menu.classCards, ".class-card") : std::vector<Element>{};
  for (Element card : cards) {
    if (menuSelectedClassId && dom_.getAttribute(card, "data-class-id").value_or("") == *menuSelectedClassId) continue;
    items.push_back(card);
  }
  const int startIndex = static_cast<int>(items.size());
  for (Element el : {menu.startRunBtn, profile.dailyAscensionBtn, profile.dailyInfoBtn, menu.helpBtn, menu.optionsBtn,
                     menu.lbToggle, menu.archivesBtn, jukebox.prevBtn, jukebox.playBtn, jukebox.nextBtn})
    if (el) items.push_back(el);
  if (jukebox.trackList) {
    auto tracks = dom_.querySelectorAll(jukebox.trackList, "button");
    items.insert(items.end(), tracks.begin(), tracks.end());
  }
  setGamepadItems(items, menu.startRunBtn ? startIndex : 0);
}

void UIManager::hideMenu() {
  for (Element el : {menu.screen, help.screen, options.screen})
    if (el) dom_.addClass(el, "hidden");
  for (Element el : {hud.root, hud.dashBtn, hud.powerABtn, hud.powerEBtn, hud.pauseBtn, hud.liveRank})
    if (el) dom_.removeClass(el, "hidden");
  clearGamepadFocus();
}

void UIManager::startSelectedClass() {
  const player::ClassDef* def = menuSelectedClass();
  if (!def || !menuOnStart || !records::MetaProgression::isUnlocked(unlockIdOf(def->id))) return;
  std::string name = trimText(menu.nameInput ? dom_.value(menu.nameInput) : std::string());
  if (name.empty()) name = t("defaultPlayerName");
  records::Leaderboard::setPlayerName(name);
  // The callback may show the menu again and replace menuOnStart: call a copy.
  auto onStart = menuOnStart;
  const std::string classId(def->id);
  onStart(classId, name);
}

void UIManager::renderSelectedClass() {
  const player::ClassDef* def = menuSelectedClass();
  if (!def) return;
  const std::string name = classDisplayName(*def);
  setAttr(menu.selectedClassImage, "src", classPortraitPath(def->id));
  setAttr(menu.selectedClassImage, "alt", name);
  setText(menu.selectedClassName, name);
  setText(menu.selectedClassDesc, classDisplayDesc(*def));
  setText(menu.startRunLabel, t("playClass"));
}

}  // namespace ui
