#include <gtest/gtest.h>

#include "core/Settings.hpp"
#include "support/FakePlatform.hpp"
#include "support/PageLoader.hpp"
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
    for (std::size_t i = 0; i < ui.gamepadItems.size(); ++i)
      if (focused(ui.gamepadItems[i])) {
        EXPECT_EQ(found, -1) << "two focused elements";
        found = static_cast<int>(i);
      }
    return found;
  }

  fakes::FakePlatform platform;
  std::vector<Element> page = uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  UIManager ui;  // bound to the page above (members initialise in order)
};

TEST_F(GamepadFocusTest, MovesWrapAroundBothWays) {
  ui.setGamepadItems({ui.resumeBtn, ui.pauseHelpBtn, ui.pauseOptionsBtn, ui.abandonBtn});
  EXPECT_EQ(ui.gamepadIndex, 0);
  EXPECT_EQ(focusedIndex(ui), 0);
  EXPECT_TRUE(dom().el(ui.resumeBtn).scrolledIntoView);

  ui.moveGamepadFocus("up");  // first -> last
  EXPECT_EQ(ui.gamepadIndex, 3);
  EXPECT_EQ(focusedIndex(ui), 3);
  ui.moveGamepadFocus("down");  // last -> first
  EXPECT_EQ(focusedIndex(ui), 0);
  ui.moveGamepadFocus("right");
  ui.moveGamepadFocus("right");
  EXPECT_EQ(focusedIndex(ui), 2);
  ui.moveGamepadFocus("left");
  EXPECT_EQ(focusedIndex(ui), 1);
  ui.moveGamepadFocus("sideways");
  EXPECT_EQ(focusedIndex(ui), 1);
}

TEST_F(GamepadFocusTest, DropsMissingAndDisabledEntriesAndClampsTheDefault) {
  dom().setAttribute(ui.pauseHelpBtn, "disabled", "");
  ui.setGamepadItems({0, ui.resumeBtn, ui.pauseHelpBtn, 0, ui.abandonBtn}, 7);
  EXPECT_EQ(ui.gamepadItems, (std::vector<Element>{ui.resumeBtn, ui.abandonBtn}));
  EXPECT_EQ(ui.gamepadIndex, 1);
  EXPECT_TRUE(focused(ui.abandonBtn));

  ui.setGamepadItems({ui.restartBtn}, -3);  // replacing the list takes the old focus away
  EXPECT_FALSE(focused(ui.abandonBtn));
  EXPECT_EQ(ui.gamepadIndex, 0);

  ui.setGamepadItems({0, 0});
  EXPECT_TRUE(ui.gamepadItems.empty());
  EXPECT_EQ(ui.gamepadIndex, -1);
  EXPECT_FALSE(focused(ui.restartBtn));
}

TEST_F(GamepadFocusTest, ConfirmClicksTheFocusedElement) {
  EXPECT_FALSE(ui.activateGamepadFocus());
  ui.moveGamepadFocus("down");  // nothing to move
  EXPECT_EQ(ui.gamepadIndex, -1);

  int clicks = 0;
  dom().addEventListener(ui.abandonBtn, "click", [&](platform::DomEvent&) { ++clicks; }, {});
  ui.setGamepadItems({ui.resumeBtn, ui.abandonBtn}, 1);
  EXPECT_TRUE(ui.activateGamepadFocus());
  EXPECT_EQ(clicks, 1);

  // A click handler that replaces the list (as a screen change does) is safe.
  dom().addEventListener(ui.resumeBtn, "click", [&](platform::DomEvent&) { ui.clearGamepadFocus(); }, {});
  ui.setGamepadItems({ui.resumeBtn, ui.abandonBtn});
  EXPECT_TRUE(ui.activateGamepadFocus());
  EXPECT_TRUE(ui.gamepadItems.empty());
  EXPECT_FALSE(focused(ui.resumeBtn));
}

