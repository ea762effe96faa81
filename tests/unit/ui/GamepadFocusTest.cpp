#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
#include "support/PageRecords.hpp"
#include "ui/UIManager.hpp"

namespace {

using platform::Element;
using ui::UIManager;

class GamepadFocusTest : public ::testing::Test {
 protected:
  fakes::FakeDom& dom() { return platform.dom; }
  bool focused(Element e) { return dom().hasClass(e, "gamepad-focus"); }
  // The position of the one focused element of the list, -1 when none; fails on two.
  int focusedIndex(const UIManager& ui) {
    int found = -1;
    for (std::size_t i = 0; i < ui.focus().items.size(); ++i)
      if (focused(ui.focus().items[i])) {
        EXPECT_EQ(found, -1) << "two focused elements";
        found = static_cast<int>(i);
      }
    return found;
  }

  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  fakes::PageRecords records{platform::current()};
  UIManager ui{platform::current(), records};  // bound to the page above (members initialise in order)
};

TEST_F(GamepadFocusTest, MovesWrapAroundBothWays) {
  ui.focus().set({ui.pause.resumeBtn, ui.pause.helpBtn, ui.pause.optionsBtn, ui.pause.abandonBtn});
  EXPECT_EQ(ui.focus().index, 0);
  EXPECT_EQ(focusedIndex(ui), 0);
  EXPECT_TRUE(dom().el(ui.pause.resumeBtn).scrolledIntoView);

  ui.moveGamepadFocus(core::PadDirection::Up);  // first -> last
  EXPECT_EQ(ui.focus().index, 3);
  EXPECT_EQ(focusedIndex(ui), 3);
  ui.moveGamepadFocus(core::PadDirection::Down);  // last -> first
  EXPECT_EQ(focusedIndex(ui), 0);
  ui.moveGamepadFocus(core::PadDirection::Right);
  ui.moveGamepadFocus(core::PadDirection::Right);
  EXPECT_EQ(focusedIndex(ui), 2);
  ui.moveGamepadFocus(core::PadDirection::Left);
  EXPECT_EQ(focusedIndex(ui), 1);
}

TEST_F(GamepadFocusTest, DropsMissingAndDisabledEntriesAndClampsTheDefault) {
  dom().setAttribute(ui.pause.helpBtn, "disabled", "");
  ui.focus().set({0, ui.pause.resumeBtn, ui.pause.helpBtn, 0, ui.pause.abandonBtn}, 7);
  EXPECT_EQ(ui.focus().items, (std::vector<Element>{ui.pause.resumeBtn, ui.pause.abandonBtn}));
  EXPECT_EQ(ui.focus().index, 1);
  EXPECT_TRUE(focused(ui.pause.abandonBtn));

  ui.focus().set({ui.gameOver.restartBtn}, -3);  // replacing the list takes the old focus away
  EXPECT_FALSE(focused(ui.pause.abandonBtn));
  EXPECT_EQ(ui.focus().index, 0);

  ui.focus().set({0, 0});
  EXPECT_TRUE(ui.focus().items.empty());
  EXPECT_EQ(ui.focus().index, -1);
  EXPECT_FALSE(focused(ui.gameOver.restartBtn));
}

TEST_F(GamepadFocusTest, ConfirmClicksTheFocusedElement) {
  EXPECT_FALSE(ui.activateGamepadFocus());
  ui.moveGamepadFocus(core::PadDirection::Down);  // nothing to move
  EXPECT_EQ(ui.focus().index, -1);

  int clicks = 0;
  dom().addEventListener(ui.pause.abandonBtn, "click", [&](platform::DomEvent&) { ++clicks; }, {});
  ui.focus().set({ui.pause.resumeBtn, ui.pause.abandonBtn}, 1);
  EXPECT_TRUE(ui.activateGamepadFocus());
  EXPECT_EQ(clicks, 1);

  // A click handler that replaces the list (as a screen change does) is safe.
  dom().addEventListener(ui.pause.resumeBtn, "click", [&](platform::DomEvent&) { ui.focus().clear(); }, {});
  ui.focus().set({ui.pause.resumeBtn, ui.pause.abandonBtn});
  EXPECT_TRUE(ui.activateGamepadFocus());
  EXPECT_TRUE(ui.focus().items.empty());
  EXPECT_FALSE(focused(ui.pause.resumeBtn));
}

TEST_F(GamepadFocusTest, LeftAndRightStepTheFocusedSliderByFiveSteps) {
  ui.focus().set({ui.options.musicVolume, ui.options.sfxVolume, ui.options.fullscreenBtn, ui.options.langFrBtn,
                  ui.options.langEnBtn, ui.options.resetSaveBtn, ui.options.backBtn});
  dom().setValue(ui.options.musicVolume, "98");
  ui.moveGamepadFocus(core::PadDirection::Right);
  EXPECT_EQ(dom().value(ui.options.musicVolume), "100");
  EXPECT_DOUBLE_EQ(records::Settings(platform.storage, platform.window).load().musicVolume,
                   1.0);           // its input listener stored it
  EXPECT_EQ(ui.focus().index, 0);  // the focus stays on the slider

  dom().setValue(ui.options.musicVolume, "3");
  ui.moveGamepadFocus(core::PadDirection::Left);
  EXPECT_EQ(dom().value(ui.options.musicVolume), "0");
  EXPECT_DOUBLE_EQ(records::Settings(platform.storage, platform.window).load().musicVolume, 0.0);

  ui.moveGamepadFocus(core::PadDirection::Down);  // up and down leave the slider
  EXPECT_EQ(ui.focus().index, 1);
  dom().setValue(ui.options.sfxVolume, "50");
  ui.moveGamepadFocus(core::PadDirection::Left);
  EXPECT_EQ(dom().value(ui.options.sfxVolume), "45");
  EXPECT_DOUBLE_EQ(records::Settings(platform.storage, platform.window).load().sfxVolume, 0.45);
  ui.moveGamepadFocus(core::PadDirection::Up);
  EXPECT_EQ(ui.focus().index, 0);
}

TEST_F(GamepadFocusTest, SliderBoundsDefaultWhenMissingZeroOrNotANumber) {
  struct Case {
    std::map<std::string, std::string> attrs;
    const char* value;
    core::PadDirection dir;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "50", core::PadDirection::Right, "55"},                              // step 1, 0..100
      {{{"step", "0"}, {"max", "0"}}, "97", core::PadDirection::Right, "100"},  // zero reads as the default
      {{{"step", "abc"}, {"min", "x"}}, "2", core::PadDirection::Left, "0"},    // not a number too
      {{{"step", "2"}, {"min", "10"}, {"max", "1000"}}, "12", core::PadDirection::Left, "10"},
      {{{"step", "0.1"}, {"max", "1"}}, "0.2", core::PadDirection::Right, "0.7"},
      {{{"step", "10"}, {"max", "1000"}}, "900", core::PadDirection::Right, "950"},
  };
  for (const auto& c : cases) {
    Element slider = dom().add("", "input");
    dom().setAttribute(slider, "type", "range");
    for (const auto& [k, v] : c.attrs) dom().setAttribute(slider, k, v);
    dom().setValue(slider, c.value);
    int inputs = 0;
    dom().addEventListener(slider, "input", [&](platform::DomEvent&) { ++inputs; }, {});
    ui.focus().set({slider, ui.pause.resumeBtn});
    ui.moveGamepadFocus(c.dir);
    EXPECT_EQ(dom().value(slider), c.expected) << c.value;
    EXPECT_EQ(inputs, 1);
  }
}

