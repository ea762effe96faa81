/*
 * Feeds values to the HUD through UIManager's setters, and in one test through the global event
 * bus, then reads back the widths, texts, classes and markup left in the fake DOM. Several tests
 * call a setter repeatedly, because the HUD remembers earlier values to decide when an animation
 * replays and when nothing needs writing. The fake helps with that by counting animation replays
 * per element and writes for the whole page. Other tests cover out-of-range numbers, markup inside
 * names, and the space the panels take at the top of the window.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "player/PlayerController.hpp"
#include "player/Powers.hpp"
#include "records/Contracts.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/HudInset.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

// Gives the tests a freshly loaded page and a UIManager bound to it, with short helpers to read
// the fake DOM.
class HudTest : public ::testing::Test {
 protected:
  fakes::FakeDom& dom() { return platform.dom; }
  fakes::FakeElement& el(Element e) { return platform.dom.el(e); }
  // Returns a marker for a property that was never written, so a failed comparison tells that
  // apart from an empty value.
  std::string style(Element e, const std::string& p) {
    auto it = el(e).style.find(p);
    return it == el(e).style.end() ? "<unset>" : it->second;
  }
  bool has(Element e, const std::string& cls) { return dom().hasClass(e, cls); }
  // The elements inside e with that class.
  std::vector<Element> inside(Element e, const std::string& cls) { return dom().querySelectorAll(e, "." + cls); }

  // Members are built from top to bottom: platform, page, records, then the UIManager, which needs
  // the page's elements to be there already.
  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};
};

TEST_F(HudTest, HealthBar) {
  struct Case {
    double hp, maxHp;
    const char* width;
    const char* label;
    bool low;
  };
  // The label rounds health up, so 36.2 reads 37, while the bar keeps the fraction. Width is held
  // between 0% and 100%, but the label still shows 150 / 100. The low look includes exactly 30%
  // and stops above it, as 30.5% shows. A maximum of zero or less gives an empty, low bar instead
  // of a division by zero.
  const Case cases[] = {
      {0, 100, "0%", "0 / 100", true},         {30, 100, "30%", "30 / 100", true},
      {30.5, 100, "30.5%", "31 / 100", false}, {36.2, 100, "36.2%", "37 / 100", false},
      {150, 100, "100%", "150 / 100", false},  {5, 0, "0%", "5 / 0", true},
      {5, -10, "0%", "5 / -10", true},
  };
  for (const auto& c : cases) {
    ui.setHP(c.hp, c.maxHp);
    EXPECT_EQ(style(ui.hud.hpBar, "width"), c.width) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(el(ui.hud.hpLabel).text, c.label);
    EXPECT_EQ(has(ui.hud.hpBarWrap, "low"), c.low) << c.hp << "/" << c.maxHp;
  }
}

TEST_F(HudTest, AnyDropShakesTheHealthBarAndAHealNever) {
  Element wrap = ui.hud.hpBarWrap;
  ui.setHP(80, 100);
  EXPECT_EQ(el(wrap).replays, 0);  // the first value has nothing to compare with
  // A drop of only 0.1 is enough to replay the shake; there is no minimum loss.
  ui.setHP(79.9, 100);
  EXPECT_EQ(el(wrap).replays, 1);
  EXPECT_TRUE(has(wrap, "hit"));
  ui.setHP(90, 100);
  // Neither the rise to 90 nor the same value given again counts as a drop, so the replay count
  // stays at 1.
  ui.setHP(90, 100);
  EXPECT_EQ(el(wrap).replays, 1);
  // the bus events reach the bar for the page's life
  core::events.emit(core::ev::PlayerDamaged{40, 100});
  // The event's 40 is compared with the 90 set directly above, so both paths share one remembered
  // value.
  EXPECT_EQ(el(wrap).replays, 2);
  EXPECT_EQ(el(ui.hud.hpLabel).text, "40 / 100");
  core::events.emit(core::ev::PlayerHealed{60, 100});
  EXPECT_EQ(el(ui.hud.hpLabel).text, "60 / 100");
  EXPECT_EQ(el(wrap).replays, 2);
}

TEST_F(HudTest, ExperienceBar) {
  ui.setXP(5, 10, 3);
  EXPECT_EQ(style(ui.hud.xpBar, "width"), "50%");
  EXPECT_EQ(el(ui.hud.levelLabel).text, "Nv 3");
  EXPECT_FALSE(has(ui.hud.levelLabel, "xp-bonus"));
  // 14 of 10 would be 140%, so the width is capped. The last argument turns on the bonus text and
  // its class.
  ui.setXP(14, 10, 3, true);  // a surplus before the level-up shows a full bar
  EXPECT_EQ(style(ui.hud.xpBar, "width"), "100%");
  EXPECT_EQ(el(ui.hud.levelLabel).text, "Nv 3 · +10% - vie pleine");
  EXPECT_TRUE(has(ui.hud.levelLabel, "xp-bonus"));
  ui.setXP(3, 0, 4);  // no requirement: full, never "nan%"
  EXPECT_EQ(style(ui.hud.xpBar, "width"), "100%");
}

TEST_F(HudTest, Durations) {
  // the seconds' leading zero on either side of ten seconds, in the first minute and past it; the
  // minute's turn; minutes never padded
  const std::pair<double, const char*> cases[] = {
      {0, "0:00"},    {7, "0:07"},     {9, "0:09"},  {9.99, "0:09"}, {10, "0:10"},   {59.9, "0:59"},
      {60, "1:00"},   {69, "1:09"},    {70, "1:10"}, {125, "2:05"},  {599, "9:59"},  {600, "10:00"},
      {609, "10:09"}, {3600, "60:00"}, {-4, "0:00"}, {NAN, "0:00"},  {3725, "62:05"}};
  // Fractions of a second are cut, not rounded: 59.9 reads 0:59. Hours stay in the minutes, so
  // 3725 reads 62:05 (62 × 60 + 5). Negative and NaN times read 0:00.
  for (auto [s, text] : cases) EXPECT_EQ(ui::HudScreen::fmtTime(s), text) << s;
  ui.setTimer(125.4);
  EXPECT_EQ(el(ui.hud.timerLabel).text, "2:05");
}

TEST_F(HudTest, FloorLabelContractAndDash) {
  ui.setFloor(4, "Sous-sol");
  EXPECT_EQ(el(ui.hud.floorLabel).text, "ÉTAGE 4 · Sous-sol");
  // Without a name the separator goes too, and nothing of the previous floor's name stays behind.
  ui.setFloor(5);
  EXPECT_EQ(el(ui.hud.floorLabel).text, "ÉTAGE 5");

  // A null contract hides the label; the next real one must bring it back.
  ui.setContract(nullptr);
  EXPECT_TRUE(has(ui.hud.contractLabel, "hidden"));
  auto contract = records::displayContract(records::CONTRACTS[0]);
  contract.name = "<b>Chasse</b>";
  // Progress of 95 goes past this contract's target of 80, so the label holds it there and reads
  // 80/80.
  ui.setContract(&contract, 95, true);
  EXPECT_FALSE(has(ui.hud.contractLabel, "hidden"));
  EXPECT_TRUE(has(ui.hud.contractLabel, "complete"));
  std::string text = dom().allText(ui.hud.contractLabel);
  EXPECT_NE(text.find("CONTRAT · "), std::string::npos) << text;
  EXPECT_NE(text.find("80/80 ✓"), std::string::npos) << text;
  // the name comes from the table (its fallback is the record's own name)
  EXPECT_EQ(text.find("<b>"), std::string::npos);
  for (Element e : dom().descendants(ui.hud.contractLabel))
    if (el(e).tag != "#text") EXPECT_EQ(el(e).tag, "span");

  // the cost shows from the start, from the player's constant
  EXPECT_EQ(dom().allText(ui.hud.dashBtn), "DASH-" + std::to_string(player::DASH_XP_COST) + " XP");
  // Charge mode replaces the whole label, cost included, so going back to Dash has to write the
  // cost again.
  ui.setDashMode(ui::DashMode::Charge);
  EXPECT_EQ(el(ui.hud.dashBtn).text, "CHARGE");
  EXPECT_TRUE(has(ui.hud.dashBtn, "charge"));
  ui.setDashMode(ui::DashMode::Dash);
  // The cost is spelled out here, unlike above, so a change to DASH_XP_COST also needs a change to
  // this line.
  EXPECT_EQ(dom().allText(ui.hud.dashBtn), "DASH-2 XP");
  EXPECT_FALSE(has(ui.hud.dashBtn, "charge"));
  ui.setDashCooldown(true);
  EXPECT_TRUE(has(ui.hud.dashBtn, "cooldown"));

  player::PowerDef magnet{"magnet", "power.magnet", "Aimant total", "🧲", 0, "", nullptr, nullptr};
  ui.setEquippedPower(&magnet);
  EXPECT_NE(el(ui.hud.powerEBtnIcon).html.find("game-picto--power"), std::string::npos);
  // With no power equipped the button still shows a picture of the power family, not an empty
  // icon.
  ui.setEquippedPower(nullptr);
  EXPECT_NE(el(ui.hud.powerEBtnIcon).html.find("game-picto--power"), std::string::npos);
}

TEST_F(HudTest, PowerCharges) {
  // The values come in pairs, a ready flag and a charge fraction, first for A and then for E. A
  // charge of 1.7 is capped at a full bar, and the ready look is checked on both the slot and the
  // button.
  ui.setPowerCharges({true, 1.7, false, 0.25});
  EXPECT_EQ(style(ui.hud.powerABar, "width"), "100%");
  EXPECT_EQ(style(ui.hud.powerEBar, "width"), "25%");
  EXPECT_TRUE(has(ui.hud.powerASlot, "ready"));
  EXPECT_TRUE(has(ui.hud.powerABtn, "ready"));
  EXPECT_FALSE(has(ui.hud.powerESlot, "ready"));
  EXPECT_FALSE(has(ui.hud.powerEBtn, "ready"));
}

TEST_F(HudTest, ComboShowsFromThreeAndPopsOnlyWhenItRises) {
  Element combo = ui.hud.comboLabel;
  // Below three the label stays hidden and no pop is spent, which is why the count is only 1 after
  // the next call.
  ui.setCombo(2, 1.24);
  EXPECT_TRUE(has(combo, "hidden"));
  ui.setCombo(3, 1.26);
  EXPECT_FALSE(has(combo, "hidden"));
  // The multiplier is shown as a bonus percentage: 1.26 gives +26 %.
  EXPECT_EQ(el(combo).text, "♪ COMBO ×3 · dégâts +26 %");
  EXPECT_EQ(el(combo).replays, 1);
  ui.setCombo(3, 1.26);
  EXPECT_EQ(el(combo).replays, 1);
  ui.setCombo(7, 1.34);
  EXPECT_EQ(el(combo).text, "♪ COMBO ×7 · dégâts +34 %");
  EXPECT_EQ(el(combo).replays, 2);
  ui.setCombo(15, 1.5);
  EXPECT_EQ(el(combo).text, "♪ COMBO ×15 · dégâts +50 %");
  ui.setCombo(0, 1.2);
  EXPECT_TRUE(has(combo, "hidden"));
  ui.setCombo(3, 1.26);  // shown again: it rose from 0
  // The four pops are the rises to 3, 7 and 15 and this new rise to 3. The repeated 3 and the fall
  // to 0 added none.
  EXPECT_EQ(el(combo).replays, 4);
}

TEST_F(HudTest, ObjectiveProgressLooksAndRuleLine) {
  objectives::ObjectiveStatus status;
  status.title = "FAILLES";
  status.detail = "2 / 3";
  // Beyond 1 on purpose: the bar must stop at 100%. Further down, -0.2 must stop at 0%.
  status.progress = 1.4;
  objectives::FloorRuleStatus rule{"modifier.nope", "⚡", "Frénésie", "plus vite"};
  ui.setObjective(status, &rule, "objective.rift");
  Element panel = ui.hud.objectiveLabel;
  auto bars = inside(panel, "objective-progress-bar");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(style(bars[0], "width"), "100%");
  EXPECT_EQ(inside(panel, "objective-separator").size(), 1u);
  EXPECT_NE(el(panel).html.find("game-picto--objective"), std::string::npos);
  // a rule whose picture the atlases lack shows its symbol
  auto mods = inside(panel, "objective-mod");
  ASSERT_EQ(mods.size(), 1u);
  EXPECT_EQ(dom().allText(mods[0]), "⚡ Frénésie · plus vite");
  EXPECT_FALSE(has(panel, "danger"));

  status.progress = -0.2;
  // Leaving out the rule removes its line from the panel instead of keeping the last one shown.
  ui.setObjective(status);
  EXPECT_EQ(style(inside(panel, "objective-progress-bar")[0], "width"), "0%");
  EXPECT_TRUE(inside(panel, "objective-mod").empty());
  // An objective without progress keeps its bar in the panel, at 0%.
  status.progress.reset();
  status.danger = true;
  ui.setObjective(status);
  EXPECT_EQ(style(inside(panel, "objective-progress-bar")[0], "width"), "0%");
  EXPECT_TRUE(has(panel, "danger"));

  // Plain text replaces the whole structured panel, so no child elements remain and the danger
  // look set just before is cleared.
  ui.hud.setObjectiveText("Survivre");
  EXPECT_EQ(el(panel).text, "Survivre");
  EXPECT_FALSE(has(panel, "danger"));
  EXPECT_TRUE(dom().descendants(panel).empty());
}

TEST_F(HudTest, HiddenWordAndGateLooks) {
  objectives::ObjectiveStatus word;
  word.type = objectives::StatusType::Word;
  word.title = "MOT CACHÉ";
  word.detail = "S__N__";
  for (const char* c : {"S", "I", "G", "N", "A", "L"}) word.letters.push_back({c, false});
  // Letters 0 and 3 are S and N, matching the detail S__N__. Tiles not yet collected stay blank
  // and marked pending, so the missing letters are not given away.
  word.letters[0].collected = word.letters[3].collected = true;
  ui.setObjective(word, nullptr, "objective.word");
  Element panel = ui.hud.objectiveLabel;
  EXPECT_TRUE(has(panel, "word-objective"));
  auto tiles = inside(panel, "word-tile");
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(el(tiles[0]).text, "S");
  EXPECT_EQ(el(tiles[3]).text, "N");
  EXPECT_TRUE(has(tiles[1], "pending"));
  EXPECT_EQ(el(tiles[1]).text, "");
  // The board's tiles are separate elements, so the detail is carried as the accessible label of
  // the whole board.
  EXPECT_EQ(dom().getAttribute(inside(panel, "word-board")[0], "aria-label"), "S__N__");

  objectives::ObjectiveStatus gate;
  gate.title = "PORTE";
  gate.detail = "Stabilisez";
  // The countdown rounds up, so 0.2 still shows 1. The -1 used below is held at 0.
  gate.countdown = 0.2;
  gate.progress = 0.5;
  ui.setObjective(gate, nullptr, "ui.ascension");
  // The same panel element served the word objective just before, so the class of the old look has
  // to be taken off when the look changes.
  EXPECT_FALSE(has(panel, "word-objective"));
  EXPECT_TRUE(has(panel, "ascension-objective"));
  EXPECT_EQ(el(dom().querySelectorAll(panel, "strong")[0]).text, "1");
  gate.countdown = -1;
  gate.danger = true;
  ui.setObjective(gate, nullptr, "ui.ascension");
  EXPECT_EQ(el(dom().querySelectorAll(panel, "strong")[0]).text, "0");
  EXPECT_TRUE(has(panel, "danger"));
  gate.countdown = NAN;  // not finite: the plain look
  ui.setObjective(gate);
  EXPECT_FALSE(has(panel, "ascension-objective"));
}

TEST_F(HudTest, TheObjectiveMarkupIsKeptWhileOnlyItsProgressOrDetailMoves) {
  objectives::ObjectiveStatus status;
  status.title = "RELAIS";
  status.detail = "1 / 3";
  status.progress = 0.1;
  ui.setObjective(status, nullptr, "objective.relay");
  // Keeping the element's handle lets the later checks tell an updated element from a rebuilt one
  // that looks the same.
  Element bar = inside(ui.hud.objectiveLabel, "objective-progress-bar")[0];
  status.progress = 0.2;
  ui.setObjective(status, nullptr, "objective.relay");
  // the same fill element, so its width eases instead of jumping
  EXPECT_EQ(inside(ui.hud.objectiveLabel, "objective-progress-bar")[0], bar);
  EXPECT_EQ(style(bar, "width"), "20%");
  // a new detail is written into the panel as it stands
  Element detail = inside(ui.hud.objectiveLabel, "objective-detail")[0];
  EXPECT_EQ(el(detail).text, "1 / 3");
  status.detail = "2 / 3";
  ui.setObjective(status, nullptr, "objective.relay");
  EXPECT_EQ(inside(ui.hud.objectiveLabel, "objective-progress-bar")[0], bar);
  EXPECT_EQ(inside(ui.hud.objectiveLabel, "objective-detail")[0], detail);
  EXPECT_EQ(el(detail).text, "2 / 3");
  // another title is another panel, with the detail in it
  status.title = "FAILLES";
  ui.setObjective(status, nullptr, "objective.relay");
  EXPECT_NE(inside(ui.hud.objectiveLabel, "objective-progress-bar")[0], bar);
  // A rebuild must release the elements it replaces, here the old bar and the old detail.
  EXPECT_TRUE(dom().released.count(bar));
  EXPECT_TRUE(dom().released.count(detail));
  EXPECT_EQ(el(inside(ui.hud.objectiveLabel, "objective-detail")[0]).text, "2 / 3");
}

TEST_F(HudTest, BuffListOnWideScreensShowsEverything) {
  std::vector<ui::BuffEntry> list = {
      {"damage", "🗡", "Dégâts", 2, false, false},
      {std::nullopt, "⬡", "Plaque", 1, true, false},     // a relic row: its symbol and MAX
      {"passive.focus", "🔫", "Focus", 1, false, false},  // a passive: neither count nor tag
  };
  ui.renderBuffs(list);
  auto chips = inside(ui.hud.buffs, "buff");
  ASSERT_EQ(chips.size(), 3u);
  // Only a count above one is written out; the Focus entry below, with a count of 1, gets no count
  // element.
  EXPECT_EQ(el(inside(chips[0], "n")[0]).text, "×2");
  EXPECT_EQ(dom().allText(chips[1]), "⬡ Plaque MAX");
  EXPECT_TRUE(has(chips[1], "maxed"));
  EXPECT_TRUE(inside(chips[2], "n").empty());
  EXPECT_TRUE(inside(chips[2], "max").empty());
  EXPECT_TRUE(inside(ui.hud.buffs, "buff-summary").empty());
  EXPECT_FALSE(has(ui.hud.buffs, "compact"));
}

TEST_F(HudTest, CompactBuffListShowsTheNewOnesThenTheLastAndExpands) {
  // Makes the small touch screen query match, which switches the list to its compact form.
  dom().mediaMatches.insert("(max-width: 620px) and (pointer: coarse)");
  std::vector<ui::BuffEntry> list;
  for (const char* n : {"A", "B", "C", "D", "E"}) list.push_back({std::nullopt, "•", n, 1, false, false});
  list[2].isNew = true;
  ui.renderBuffs(list);
  auto names = [&] {
    std::vector<std::string> out;
    for (Element c : inside(ui.hud.buffs, "buff")) out.push_back(dom().allText(c));
    return out;
  };
  // Three chips fit. C is new and comes first, then D and E fill the remaining places from the end
  // of the list. A and B are left out, hence the +2 on the button.
  EXPECT_EQ(names(), (std::vector<std::string>{"• C", "• D", "• E"}));
  auto buttons = inside(ui.hud.buffs, "buff-summary");
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(el(buttons[0]).text, "+2");
  EXPECT_TRUE(has(ui.hud.buffs, "compact"));

  // a click outside the button changes nothing; one on it expands
  Element chip = inside(ui.hud.buffs, "buff")[0];
  dom().fire(ui.hud.buffs, [&] {
    platform::DomEvent e;
    e.type = "click";
    return e;
  }());
  dom().el(chip);
  // The handler is given the clicked element directly. A chip is not the summary button, so the
  // list stays at three.
  ui.hud.handleBuffsClick(chip);
  EXPECT_EQ(names().size(), 3u);
  ui.hud.handleBuffsClick(buttons[0]);
  EXPECT_EQ(names().size(), 5u);
  EXPECT_TRUE(has(ui.hud.buffs, "expanded"));
  // Expanding redraws the list, so the button is looked up again before its text and state are
  // read.
  buttons = inside(ui.hud.buffs, "buff-summary");
  EXPECT_EQ(el(buttons[0]).text, "−");
  EXPECT_EQ(dom().getAttribute(buttons[0], "aria-expanded"), "true");

  // Three entries fit without folding, so the button goes away even though the list was left
  // expanded.
  list.resize(3);
  ui.renderBuffs(list);
  EXPECT_TRUE(inside(ui.hud.buffs, "buff-summary").empty());
}

TEST_F(HudTest, ANewBuffChipPopsOnce) {
  std::vector<ui::BuffEntry> list = {{"damage", "🗡", "Dégâts", 1, false, true}};
  ui.renderBuffs(list);
  EXPECT_EQ(inside(ui.hud.buffs, "pop").size(), 1u);
  // The write counter covers the whole page, so an equal count after the second render proves that
  // it touched nothing.
  const int writes = dom().writes;
  ui.renderBuffs(list);  // the same list: nothing rewritten, the pop plays on
  EXPECT_EQ(dom().writes, writes);
  list.push_back({"armor", "🛡", "Armure", 1, false, false});
  ui.renderBuffs(list);  // rebuilt around it: the chip does not pop again
  EXPECT_TRUE(inside(ui.hud.buffs, "pop").empty());
  // The entry has been flagged as new all along, so the flag alone does not start a pop; the
  // raised count does.
  list[0].count = 2;  // taken again: a new pick, a new pop
  ui.renderBuffs(list);
  EXPECT_EQ(inside(ui.hud.buffs, "pop").size(), 1u);
}

TEST_F(HudTest, LiveRankPanel) {
  // First run on the board: a best floor of 0 reads as none, a missing floor record reads as a
  // dash, and with the last flag false no flash is played.
  ui.setLiveRank({1, 1, 0, 1, std::nullopt, 7, false});
  EXPECT_EQ(el(ui.hud.lrRank).text, "#1/1");
  EXPECT_EQ(el(ui.hud.lrBest).text, "aucun");
  EXPECT_EQ(el(ui.hud.lrFloorBest).text, "—");
  EXPECT_EQ(el(ui.hud.lrFloorTime).text, "0:07");
  EXPECT_EQ(el(ui.hud.liveRank).replays, 0);
  // The record's 83 seconds are written as 1:23, followed by the holder's name. The last flag
  // starts the flash.
  ui.setLiveRank({3, 12, 6, 4, ui::FloorBestInfo{"<i>Zoé</i>", 83}, 61, true});
  EXPECT_EQ(el(ui.hud.lrRank).text, "#3/12");
  EXPECT_EQ(el(ui.hud.lrBest).text, "étage 6");
  EXPECT_EQ(el(ui.hud.lrFloor).text, "4");
  EXPECT_EQ(el(ui.hud.lrFloorBest).text, "1:23 (<i>Zoé</i>)");  // a name is text
  EXPECT_TRUE(has(ui.hud.liveRank, "flash"));
  EXPECT_EQ(el(ui.hud.liveRank).replays, 1);
}

TEST_F(HudTest, BossBar) {
  ui.showBossBar("L'ŒIL");
  EXPECT_FALSE(has(ui.hud.bossBarWrap, "hidden"));
  EXPECT_EQ(el(ui.hud.bossName).text, "L'ŒIL");
  ui.setBossHP(1.2);
  // Unlike the health bar, this width is not capped above 100%; only values below zero are held at
  // 0%.
  EXPECT_EQ(style(ui.hud.bossBar, "width"), "120%");  // the track clips it
  ui.setBossHP(-0.1);
  EXPECT_EQ(style(ui.hud.bossBar, "width"), "0%");
  ui.hideBossBar();
  EXPECT_TRUE(has(ui.hud.bossBarWrap, "hidden"));
}

// The HUD runs every frame: a frame whose values did not change writes nothing.
TEST_F(HudTest, ASteadyFrameWritesNothing) {
  objectives::ObjectiveStatus status;
  status.title = "FAILLES";
  status.detail = "1 / 3";
  status.progress = 0.33;
  objectives::FloorRuleStatus rule{"modifier.fog", "🌫", "Brouillard", "vue réduite"};
  std::vector<ui::BuffEntry> buffs = {{"damage", "🗡", "Dégâts", 2, false, true}};
  ui::LiveRankInfo rank{2, 5, 3, 2, ui::FloorBestInfo{"Ana", 70}, 12, false};
  // Calls the setters with captured values that stay the same between frames, so the time is the
  // only thing that can differ.
  auto frame = [&](double time) {
    ui.setPowerCharges({false, 0.4, true, 1});
    ui.setObjective(status, &rule, "objective.rift");
    ui.setCombo(4, 1.28);
    ui.setTimer(time);
    ui.setDashCooldown(false);
    ui.renderBuffs(buffs);
    ui.setLiveRank(rank);
    ui.setBossHP(0.5);
    ui.setHP(70, 100);
  };
  // The first frame fills the page and may write freely; counting starts after it.
  frame(61.0);
  const int before = dom().writes;
  // Both 61.0 and 61.2 read 1:01. The comparison has to be made on the shown text, since the raw
  // time does change.
  frame(61.2);  // the same second
  EXPECT_EQ(dom().writes, before);
  frame(62.0);  // the timer's text changed: that one write
  EXPECT_EQ(dom().writes, before + 1);
}

TEST_F(HudTest, HostileTextShowsAsTextAndCreatesNoElement) {
  // Holds tags and an already escaped ampersand, and is passed in every text field below,
  // including the picture and buff identifiers.
  const std::string evil = "<img src=x onerror=alert(1)><script>x</script>&amp;";
  objectives::ObjectiveStatus status;
  status.title = evil;
  status.detail = evil;
  objectives::FloorRuleStatus rule{evil, evil, evil, evil};
  ui.setObjective(status, &rule, evil);
  ui.renderBuffs({{evil, evil, evil, 2, true, true}});
  objectives::ObjectiveStatus word;
  word.type = objectives::StatusType::Word;
  word.detail = evil;
  word.letters = {{evil, true}};
  for (Element root : {ui.hud.objectiveLabel, ui.hud.buffs}) {
    for (Element e : dom().descendants(root)) {
      EXPECT_NE(el(e).tag, "img");
      EXPECT_NE(el(e).tag, "script");
    }
    // Finding the tag in the visible text shows that the string was displayed in full view and not
    // silently dropped.
    EXPECT_NE(dom().allText(root).find("<img src=x"), std::string::npos);
  }
  // The word look builds its own markup, with letters and an accessible label, so it needs the
  // same check separately.
  ui.setObjective(word);
  for (Element e : dom().descendants(ui.hud.objectiveLabel)) EXPECT_NE(el(e).tag, "img");
  EXPECT_NE(dom().allText(ui.hud.objectiveLabel).find("<script>"), std::string::npos);
}

TEST_F(HudTest, TheTopInsetIsTheLowestOfThePanelsHangingFromTheTop) {
  // A narrow window: the HUD block, the live rank under it and the compact buff list.
  dom().rects[ui.hud.root] = {0, 0, 390, 150};
  dom().rects[ui.hud.liveRank] = {266, 198, 116, 74};
  dom().rects[ui.hud.buffs] = {8, 158, 190, 90};
  // Rectangles are x, y, width and height. The bottoms are 150 for the block, 198 + 74 = 272 for
  // the rank and 158 + 90 = 248 for the buffs, so the rank decides.
  EXPECT_DOUBLE_EQ(ui::hudTopInset(ui, 844), 272);

  // A wide window: the buff list stands at the bottom and does not count; nor does a hidden
  // panel.
  dom().rects[ui.hud.buffs] = {10, 560, 150, 150};
  dom().undisplayed = {ui.hud.liveRank};
  EXPECT_DOUBLE_EQ(ui::hudTopInset(ui, 720), 150);
  dom().undisplayed = {ui.hud.root, ui.hud.liveRank};
  // With the remaining top panels hidden there is nothing to keep clear of, and the inset falls to
  // 0 although the buff list is still displayed.
  EXPECT_DOUBLE_EQ(ui::hudTopInset(ui, 720), 0);
}

}  // namespace
