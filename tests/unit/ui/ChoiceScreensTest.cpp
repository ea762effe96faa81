/*
 * Drives the power, level-up, relic and passage choices through a fake page loaded from
 * index.html, and checks both what the page shows and what the callbacks receive. A test shows a
 * choice, collects its cards from the page, then fires clicks, keys or pad moves at them. The
 * power, relic and passage choices share one screen and one card container, so card handles
 * collected before a new showing or a rebuild must be fetched again; level-up cards have a
 * container of their own. The ring's state is read through ui.focus(), the keyboard's through
 * dom().focused, and the two agree only where the tests say so.
 */
#include <map>

#include <gtest/gtest.h>

#include "core/GameState.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

// The tests address these by position: c[1] must stay a power that can be picked at once and c[2]
// one that has to be bought, or the locked-card checks lose their subject.
const std::vector<player::PowerDef> POWERS = {
    {"bulletTime", "power.bulletTime", "Bullet Time", "🕶️", 0, "Ralentit", nullptr, nullptr},
    {"shockwave", "power.shockwave", "Onde de choc", "💥", 0, "Repousse", nullptr, nullptr},
    {"magnet", "power.magnet", "Aimant total", "🧲", 0, "Attire", nullptr, nullptr},
    {"allyElite", "power.allyElite", "Élite allié", "🤝", 0, "Rallie", nullptr, nullptr},
};

class ChoiceScreensTest : public ::testing::Test {
 protected:
  // The stored balance: the magnet costs 40 fragments, the allied elite 80.
  void setFragments(int fragments) {
    // Replaces the whole stored record, so the list of unlocked powers is emptied as well. The
    // tests call this when the records and the UI already exist, which means the balance has to be
    // read from the storage when a purchase is tried, not kept from construction.
    platform.storage.items["zelmor_meta"] =
        R"({"fragments":)" + std::to_string(fragments) + R"(,"lifetime":0,"unlocked":[]})";
  }
  fakes::FakeDom& dom() { return platform.dom; }
  fakes::FakeElement& el(Element e) { return platform.dom.el(e); }
  bool has(Element e, const std::string& cls) { return dom().hasClass(e, cls); }
  // Searches the page again at each call, so the result holds the cards of the latest build in
  // page order.
  std::vector<Element> cards(Element container) { return dom().querySelectorAll(container, ".upgrade-card"); }
  std::string toast() { return dom().allText(ui.toasts.toast); }
  // Sends the key straight to the given element, whether or not that element holds the keyboard
  // focus.
  void key(Element e, const std::string& k) {
    platform::DomEvent ev;
    ev.type = "keydown";
    ev.key = k;
    dom().fire(e, ev);
  }

  // Members are built in this order and destroyed in reverse. The markup has to be in the fake
  // page before the manager is built on it, and the manager, which is given the records, has to go
  // before them.
  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
};

TEST_F(ChoiceScreensTest, PowerChoiceShowsItsCardsAndPicksOnce) {
  std::vector<std::string> picks;
  // The id arrives as a view, so it is copied into a string that can be compared after the call
  // has ended.
  ui.showPowerSelect(POWERS, [&](std::string_view id) { picks.emplace_back(id); });
  Element screen = ui.choice.screen;
  EXPECT_FALSE(has(screen, "hidden"));
  EXPECT_TRUE(has(ui.menu.screen, "hidden"));
  EXPECT_TRUE(has(screen, "power-mode"));
  EXPECT_EQ(el(ui.choice.title).text, "COMPLÉTEZ VOTRE ARSENAL");
  EXPECT_EQ(el(ui.choice.controls).text, "ENTRÉE · SÉLECTIONNER");
  auto c = cards(ui.choice.powerCards);
  ASSERT_EQ(c.size(), 4u);
  // The focus list holds the same handles in the same order as the page, so a ring index can be
  // used directly as a card index.
  EXPECT_EQ(ui.focus().items, c);
  EXPECT_TRUE(has(c[0], "gamepad-focus"));
  EXPECT_EQ(dom().getAttribute(c[0], "role"), "button");
  EXPECT_EQ(dom().getAttribute(c[0], "tabindex"), "0");
  EXPECT_EQ(dom().getAttribute(c[1], "aria-label"), "Onde de choc");
  EXPECT_TRUE(has(c[2], "locked"));
  EXPECT_NE(dom().allText(c[2]).find("40 pour débloquer"), std::string::npos);
  EXPECT_NE(el(c[2]).html.find("game-picto--ui"), std::string::npos);  // the lock picture

  // Enter on a focused card picks it; a second activation of the same showing does nothing.
  key(c[1], "Enter");
  dom().click(c[1]);
  key(c[0], " ");
  // The space went to a different card than the Enter and was dropped too, so the limit of one
  // pick covers the whole showing and not a single card.
  EXPECT_EQ(picks, (std::vector<std::string>{"shockwave"}));
}

