// The title menu: its elements, the class choice and the start of a run.
#include "ui/MenuScreen.hpp"

#include <algorithm>

#include "core/Utf8.hpp"
#include "i18n/Dict.hpp"
#include "i18n/I18n.hpp"
#include "records/Leaderboard.hpp"
#include "records/MetaProgression.hpp"
#include "ui/TextCase.hpp"

namespace ui {

using platform::DomEvent;
using platform::SafeHtml;

namespace {

constexpr std::string_view WORDMARK_FR = "assets/menu/kestralume-wordmark-fr-v1.png";
constexpr std::string_view WORDMARK_EN = "assets/menu/kestralume-wordmark-en-v1.png";
// The ids that have a portrait and a glyph of their own; any other id is drawn as "bare".
constexpr std::string_view CLASS_IDS[] = {"bare", "blade", "gunner", "engineer", "tank"};

// The key under which the unlock store knows a class: "tank" becomes "class:tank".
std::string unlockIdOf(std::string_view classId) { return "class:" + std::string(classId); }

// The name field takes 16 characters (UTF-16 units, as its maxlength counts them); a longer
// stored name is shown cut to them rather than carried into every run.
constexpr std::size_t NAME_FIELD_UNITS = 16;
std::string fitNameField(const std::string& name) {
  std::size_t units = 0, i = 0;
  while (i < name.size()) {
    const core::Utf8Char c = core::decodeUtf8At(name, i);
    // A character above 0xFFFF takes two UTF-16 units (a surrogate pair), the rest take one.
    const std::size_t width = c.value > 0xFFFF ? 2 : 1;
    // Stops before a character that would not fit whole: after 15 letters an emoji would make 17
    // units, so the name ends at the 15 letters.
    if (units + width > NAME_FIELD_UNITS) break;
    units += width;
    i += c.length;
  }
  // i counts bytes and stands between two characters, so the cut leaves valid text whole.
  return name.substr(0, i);
}

// The default name in either language is no name of the player's own: it follows the language.
bool isDefaultName(std::string_view name) {
  // Spaces around the name don't count. A blank name is not a default one, so it gives false.
  const std::string trimmed = trimText(name);
  if (trimmed.empty()) return false;
  const i18n::Dict& d = i18n::dict();
  // Both languages are searched, not just the current one: a default stored in French is still
  // recognised after the switch to English.
  for (const i18n::TextTable* table : {&d.fr, &d.en})
    if (auto it = table->find("ui.defaultPlayerName"); it != table->end() && it->second == trimmed) return true;
  return false;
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
  };
  return TABLE;
}

// These elements are reached by selector from one that the id table supplies; the footer labels
// are the spans inside their buttons.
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

std::string MenuScreen::classDisplayName(const player::ClassDef& def) const {
  return i18n::t("class." + std::string(def.id) + ".name", {}, def.name);
}

std::string MenuScreen::classDisplayDesc(const player::ClassDef& def) const {
  return i18n::t("class." + std::string(def.id) + ".desc", {}, def.desc);
}

// An unknown id gets the portrait of "bare", so the path always names one of the listed classes.
std::string MenuScreen::classPortraitPath(std::string_view classId) {
  const bool known = std::find(std::begin(CLASS_IDS), std::end(CLASS_IDS), classId) != std::end(CLASS_IDS);
  return "assets/classes/" + std::string(known ? classId : "bare") + ".png";
}

// The fallback id serves both the CSS class and the picture, so the two agree. A locked class
// keeps its picture and gets the lock added to it.
SafeHtml MenuScreen::classIconHtml(std::string_view classId, bool locked) const {
  const bool known = std::find(std::begin(CLASS_IDS), std::end(CLASS_IDS), classId) != std::end(CLASS_IDS);
  const std::string_view shown = known ? classId : "bare";
  SafeHtml img =
      SafeHtml::fill(R"(<img class="class-glyph class-glyph-{}" src="{}" alt="">)", {shown, classPortraitPath(shown)});
  if (!locked) return img;
  return SafeHtml::fill(R"(<span class="class-icon-locked">{}<span class="class-lock">{}</span></span>)",
                        {img, iconHtml("ui.lock", "🔒", "game-picto--lock")});
}

// The result points into classes_, so it is good only until display fills that list again. It is
// null with no selection, or when the selected id is not among the rows.
const player::ClassDef* MenuScreen::selectedClass() const {
  if (!selectedClassId) return nullptr;
  for (const auto& def : classes_)
    if (def.id == *selectedClassId) return &def;
  return nullptr;
}

void MenuScreen::show(std::span<const player::ClassDef> classes, OnStart onStart) {
  display(classes, std::move(onStart), std::nullopt);
}

void MenuScreen::showAgain() {
  // Copies: display replaces the very members it would read.
  std::vector<player::ClassDef> classes = classes_;
  OnStart onStart = onStart_;
  display(classes, std::move(onStart), std::nullopt);
  nav().reshow();
}

// Fills the menu in a fixed order: the rows, the name, the neighbours through onShow, then the
// selection, the cards and the details. The selection is settled before the cards, because each
// card is marked from it.
void MenuScreen::display(std::span<const player::ClassDef> classes, OnStart onStart, std::optional<std::string> typed) {
  classes_.assign(classes.begin(), classes.end());
  onStart_ = std::move(onStart);

  // A given name wins even when it is empty, so a field the player has cleared stays cleared.
  if (nameInput && typed) {
    dom().setValue(nameInput, *typed);
  } else if (nameInput) {
    const std::string stored = shell().board.getPlayerName();
    // A stored default name is shown in the current language. Only the field changes here; the
    // store is written when a run starts.
    dom().setValue(nameInput, stored.empty() || isDefaultName(stored) ? t("defaultPlayerName") : fitNameField(stored));
  }
  if (onShow) onShow();

  auto isOpen = [this](const player::ClassDef& def) { return shell().meta.isUnlocked(unlockIdOf(def.id)); };
  const player::ClassDef* kept = selectedClass();
  // The earlier choice is kept if its class is still listed and open; otherwise the first open
  // class takes its place.
  if (!kept || !isOpen(*kept)) {
    const player::ClassDef* firstOpen = nullptr;
    for (const auto& def : classes_)
      if (isOpen(def)) {
        firstOpen = &def;
        break;
      }
    // With no class open, the first row is selected though locked, so there is something to show;
    // startSelectedClass refuses to start it. An empty list leaves no selection.
    if (!firstOpen && !classes_.empty()) firstOpen = &classes_.front();
    if (firstOpen) selectedClassId = std::string(firstOpen->id);
    else selectedClassId.reset();
  }

  // The old cards' handles are dropped before the strip is emptied and built again.
  clearBuilt(cards_);
  if (classCards) {
    dom().setInnerHtml(classCards, SafeHtml());
    for (const auto& def : classes_) {
      const bool locked = !isOpen(def);
      const bool selected = selectedClassId && def.id == *selectedClassId;
      std::string cls = "class-card";
      if (locked) cls += " locked";
      if (selected) cls += " selected";
      Element card = buildChild(cards_, classCards, "button", cls);
      dom().setAttribute(card, "type", "button");
      dom().setAttribute(card, "data-class-id", def.id);
      dom().setAttribute(card, "aria-pressed", selected ? "true" : "false");
      std::string label = classDisplayName(def);
      if (locked) label += " — " + t("unlockCost", {{"cost", records::MetaProgression::costOf(unlockIdOf(def.id))}});
      dom().setAttribute(card, "aria-label", label);
      dom().setInnerHtml(card, SafeHtml::fill(R"(<span class="icon">{}</span>)", {classIconHtml(def.id, locked)}));
      // The handler keeps its own copy of the id, as the row may be replaced before the click.
      std::string classId(def.id);
      listenBuilt(cards_, card, "click", [this, classId](DomEvent& e) {
        e.preventDefault = true;
        pickClassCard(classId);
      });
    }
  }

  renderSelectedClass();
}

// A click has three outcomes: an open class is selected, a locked one is bought and selected, or
// the player is told how much is missing. An id that is not in the rows does nothing.
void MenuScreen::pickClassCard(const std::string& classId) {
  const player::ClassDef* def = nullptr;
  for (const auto& row : classes_)
    if (row.id == classId) def = &row;
  if (!def) return;
  const std::string unlockId = unlockIdOf(classId);
  if (!shell().meta.isUnlocked(unlockId)) {
    const std::string name = classDisplayName(*def);
    const int cost = records::MetaProgression::costOf(unlockId);
    // Read before the attempt to buy, for the message if it fails: a cost of 50 with 30 in hand
    // reports 20 missing.
    const std::int64_t balance = shell().meta.fragments();
    if (shell().meta.tryUnlock(unlockId)) {
      announce(t("unlocked", {{"name", name}}), 2200, "ui.lock");
      // Set before display, which keeps a selection whose class is open.
      selectedClassId = classId;
      // A name typed but not yet used survives the menu's refill from the store.
      std::vector<player::ClassDef> classes = classes_;
      auto onStart = onStart_;
      // This refills classes_, which def points into, so nothing reads def after this call.
      display(classes, onStart, typedName());
      nav().reshow();
    } else {
      announce(t("unlockMissing", {{"missing", cost - balance}}), 2200, "ui.fragments");
    }
    return;
  }
  // An open class needs no rebuild: the cards stay in place and only their marks and the details
  // change.
  selectedClassId = classId;
  updateClassSelectionState();
  renderSelectedClass();
}

// Matches each card by the id display wrote on it, so exactly the selected class carries the mark.
// With no selection, every card is unmarked.
void MenuScreen::updateClassSelectionState() {
  for (Element card : cards_.elements) {
    const bool selected = selectedClassId && dom().getAttribute(card, "data-class-id").value_or("") == *selectedClassId;
    dom().toggleClass(card, "selected", selected);
    dom().setAttribute(card, "aria-pressed", selected ? "true" : "false");
  }
}

// Reads the strip itself, so the cards come in page order. With no selection none is left out.
std::vector<platform::Element> MenuScreen::unselectedCards() const {
  std::vector<Element> cards = classCards ? dom().querySelectorAll(classCards, ".class-card") : std::vector<Element>{};
  std::erase_if(cards, [this](Element card) {
    return selectedClassId && dom().getAttribute(card, "data-class-id").value_or("") == *selectedClassId;
  });
  return cards;
}

std::string MenuScreen::typedName() const { return nameInput ? dom().value(nameInput) : std::string(); }

// Only a default name is replaced; a name of the player's own stays as typed.
void MenuScreen::nameFollowsLanguage() {
  if (nameInput && isDefaultName(typedName())) dom().setValue(nameInput, t("defaultPlayerName"));
}

void MenuScreen::scrollToTop() {
  if (backdrop) dom().scrollIntoView(backdrop);
}

void MenuScreen::startSelectedClass() {
  const player::ClassDef* def = selectedClass();
  // The unlock is checked again here because display can leave a locked class selected. Without a
  // selection, or before show has given a callback, nothing happens.
  if (!def || !onStart_ || !shell().meta.isUnlocked(unlockIdOf(def->id))) return;
  std::string name = trimText(nameInput ? dom().value(nameInput) : std::string());
  // A blank field starts the run under the default name, which is then stored like any other.
  if (name.empty()) name = t("defaultPlayerName");
  shell().board.setPlayerName(name);
  // The callback may show the menu again and replace onStart_: call a copy.
  auto onStart = onStart_;
  // Copied for the same reason: def points into classes_, which a new display would refill during
  // the call.
  const std::string classId(def->id);
  onStart(classId, name);
}

// With nothing selected it returns at once, and the details keep what they showed before.
void MenuScreen::renderSelectedClass() {
  const player::ClassDef* def = selectedClass();
  if (!def) return;
  const std::string name = classDisplayName(*def);
  setAttr(selectedClassImage, "src", classPortraitPath(def->id));
  setAttr(selectedClassImage, "alt", name);
  setText(selectedClassName, name);
  setText(selectedClassDesc, classDisplayDesc(*def));
  setText(startRunLabel, t("playClass"));
}

void MenuScreen::applyLanguage() {
  // Any language other than English gets the French wordmark.
  const bool english = i18n::currentLanguage() == i18n::Language::En;
  setText(title, t("title") + " — " + t("titleTagline"));
  setAttr(wordmark, "src", english ? WORDMARK_EN : WORDMARK_FR);
  setText(subtitle, t("subtitle"));
  setAttr(nameInput, "placeholder", t("playerName"));
  setText(nameInputLabel, t("playerNameLabel"));
  setText(classSelectTitle, t("selectedClass"));
  setText(helpBtnLabel, t("help"));
  setText(optionsBtnLabel, t("options"));
  setText(lbToggleLabel, t("leaderboard"));
  // The name field and the selected class also hold translated text, so both are refreshed along
  // with the fixed labels.
  nameFollowsLanguage();
  renderSelectedClass();
}

}  // namespace ui