TEST_F(GamepadFocusTest, MenuListLeavesOutTheSelectedCardAndStartsOnStart) {
  std::vector<Element> cards;
  for (const char* id : {"bare", "blade", "gunner"}) {
    Element card = dom().add("", "button", ui.menu.classCards);
    dom().addClass(card, "class-card");
    dom().setAttribute(card, "data-class-id", id);
    cards.push_back(card);
  }
  Element track = dom().add("", "button", ui.jukebox.trackList);
  ui.menu.selectedClassId = "gunner";

  ui.showMenuFocus();  // developer toggle hidden: the cards come first, but the selected one
  std::vector<Element> expected = {cards[0], cards[1]};
  for (Element e :
       {ui.menu.startRunBtn, ui.profile.dailyAscensionBtn, ui.profile.dailyInfoBtn, ui.menu.helpBtn, ui.menu.optionsBtn,
        ui.menu.lbToggle, ui.menu.archivesBtn, ui.jukebox.prevBtn, ui.jukebox.playBtn, ui.jukebox.nextBtn, track})
    expected.push_back(e);
  EXPECT_EQ(ui.focus().items, expected);
  EXPECT_EQ(ui.focus().index, 2);
  EXPECT_TRUE(focused(ui.menu.startRunBtn));

  dom().removeClass(ui.godPanel.godToggleBtn, "hidden");  // developer mode available: the toggle leads
  ui.showMenuFocus();
  EXPECT_EQ(ui.focus().items.front(), ui.godPanel.godToggleBtn);
  EXPECT_EQ(ui.focus().index, 3);
  EXPECT_TRUE(focused(ui.menu.startRunBtn));

  ui.menu.selectedClassId = "tank";  // no card of that class: every card shows
  ui.showMenuFocus();
  EXPECT_EQ(ui.focus().index, 4);
}