// On the power choice the keyboard holds the card the ring marks: the first, drawn from the
// start (even after a click on PLAY); the arrows move both, wrapping; Enter picks it.
TEST_F(ChoiceScreensTest, OnThePowerChoiceTheArrowsMoveTheFocusThatEnterPicks) {
  const Element root = dom().documentElement();
  dom().addClass(root, "pointer-input");  // PLAY was clicked
  // Checked first so that its absence after the showing proves that the showing removed it.
  ASSERT_TRUE(has(root, "pad-idle"));
  std::vector<std::string> picks;
  ui.showPowerSelect(POWERS, [&](std::string_view id) { picks.emplace_back(id); });
  auto c = cards(ui.choice.powerCards);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_FALSE(has(root, "pad-idle"));
  EXPECT_FALSE(has(root, "pointer-input"));
  // Returns the ring's index after checking that the marked card and the card with the keyboard
  // are both the one at that index. It reads c by reference, so it is valid only while these cards
  // are on the page.
  auto at = [&] {
    const int ring = ui.focus().index;
    EXPECT_TRUE(has(c[static_cast<std::size_t>(ring)], "gamepad-focus"));
    EXPECT_EQ(dom().focused, c[static_cast<std::size_t>(ring)]);
    return ring;
  };
  EXPECT_EQ(at(), 0);
  // Right and Down add one, Left and Up take one away, over four cards. From 0 the path is 1, 2,
  // 1, 0, then Up wraps to 3, Down wraps back to 0, and Right ends on 1.
  const std::pair<const char*, int> moves[] = {{"ArrowRight", 1}, {"ArrowDown", 2}, {"ArrowLeft", 1}, {"ArrowUp", 0},
                                               {"ArrowUp", 3},    {"ArrowDown", 0}, {"ArrowRight", 1}};
  for (auto [k, want] : moves) {
    // The key goes to whatever holds the keyboard now, so a step that moved the ring without the
    // focus would make the next step start from the wrong card.
    key(dom().focused, k);
    EXPECT_EQ(at(), want) << k;
  }
  // Tab hands the ring to the card the keyboard reached; the pad's move takes the keyboard along.
  platform::DomEvent tabbed;
  tabbed.type = "focus";
  dom().fire(c[3], tabbed);
  EXPECT_EQ(ui.focus().index, 3);
  ui.moveGamepadFocus(core::PadDirection::Right);
  // The focus event had put the ring on 3, so one step right wraps to 0. If the event had been
  // ignored, the ring would go from 1 to 2 instead.
  EXPECT_EQ(at(), 0);
  ui.moveGamepadFocus(core::PadDirection::Right);
  key(dom().focused, "Enter");
  EXPECT_EQ(picks, (std::vector<std::string>{"shockwave"}));

  // In a run the relic cards keep the keyboard where it is (Space there dashes), yet their
  // arrows move the ring once a card holds the keyboard.
  dom().focused = 0;
  ui.showRelicSelect({{"colossus-plating", "", "", "Plaque", "+40 PV", "relic.colossus-plating", "⬡"},
                      {"prism-lens", "", "", "Lentille", "+1", "relic.prism-lens", "◈"}},
                     [](const progression::RelicDef&) {});
  auto r = cards(ui.choice.powerCards);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(dom().focused, 0u);
  key(r[0], "ArrowRight");
  EXPECT_EQ(ui.focus().index, 1);
  EXPECT_EQ(dom().focused, r[1]);
}