TEST_F(GamepadFocusTest, LeftAndRightStepTheFocusedSliderByFiveSteps) {
  ui.setGamepadItems({ui.musicVolume, ui.sfxVolume, ui.fullscreenBtn, ui.langFrBtn, ui.langEnBtn, ui.resetSaveBtn,
                      ui.optionsBackBtn});
  dom().setValue(ui.musicVolume, "98");
  ui.moveGamepadFocus("right");
  EXPECT_EQ(dom().value(ui.musicVolume), "100");
  EXPECT_DOUBLE_EQ(core::Settings::load().musicVolume, 1.0);  // its input listener stored it
  EXPECT_EQ(ui.gamepadIndex, 0);                              // the focus stays on the slider

  dom().setValue(ui.musicVolume, "3");
  ui.moveGamepadFocus("left");
  EXPECT_EQ(dom().value(ui.musicVolume), "0");
  EXPECT_DOUBLE_EQ(core::Settings::load().musicVolume, 0.0);

  ui.moveGamepadFocus("down");  // up and down leave the slider
  EXPECT_EQ(ui.gamepadIndex, 1);
  dom().setValue(ui.sfxVolume, "50");
  ui.moveGamepadFocus("left");
  EXPECT_EQ(dom().value(ui.sfxVolume), "45");
  EXPECT_DOUBLE_EQ(core::Settings::load().sfxVolume, 0.45);
  ui.moveGamepadFocus("up");
  EXPECT_EQ(ui.gamepadIndex, 0);
}

TEST_F(GamepadFocusTest, SliderBoundsDefaultWhenMissingZeroOrNotANumber) {
  struct Case {
    std::map<std::string, std::string> attrs;
    const char* value;
    const char* dir;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "50", "right", "55"},                                         // step 1, 0..100
      {{{"step", "0"}, {"max", "0"}}, "97", "right", "100"},             // zero reads as the default
      {{{"step", "abc"}, {"min", "x"}}, "2", "left", "0"},               // not a number too
      {{{"step", "2"}, {"min", "10"}, {"max", "1000"}}, "12", "left", "10"},
      {{{"step", "0.1"}, {"max", "1"}}, "0.2", "right", "0.7"},
      {{{"step", "10"}, {"max", "1000"}}, "900", "right", "950"},
  };
  for (const auto& c : cases) {
    Element slider = dom().add("", "input");
    dom().setAttribute(slider, "type", "range");
    for (const auto& [k, v] : c.attrs) dom().setAttribute(slider, k, v);
    dom().setValue(slider, c.value);
    int inputs = 0;
    dom().addEventListener(slider, "input", [&](platform::DomEvent&) { ++inputs; }, {});
    ui.setGamepadItems({slider, ui.resumeBtn});
    ui.moveGamepadFocus(c.dir);
    EXPECT_EQ(dom().value(slider), c.expected) << c.value << " " << c.dir;
    EXPECT_EQ(inputs, 1);
  }
}

TEST_F(GamepadFocusTest, MenuListStartsOnTheSelectedClassCard) {
  std::vector<Element> cards;
  for (const char* id : {"bare", "blade", "gunner"}) {
    Element card = dom().add("", "button", ui.classCards);
    dom().addClass(card, "class-card");
    dom().setAttribute(card, "data-class-id", id);
    cards.push_back(card);
  }
  Element track = dom().add("", "button", ui.jukeboxTrackList);
  ui.menuSelectedClassId = "gunner";

  ui.showMenuFocus();  // developer toggle hidden: the cards come first
  std::vector<Element> expected = cards;
  for (Element e : {ui.startRunBtn, ui.dailyAscensionBtn, ui.dailyInfoBtn, ui.helpBtn, ui.optionsBtn, ui.lbToggle,
                    ui.archivesBtn, ui.jukeboxPrevBtn, ui.jukeboxPlayBtn, ui.jukeboxNextBtn, track})
    expected.push_back(e);
  EXPECT_EQ(ui.gamepadItems, expected);
  EXPECT_EQ(ui.gamepadIndex, 2);

  dom().removeClass(ui.godToggleBtn, "hidden");  // developer mode available: the toggle leads
  ui.showMenuFocus();
  EXPECT_EQ(ui.gamepadItems.front(), ui.godToggleBtn);
  EXPECT_EQ(ui.gamepadIndex, 3);
  EXPECT_TRUE(focused(cards[2]));

  ui.menuSelectedClassId = "tank";  // no card of that class: the first card
  ui.showMenuFocus();
  EXPECT_EQ(ui.gamepadIndex, 1);
  ui.menuSelectedClassId.reset();
  dom().addClass(ui.godToggleBtn, "hidden");
  ui.showMenuFocus();
  EXPECT_EQ(ui.gamepadIndex, 0);
  EXPECT_TRUE(focused(cards[0]));
}

}  // namespace