TEST_F(GamepadFocusTest, OnlyControlsThePageLaysOutTakeTheFocus) {
  const Element a = ui.pause.resumeBtn, b = ui.pause.helpBtn, c = ui.pause.optionsBtn, d = ui.pause.abandonBtn;
  struct Case {
    std::set<Element> undisplayed;
    int defaultIndex;
    std::vector<Element> list;
    Element focus;
  };
  const Case cases[] = {
      {{b}, 1, {a, c, d}, c},    // the default hidden: the next shown control
      {{c, d}, 3, {a, b}, b},    // none shown from the default on: the last before it
      {{a, b, c, d}, 0, {}, 0},  // nothing shown: no list
      {{}, 2, {a, b, c, d}, c},  // all shown: as asked
  };
  for (const auto& k : cases) {
    dom().undisplayed = k.undisplayed;
    ui.focus().set({a, b, c, d}, k.defaultIndex);
    EXPECT_EQ(ui.focus().items, k.list);
    if (k.focus) EXPECT_TRUE(focused(k.focus));
    EXPECT_EQ(focusedIndex(ui), k.focus ? ui.focus().index : -1);
  }

  // Under a block the window does not lay out (the menu's name row on a narrow window).
  dom().undisplayed = {dom().el(ui.pause.helpBtn).parent};
  ui.focus().set({a, b});
  EXPECT_TRUE(ui.focus().items.empty());
}

TEST_F(GamepadFocusTest, MovesStepOverAControlHiddenSinceTheListWasSet) {
  const Element a = ui.pause.resumeBtn, b = ui.pause.helpBtn, c = ui.pause.optionsBtn;
  ui.focus().set({a, b, c});
  dom().undisplayed = {b};
  ui.moveGamepadFocus(core::PadDirection::Down);
  EXPECT_TRUE(focused(c));
  ui.moveGamepadFocus(core::PadDirection::Up);
  EXPECT_TRUE(focused(a));
  dom().undisplayed = {a, b, c};  // nothing left to land on: the focus stays
  ui.moveGamepadFocus(core::PadDirection::Down);
  EXPECT_EQ(ui.focus().index, 0);
}

TEST_F(GamepadFocusTest, TheMenuLeavesOutADeveloperToggleItsLayoutDoesNotShow) {
  dom().removeClass(ui.godPanel.godToggleBtn, "hidden");
  ui.showMenuFocus();
  EXPECT_EQ(ui.focus().items.front(), ui.godPanel.godToggleBtn);
  dom().undisplayed = {dom().el(ui.godPanel.godToggleBtn).parent};
  ui.showMenuFocus();
  EXPECT_EQ(std::count(ui.focus().items.begin(), ui.focus().items.end(), ui.godPanel.godToggleBtn), 0);
  EXPECT_TRUE(focused(ui.menu.startRunBtn));  // the default still lands on the start button
}

TEST_F(GamepadFocusTest, APointerTakesTheRingOffUntilThePadActsAgain) {
  int clicks = 0;
  dom().addEventListener(ui.pause.resumeBtn, "click", [&](platform::DomEvent&) { ++clicks; }, {});
  ui.focus().set({ui.pause.resumeBtn, ui.pause.helpBtn, ui.pause.abandonBtn});
  EXPECT_TRUE(focused(ui.pause.resumeBtn));

  platform::DomEvent move;
  move.type = "pointermove";
  dom().fire(dom().documentElement(), move);
  EXPECT_EQ(focusedIndex(ui), -1);  // no ring shows
  EXPECT_EQ(ui.focus().index, 0);   // but the pad's place is kept

  // A new screen's list set while the pointer is in use shows no ring either.
  ui.focus().set({ui.pause.resumeBtn, ui.pause.helpBtn, ui.pause.abandonBtn});
  EXPECT_EQ(focusedIndex(ui), -1);
  EXPECT_TRUE(ui.activateGamepadFocus());  // the pad's confirm clicks the kept place, ring back on
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(focused(ui.pause.resumeBtn));

  platform::DomEvent down;
  down.type = "pointerdown";
  dom().fire(dom().documentElement(), down);
  EXPECT_EQ(focusedIndex(ui), -1);
  ui.moveGamepadFocus(core::PadDirection::Down);
  EXPECT_TRUE(focused(ui.pause.helpBtn));
}
}  // namespace