// A purchase and a pick go through the same activation of a card: a locked card spends fragments
// and stays on this screen, an unlocked one calls the callback.
TEST_F(ChoiceScreensTest, BuyingALockedPowerRebuildsWithoutStartingAndARefusalChangesNothing) {
  std::vector<std::string> picks;
  setFragments(25);
  ui.showPowerSelect(POWERS, [&](std::string_view id) { picks.emplace_back(id); });
  dom().click(cards(ui.choice.powerCards)[2]);  // 25 of 40
  // The price of 40 less the 25 held leaves 15 missing.
  EXPECT_EQ(toast(), "Il vous manque 15 fragments");
  EXPECT_TRUE(has(cards(ui.choice.powerCards)[2], "locked"));

  // Exactly the price, the smallest balance that must be accepted; it leaves 0 below.
  setFragments(40);
  // The refused click left the ring on card 0, so two steps right bring it to card 2, the locked
  // one.
  ui.moveGamepadFocus(core::PadDirection::Right);
  ui.moveGamepadFocus(core::PadDirection::Right);
  // Kept from before the rebuild, to find out afterwards whether this handle was released.
  Element old = cards(ui.choice.powerCards)[2];
  ui.activateGamepadFocus();  // the pad's confirm on a locked card buys it
  EXPECT_EQ(records.meta.fragments(), 0);
  EXPECT_EQ(toast(), "Aimant total débloqué !");
  auto c = cards(ui.choice.powerCards);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_FALSE(has(c[2], "locked"));
  EXPECT_TRUE(picks.empty());
  // The rebuild puts the ring back on the first card, although the purchase was made from the
  // third.
  EXPECT_TRUE(has(c[0], "gamepad-focus"));
  EXPECT_TRUE(dom().released.count(old));  // the old cards' handles are let go
  // The rebuilt cards must still carry the callback given to the first showing: the card that was
  // just bought can now be picked.
  dom().click(c[2]);
  EXPECT_EQ(picks, (std::vector<std::string>{"magnet"}));
}

