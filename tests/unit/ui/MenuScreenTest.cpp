/*
 * Checks the title menu from the player's side: class cards and purchases, the name, the language
 * switch, gamepad focus, the change to the running state and the developer toggle. A test writes
 * the fake storage where it needs to, builds the interface, usually calls showMenu, and then acts
 * through clicks and field values. It reads back the page, the storage or the started list, which
 * the start callback fills. Storage has to be written before the step that reads it, and tables
 * call fresh for each case so that no state carries over in the page or storage.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.hpp"
#include "core/Json.hpp"
#include "records/Settings.hpp"

namespace {

using menutest::MenuFixture;
using menutest::Parsed;
using platform::Element;

class MenuScreenTest : public MenuFixture {};

TEST_F(MenuScreenTest, FreshStoreOpensOnlyTheBrawlerAndLocksTheOthers) {
  build();
  showMenu();
  ASSERT_EQ(cards().size(), 5u);
  EXPECT_EQ(ui->menu.selectedClassId, "bare");
  EXPECT_TRUE(dom().hasClass(card("bare"), "selected"));
  EXPECT_EQ(attr(card("bare"), "aria-pressed"), "true");
  EXPECT_FALSE(dom().hasClass(card("bare"), "locked"));

  const struct {
    const char* id;
    const char* label;
  } locked[] = {
      {"blade", "Bûcheron — 25 pour débloquer"},
      {"gunner", "Franc-tireur — 45 pour débloquer"},
      {"engineer", "Ingénieur — 65 pour débloquer"},
      {"tank", "Rempart — 85 pour débloquer"},
  };
  for (const auto& row : locked) {
    Element c = card(row.id);
    ASSERT_NE(c, 0) << row.id;
    EXPECT_TRUE(dom().hasClass(c, "locked")) << row.id;
    EXPECT_EQ(attr(c, "aria-pressed"), "false") << row.id;
    EXPECT_EQ(attr(c, "aria-label"), row.label);
    EXPECT_EQ(attr(c, "type"), "button");
    // The fake keeps the card's inner markup as plain text, so selectors find nothing in it until
    // it is parsed.
    Parsed picture(dom().el(c).html);
    EXPECT_EQ(picture.find(".class-icon-locked").size(), 1u) << row.id;
    EXPECT_EQ(picture.find(".class-lock").size(), 1u) << row.id;
    auto img = picture.find("img");
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(picture.dom.getAttribute(img[0], "src"), "assets/classes/" + std::string(row.id) + ".png");
  }
  EXPECT_EQ(text("selected-class-name"), "Bagarreur");
  EXPECT_EQ(text("start-run-label"), "JOUER");
  EXPECT_EQ(attr(byId("selected-class-image"), "src"), "assets/classes/bare.png");
  EXPECT_EQ(attr(byId("selected-class-image"), "alt"), "Bagarreur");
  // The leading space matters: a plain 0 would also be found in 10.
  EXPECT_NE(html("fragments-label").find(" 0"), std::string::npos);
  EXPECT_FALSE(hasClass("menu-screen", "hidden"));
  EXPECT_TRUE(hasClass("hud", "hidden"));

  dom().click(byId("start-run-btn"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, "bare");
  EXPECT_EQ(started[0].second, "Survivant");
}

// One click on a card both buys and selects when the balance covers the cost. Blade costs 25: with
// 10 the purchase is refused as 15 short, and with 25 the balance goes to 0. A class that is
// already open is selected at no cost.
TEST_F(MenuScreenTest, PurchasesRefuseSpendExactlyOrSelectAnOpenClass) {
  const struct {
    const char* name;
    int fragments;
    const char* unlocked;
    const char* pick;
    int balanceAfter;
    const char* selectedAfter;
    const char* toast;
  } cases[] = {
      {"refused", 10, "[]", "blade", 10, "bare", "Il vous manque 15 fragments"},
      {"exact cost", 25, "[]", "blade", 0, "blade", "Bûcheron débloqué !"},
      {"already open", 5, R"(["class:gunner"])", "gunner", 5, "gunner", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    setMeta(c.fragments, c.unlocked);
    build();
    showMenu();
    // Emptied so that the text found below can only come from the click.
    dom().setTextContent(byId("toast"), "");
    dom().click(card(c.pick));
    EXPECT_EQ(ui->menu.selectedClassId, c.selectedAfter);
    // Reads the saved record, so a purchase that changed only the page would fail here.
    auto meta = core::js::parseJson(fp().storage.items["zelmor_meta"]);
    ASSERT_TRUE(meta);
    EXPECT_EQ((*meta)["fragments"].get<int>(), c.balanceAfter);
    EXPECT_NE(fp().dom.allText(byId("toast")).find(c.toast), std::string::npos) << fp().dom.allText(byId("toast"));
    EXPECT_EQ(text("selected-class-name"), std::string(c.selectedAfter) == "bare"    ? "Bagarreur"
                                           : std::string(c.selectedAfter) == "blade" ? "Bûcheron"
                                                                                     : "Franc-tireur");
    EXPECT_NE(html("fragments-label").find(" " + std::to_string(c.balanceAfter)), std::string::npos);
    // In the refused case the selection stays on bare, and the picked card must still be locked.
    if (std::string(c.selectedAfter) == c.pick) EXPECT_FALSE(dom().hasClass(card(c.pick), "locked"));
    else EXPECT_TRUE(dom().hasClass(card(c.pick), "locked"));
  }
}

// 30 fragments cover blade's cost of 25. The typed name differs from the stored one and the test
// dispatches no input event, so the purchase itself has to carry the field's value into the
// profile line.
TEST_F(MenuScreenTest, APurchaseKeepsTheTypedNameAndRebuildsTheStrip) {
  setMeta(30);
  fp().storage.items["zelmor_player_name"] = "Stored";
  build();
  showMenu();
  dom().setValue(byId("player-name"), "Typed");
  dom().click(card("blade"));
  EXPECT_EQ(dom().value(byId("player-name")), "Typed");
  EXPECT_EQ(text("player-profile-name"), "TYPED");
  EXPECT_TRUE(dom().hasClass(card("blade"), "selected"));
  EXPECT_FALSE(dom().hasClass(card("blade"), "locked"));
  EXPECT_EQ(cards().size(), 5u);  // the old strip is gone
}

// The name is trimmed, and if nothing is left it becomes the current language's default, so three
// spaces in English give Survivor. The profile line shows capitals, accents included, while the
// callback and the storage get the letters as typed. Markup in a name stays literal text.
TEST_F(MenuScreenTest, NameRulesForTheStartAndTheProfile) {
  const struct {
    const char* field;
    const char* lang;
    const char* stored;
    const char* profile;
  } cases[] = {
      {"", "fr", "Survivant", "SURVIVANT"},
      {"   ", "en", "Survivor", "SURVIVOR"},
      {"  Zoé  ", "fr", "Zoé", "ZOÉ"},
      {"<b>x</b>", "fr", "<b>x</b>", "<B>X</B>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    fresh();
    setLanguage(c.lang);
    // fresh() does not empty this list, so without the clear the second case would count two
    // starts.
    started.clear();
    build();
    showMenu();
    dom().setValue(byId("player-name"), c.field);
    dom().dispatchInput(byId("player-name"));
    EXPECT_EQ(text("player-profile-name"), c.profile);
    dom().click(byId("start-run-btn"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].second, c.stored);
    EXPECT_EQ(fp().storage.items["zelmor_player_name"], c.stored);
  }
}

TEST_F(MenuScreenTest, ShowMenuRefillsTheNameFromTheStoreAndKeepsAnOpenSelection) {
  setMeta(0, R"(["class:tank"])");
  fp().storage.items["zelmor_player_name"] = "Kaï";
  build();
  showMenu();
  EXPECT_EQ(dom().value(byId("player-name")), "Kaï");
  dom().click(card("tank"));
  EXPECT_EQ(ui->menu.selectedClassId, "tank");
  // Typed but never saved, so the next showMenu replaces it with the stored name, while the
  // selected class stays.
  dom().setValue(byId("player-name"), "unsaved");
  showMenu();
  EXPECT_EQ(ui->menu.selectedClassId, "tank");
  EXPECT_EQ(dom().value(byId("player-name")), "Kaï");

  // After a save reset the locked-again class gives way to the first open one.
  fp().storage.items.erase("zelmor_meta");
  showMenu();
  EXPECT_EQ(ui->menu.selectedClassId, "bare");
}

// The start button exists as soon as the interface is built. Until showMenu has supplied a
// callback, a click must neither start a run nor write a name to storage.
TEST_F(MenuScreenTest, StartDoesNothingWithoutACallbackOrAnOpenSelection) {
  build();
  dom().click(byId("start-run-btn"));  // before any showMenu
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(fp().storage.items.count("zelmor_player_name"), 0u);
}

TEST_F(MenuScreenTest, UnknownClassIdsTakeTheBrawlerPicture) {
  build();
  const player::ClassDef odd[] = {{"ghost", "Fantôme", "?", player::StartingWeapon::Fists}};
  ui->showMenu(odd, {});
  EXPECT_EQ(attr(byId("selected-class-image"), "src"), "assets/classes/bare.png");
  Parsed picture(dom().el(card("ghost")).html);
  auto img = picture.find("img");
  ASSERT_EQ(img.size(), 1u);
  EXPECT_EQ(picture.dom.getAttribute(img[0], "src"), "assets/classes/bare.png");
  EXPECT_TRUE(picture.dom.hasClass(img[0], "class-glyph-bare"));
}

TEST_F(MenuScreenTest, LanguageSwitchRetextsTheSelectedClassAndKeepsIt) {
  setMeta(0, R"(["class:gunner"])");
  build();
  showMenu();
  dom().click(card("gunner"));
  dom().click(byId("lang-en-btn"));
  // A separate Settings object reads the storage, so this covers the saved language and not just
  // the page.
  EXPECT_EQ(records::Settings(fp().storage, fp().window).load().language, i18n::Language::En);
  EXPECT_EQ(text("selected-class-name"), "Sharpshooter");
  EXPECT_EQ(text("start-run-label"), "PLAY");
  EXPECT_EQ(attr(byId("menu-wordmark"), "src"), "assets/menu/kestralume-wordmark-en-v1.png");
  EXPECT_EQ(ui->menu.selectedClassId, "gunner");
}

// The default name is the language's until the player sets one: the field and the profile follow
// a language switch, from a fresh store or from a stored default; a name of the player's own stays.
TEST_F(MenuScreenTest, TheDefaultNameFollowsTheLanguageUntilThePlayerSetsOne) {
  // A stored default does not count as the player's own name: Survivant turns into Survivor in
  // English and back again. A field the player has emptied stays empty across the switch, while
  // the profile line shows the default.
  const struct {
    const char* stored;  // nullptr: none
    const char* typed;   // nullptr: left as the menu filled it
    const char* en;      // the field in English, then its profile line
    const char* enProfile;
    const char* fr;
    const char* frProfile;
  } cases[] = {
      {nullptr, nullptr, "Survivor", "SURVIVOR", "Survivant", "SURVIVANT"},
      {"Survivant", nullptr, "Survivor", "SURVIVOR", "Survivant", "SURVIVANT"},
      {"Kaï", nullptr, "Kaï", "KAÏ", "Kaï", "KAÏ"},
      {nullptr, "Zoé", "Zoé", "ZOÉ", "Zoé", "ZOÉ"},
      {nullptr, "", "", "SURVIVOR", "", "SURVIVANT"},
  };
  for (const auto& c : cases) {
    // A std::string must not be built from a null pointer, so missing values are traced as a dash.
    SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " / " + (c.typed ? c.typed : "-"));
    fresh();
    setLanguage("fr");
    if (c.stored) fp().storage.items["zelmor_player_name"] = c.stored;
    build();
    showMenu();
    if (c.typed) {
      dom().setValue(byId("player-name"), c.typed);
      dom().dispatchInput(byId("player-name"));
    }
    dom().click(byId("options-btn"));
    dom().click(byId("lang-en-btn"));
    EXPECT_EQ(dom().value(byId("player-name")), c.en);
    EXPECT_EQ(text("player-profile-name"), c.enProfile);
    dom().click(byId("lang-fr-btn"));
    EXPECT_EQ(dom().value(byId("player-name")), c.fr);
    EXPECT_EQ(text("player-profile-name"), c.frProfile);
  }
  // A default stored by a run in one language shows in the other's when the menu opens.
  fresh();
  setLanguage("en");
  fp().storage.items["zelmor_player_name"] = "Survivant";
  build();
  showMenu();
  EXPECT_EQ(dom().value(byId("player-name")), "Survivor");
  EXPECT_EQ(text("player-profile-name"), "SURVIVOR");
}

// Bare is selected and therefore left out, which makes blade the first entry. The index still
// points at the start button, so activating the focus straight away starts a run.
TEST_F(MenuScreenTest, GamepadListSkipsTheSelectedCardAndStartsOnStart) {
  build();
  showMenu();
  ASSERT_FALSE(ui->focus().items.empty());
  EXPECT_EQ(ui->focus().items[ui->focus().index], byId("start-run-btn"));
  for (Element e : ui->focus().items) EXPECT_NE(e, card("bare"));
  EXPECT_EQ(ui->focus().items.front(), card("blade"));
  EXPECT_TRUE(dom().hasClass(byId("start-run-btn"), "gamepad-focus"));
  ui->activateGamepadFocus();
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(MenuScreenTest, TheRunningStateShowsTheHudAndClearsTheFocus) {
  build();
  showMenu();
  enter(core::GameState::Running);
  EXPECT_TRUE(hasClass("menu-screen", "hidden"));
  for (const char* id : {"hud", "dash-btn", "power-a-btn", "power-e-btn", "pause-btn", "live-rank"})
    EXPECT_FALSE(hasClass(id, "hidden")) << id;
  // Entries left over here could let the gamepad press buttons of the hidden menu.
  EXPECT_TRUE(ui->focus().items.empty());
}

TEST_F(MenuScreenTest, TheDeveloperToggleShowsWithTheMenuWhereAvailableAndRebuildsIt) {
  const struct {
    bool available;
    bool shown;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    fresh();
    build();
    // The callbacks below hold this by reference, and it ends with the loop body while ui lives on
    // until the next fresh() or the teardown. They may only run within their own case.
    bool on = false;
    ui->devMode.available = [&] { return c.available; };
    ui->devMode.enabled = [&] { return on; };
    ui->devMode.toggle = [&] { return on = !on; };
    showMenu();
    Element toggle = byId("god-toggle-btn");
    EXPECT_EQ(!hasClass("god-toggle-btn", "hidden"), c.shown) << c.available;
    // Shown, it leads the focus list and the focus still starts on the start button.
    EXPECT_EQ(ui->focus().items.front() == toggle, c.shown) << c.available;
    EXPECT_EQ(ui->focus().items[ui->focus().index], byId("start-run-btn"));
    if (!c.shown) {
      // Being hidden is not enough: an unavailable toggle must have no click handler either.
      EXPECT_EQ(dom().listenerCount(toggle, "click"), 0);
      continue;
    }
    EXPECT_EQ(text("god-toggle-btn"), "⚡ GOD MODE OFF");
    // Never saved, so the rebuild has to lose it; with no name stored, the field returns to the
    // default.
    dom().setValue(byId("player-name"), "typed");
    dom().click(toggle);
    EXPECT_TRUE(on);
    // The menu was built again: the toggle's new state, the name refilled from the store.
    EXPECT_EQ(text("god-toggle-btn"), "⚡ GOD MODE ON");
    EXPECT_TRUE(hasClass("god-toggle-btn", "active"));
    EXPECT_EQ(dom().value(byId("player-name")), "Survivant");
    // A rebuild must not add a second listener: one click would then flip the state twice and
    // leave it as it was.
    EXPECT_EQ(dom().listenerCount(toggle, "click"), 1);
    EXPECT_EQ(ui->focus().items.front(), toggle);
    // The rebuilt menu keeps the start callback it was first given.
    dom().click(byId("start-run-btn"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "bare");
    dom().click(toggle);
    EXPECT_FALSE(on);
    EXPECT_EQ(text("god-toggle-btn"), "⚡ GOD MODE OFF");
  }
}

}  // namespace
