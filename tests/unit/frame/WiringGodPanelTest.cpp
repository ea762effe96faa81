// The developer mode through the page: the menu built again when the mode is switched there,
// and an objective forced from the panel over a paused run.
#include <string>

#include "audio/RhythmClock.hpp"
#include "objectives/ObjectiveDefs.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringGodPanelTest : public GameTest {
 public:
  void press(const std::string& key) { platform.window.key("keydown", "", key); }
  long lockedClassCards() {
    long n = 0;
    for (auto card : cards("class-cards", ".class-card")) n += platform.dom.hasClass(card, "locked");
    return n;
  }
};

// The mode opens every class: switched on the menu, the cards open at once, and close again.
TEST_F(WiringGodPanelTest, SwitchingTheModeOnTheMenuOpensAndClosesTheClassCards) {
  g();
  const long locked = lockedClassCards();
  ASSERT_GT(locked, 0);
  press("F10");
  EXPECT_EQ(lockedClassCards(), 0);
  EXPECT_FALSE(hidden("menu-screen"));
  press("F10");
  EXPECT_EQ(lockedClassCards(), locked);
}

// Over the pause: the floor takes the picked kind, the combo starts again, the toast names the
// new objective and the run goes on.
TEST_F(WiringGodPanelTest, AnObjectiveForcedOverThePauseReplacesTheFloorsAndResumes) {
  platform.storage.items["zelmor_local_godmode"] = "1";
  start();
  toughen();
  frames(2);
  const std::string before(objective()->kindId());
  rhythm().combo = 12;
  press("Escape");
  ASSERT_EQ(state(), frame::GameState::Paused);
  press("g");
  ASSERT_FALSE(hidden("god-panel"));
  // the objective cards come first, in catalogue order
  const auto buttons = cards("god-obj-cards", ".god-obj-btn");
  std::size_t pick = 0;
  while (pick < objectives::OBJECTIVE_DEFS.size() && objectives::OBJECTIVE_DEFS[pick].id == before) ++pick;
  ASSERT_LT(pick, objectives::OBJECTIVE_DEFS.size());
  const std::string kind(objectives::OBJECTIVE_DEFS[pick].id);
  platform.dom.click(buttons.at(pick));
  EXPECT_TRUE(hidden("god-panel"));
  EXPECT_EQ(state(), frame::GameState::Running);
  EXPECT_TRUE(hidden("pause-screen"));
  EXPECT_EQ(objective()->kindId(), kind);
  EXPECT_EQ(rhythm().combo, 0);
  EXPECT_EQ(gametest::words(text("toast")), "OBJECTIF : " + floor().objective()->intro);
}

}  // namespace