TEST_F(ChoiceScreensTest, LevelUpCardsTheirMarksAndTheirPicks) {
  // The two cards are opposites: this one has stacks and no tags, the other has tags and no
  // stacks, so each optional part is checked both present and missing.
  progression::UpgradeCard plain{"damage", progression::Rarity::Common, "🗡", "Dégâts", "+15 %", {}};
  plain.stacks = 2;
  progression::UpgradeCard ready{"tesla", progression::Rarity::Rare, "⚡", "Tesla", "Arc", {}};
  // Both pills read 3/3 below, although the first numbers differ, 2 and 4. The two flags are set
  // the opposite way round, which gives one "ready" pill and one "active" pill.
  ready.displayTags = {{"tech", "TECH", 2, 3, 3, false, true}, {"brutal", "BRUTAL", 4, 3, 3, true, false}};
  std::vector<std::string> picked;
  ui.showLevelUp({plain, ready}, [&](const progression::UpgradeCard& c) { picked.push_back(c.id); });
  // The cards are filled in before the state is entered, so entering it has to reveal the screen
  // and keep the focus list that the filling set.
  ui.showState(core::GameState::LevelUp);
  EXPECT_FALSE(has(ui.levelUp.screen, "hidden"));
  auto c = cards(ui.levelUp.upgradeCards);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(ui.focus().items, c);
  // The attribute has to be missing altogether; an empty value would still count as present here.
  EXPECT_FALSE(dom().getAttribute(c[0], "tabindex"));  // no keyboard place on these
  EXPECT_TRUE(dom().querySelectorAll(c[0], ".tag-row").empty());
  EXPECT_EQ(el(dom().querySelectorAll(c[0], ".stacks")[0]).text, "Déjà prise ×2");
  EXPECT_TRUE(dom().querySelectorAll(c[1], ".stacks").empty());
  EXPECT_TRUE(has(c[1], "rare"));
  EXPECT_TRUE(has(c[1], "synergy-ready"));
  EXPECT_EQ(el(dom().querySelectorAll(c[1], ".synergy-ribbon")[0]).text, "SYNERGIE !");
  EXPECT_EQ(el(dom().querySelectorAll(c[1], ".rarity")[0]).text, "RARE");
  auto pills = dom().querySelectorAll(c[1], ".tag-pill");
  ASSERT_EQ(pills.size(), 2u);
  EXPECT_EQ(el(pills[0]).text, "TECH 3/3");
  EXPECT_TRUE(has(pills[0], "ready"));
  EXPECT_EQ(el(pills[1]).text, "BRUTAL 3/3");
  EXPECT_TRUE(has(pills[1], "active"));

  key(c[0], "Enter");  // no keyboard on level-up cards
  EXPECT_TRUE(picked.empty());
  dom().click(c[1]);
  dom().click(c[1]);  // each tap is passed on: the game's offer takes one pick
  EXPECT_EQ(picked, (std::vector<std::string>{"tesla", "tesla"}));
  ui.showState(core::GameState::Running);
  EXPECT_TRUE(has(ui.levelUp.screen, "hidden"));
  EXPECT_TRUE(ui.focus().items.empty());
}

TEST_F(ChoiceScreensTest, RelicChoice) {
  std::vector<progression::RelicDef> relics = {
      {"ember-core", "", "", "Noyau ardent", "Explose", "relic.ember-core", "✹"},
      {"prism-lens", "", "", "Lentille", "Perce", "relic.prism-lens", "◈"},
      {"colossus-plating", "", "", "Plaque", "Armure", "relic.colossus-plating", "⬡"},
  };
  std::vector<std::string> picked;
  ui.showRelicSelect(relics, [&](const progression::RelicDef& r) { picked.push_back(r.id); });
  Element screen = ui.choice.screen;
  EXPECT_TRUE(has(screen, "simple-select"));
  EXPECT_TRUE(has(screen, "relic-select"));
  EXPECT_FALSE(has(screen, "power-mode"));
  EXPECT_EQ(el(ui.choice.title).text, "RELIQUE DE BOSS");
  auto c = cards(ui.choice.powerCards);
  ASSERT_EQ(c.size(), 3u);
  // The class is made from the relic's id, "relic-" followed by "ember-core".
  EXPECT_TRUE(has(c[0], "relic-ember-core"));
  std::vector<std::string> indexes;
  indexes.reserve(c.size());
  // Numbers start at one and are padded to two digits, so the card at index 0 reads "01".
  for (Element card : c) indexes.push_back(el(dom().querySelectorAll(card, ".relic-index")[0]).text);
  EXPECT_EQ(indexes, (std::vector<std::string>{"01", "02", "03"}));
  EXPECT_EQ(el(dom().querySelectorAll(c[1], ".relic-kicker")[0]).text, "ARTEFACT DE BOSS");
  EXPECT_TRUE(has(c[0], "gamepad-focus"));
  // Space picks card 1 and ends the showing, so the Enter on card 2 adds nothing.
  key(c[1], " ");
  key(c[2], "Enter");
  EXPECT_EQ(picked, (std::vector<std::string>{"prism-lens"}));
}

TEST_F(ChoiceScreensTest, PassageChoiceAndThePowerHintAfterIt) {
  ui.showState(core::GameState::FloorClear);
  ui.showFloorClear(4);
  std::vector<std::string> picked;
  // No state change comes between the two screens, so this call has to hide the floor-clear screen
  // by itself.
  ui.showRiskChoice(ui::riskChoices(), [&](const ui::RiskChoice& r) { picked.push_back(r.id); });
  EXPECT_TRUE(has(ui.floorClear.screen, "hidden"));
  EXPECT_TRUE(has(ui.choice.screen, "risk-select"));
  EXPECT_EQ(el(ui.choice.title).text, "CHOIX DE PASSAGE");
  EXPECT_EQ(el(ui.choice.controls).text, "ENTRÉE · CHOISIR");
  auto c = cards(ui.choice.powerCards);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_TRUE(has(c[1], "risk-rest"));
  EXPECT_EQ(dom().getAttribute(c[1], "aria-label"), "SE REPOSER");
  EXPECT_NE(dom().allText(c[1]).find("+25 PV"), std::string::npos);
  EXPECT_NE(dom().allText(c[1]).find("FRÉNÉSIE"), std::string::npos);
  EXPECT_EQ(dom().querySelectorAll(c[2], "svg").size(), 2u);
  ui.moveGamepadFocus(core::PadDirection::Left);  // wraps to the last
  // One step left of index 0 is index 2 of three, the "scavenge" route. The second confirm is
  // dropped, as a second key press is.
  ui.activateGamepadFocus();
  ui.activateGamepadFocus();
  EXPECT_EQ(picked, (std::vector<std::string>{"scavenge"}));

  // An unknown route: the climb drawings and its keys as they are.
  EXPECT_EQ(ui::riskChoiceIcons("other").main.str(), ui::riskChoiceIcons("climb").main.str());
  // The name's text key is built from the route's id. No text exists for "detour", so the key
  // itself appears on the card.
  ui.showRiskChoice({{"detour"}}, [](const ui::RiskChoice&) {});
  EXPECT_NE(dom().allText(cards(ui.choice.powerCards)[0]).find("ui.risk.detour.name"), std::string::npos);

  ui.hidePowerSelect();
  // The passage choice left its own mode class and key hint on the shared screen; showing the
  // powers has to replace both.
  ui.showPowerSelect(POWERS, [](std::string_view) {});
  EXPECT_EQ(el(ui.choice.controls).text, "ENTRÉE · SÉLECTIONNER");
  EXPECT_TRUE(has(ui.choice.screen, "power-mode"));
  EXPECT_FALSE(has(ui.choice.screen, "risk-select"));
}

TEST_F(ChoiceScreensTest, ANewFocusListDropsThePadsEarlierPresses) {
  int drops = 0;
  ui.onFocusListSet = [&] { ++drops; };
  ui.showRiskChoice(ui::riskChoices(), [](const ui::RiskChoice&) {});
  // Three cards make one list, so the callback runs once per showing and not once per card.
  EXPECT_EQ(drops, 1);
}

TEST_F(ChoiceScreensTest, HostileCardTextShowsAsText) {
  // Put into the id, icon and texts alike, since each of them could end up in the card's markup.
  const std::string evil = "<img src=x onerror=alert(1)>";
  progression::UpgradeCard card{evil, progression::Rarity::Common,          evil, evil,
                                evil, {{evil, evil, 0, 1, 3, false, false}}};
  ui.showLevelUp({card}, [](const progression::UpgradeCard&) {});
  ui.showRelicSelect({{evil, "", "", evil, evil, evil, evil}}, [](const progression::RelicDef&) {});
  for (Element root : {ui.levelUp.upgradeCards, ui.choice.powerCards}) {
    // An img element would mean that the text had been parsed as markup. The next check needs the
    // same text in full, so dropping it would fail as well.
    for (Element e : dom().descendants(root)) EXPECT_NE(el(e).tag, "img");
    EXPECT_NE(dom().allText(root).find(evil), std::string::npos);
  }
}

}  // namespace
