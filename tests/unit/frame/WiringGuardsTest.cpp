// What the game object does for the moments its usual order does not cover: a run started from
// the developer console over a screen left open, the HUD kept away until the power is picked,
// a pad tap read by the frame itself between two of the pad's samples, and the sound woken by
// a pad press only.
#include <functional>
#include <string>

#include "input/Input.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringGuardsTest : public GameTest {
 public:
  platform::GamepadState pad(int pressedButton = -1) {
    platform::GamepadState p;
    p.connected = true;
    p.mapping = "standard";
    p.buttons.resize(17);
    p.axes = {0, 0, 0, 0};
    if (pressedButton >= 0) p.buttons[pressedButton].pressed = true;
    return p;
  }
};

// The console's start (the developer's own machine) calls startRun in whatever state the run is.
TEST_F(WiringGuardsTest, ARunStartedOverAnOpenScreenClosesIt) {
  struct Case {
    const char* name;
    const char* element;
    std::function<void(WiringGuardsTest&)> open;
  };
  const Case cases[] = {
      {"floor clear", "floorclear-screen", [](WiringGuardsTest& t) { probe::completeFloor(t.g()); }},
      {"card offer", "levelup-screen", [](WiringGuardsTest& t) { t.levelUp(); }},
      {"passage choice", "power-select-screen",
       [](WiringGuardsTest& t) {
         probe::completeFloor(t.g());
         t.platform.timers.advance(2600);
       }},
      {"boss bar", "boss-bar-wrap",
       [](WiringGuardsTest& t) {
         probe::bringBoss(t.g(), {400, 0});
         t.frames(1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    toughen();
    c.open(*this);
    ASSERT_FALSE(hidden(c.element));
    start("tank", "magnet");
    EXPECT_TRUE(hidden(c.element));
    EXPECT_EQ(state(), frame::GameState::Running);
    EXPECT_EQ(run().floor, 1);
    // the old floor's timer for its next screen finds another run
    platform.timers.advance(2600);
    frames(2);
    EXPECT_TRUE(hidden("floorclear-screen"));
    EXPECT_TRUE(hidden("power-select-screen"));
    EXPECT_TRUE(hidden("levelup-screen"));
    EXPECT_EQ(state(), frame::GameState::Running);
  }
}

TEST_F(WiringGuardsTest, TheHudStaysHiddenThroughThePowerChoiceAndShowsWithTheRun) {
  const char* hud[] = {"hud", "dash-btn", "power-a-btn", "power-e-btn", "pause-btn", "live-rank"};
  g();
  for (const char* el : hud) EXPECT_TRUE(hidden(el)) << "menu: " << el;
  click("start-run-btn");
  ASSERT_FALSE(hidden("power-select-screen"));
  EXPECT_TRUE(hidden("menu-screen"));
  for (const char* el : hud) EXPECT_TRUE(hidden(el)) << "power choice: " << el;
  bool picked = false;
  for (const auto& card : cards("power-cards", ".upgrade-card"))
    if (!picked && !platform.dom.hasClass(card, "locked")) {
      platform.dom.click(card);
      picked = true;
    }
  ASSERT_TRUE(picked);
  EXPECT_EQ(state(), frame::GameState::Running);
  EXPECT_TRUE(hidden("power-select-screen"));
  for (const char* el : hud) EXPECT_FALSE(hidden(el)) << "run: " << el;
}

// The pad is sampled on its own timer too; a tap that falls after a sample and before the next
// frame still acts in that frame, and one let go before the next sample is not lost.
TEST_F(WiringGuardsTest, APadTapBetweenTwoSamplesActsInTheNextFrame) {
  start();
  toughen();
  platform.gamepads.pads = {pad()};
  frames(2);
  ASSERT_EQ(state(), frame::GameState::Running);
  // up to the moment a sample has just been taken
  const int before = platform.gamepads.polls;
  for (int i = 0; i < 40 && platform.gamepads.polls == before; ++i) platform.timers.advance(1);
  ASSERT_GT(platform.gamepads.polls, before);
  const int sampled = platform.gamepads.polls;
  // Start goes down, and a frame comes well before the next sample
  platform.gamepads.pads = {pad(9)};
  platform.timers.runFrame(input::Input::SAMPLE_EVERY_MS / 2);
  EXPECT_EQ(state(), frame::GameState::Paused);
  EXPECT_FALSE(hidden("pause-screen"));
  // the pad was read by that frame, not by a sample
  EXPECT_EQ(platform.gamepads.polls, sampled + 1);
  // let go before any sample saw it: the pause stays, nothing toggles it back
  platform.gamepads.pads = {pad()};
  frames(3);
  EXPECT_EQ(state(), frame::GameState::Paused);
}

// A press wakes the sound (a pad has no page gesture of its own); the press counts once, so a
// context the browser suspends afterwards waits for the next press.
TEST_F(WiringGuardsTest, ASoundSuspendedAfterAPressWaitsForTheNextPress) {
  start();
  toughen();
  auto tap = [&](int button) {
    platform.gamepads.pads = {pad(button)};
    frames(1);
    platform.gamepads.pads = {pad()};
    frames(1);
  };
  platform.gamepads.pads = {pad()};
  frames(2);
  tap(0);
  ASSERT_FALSE(platform.audio.contexts.empty());
  for (auto& [id, ctx] : platform.audio.contexts) ctx.state = "suspended";
  frames(10);
  for (const auto& [id, ctx] : platform.audio.contexts) EXPECT_EQ(ctx.state, "suspended") << "context " << id;
  tap(3);
  for (const auto& [id, ctx] : platform.audio.contexts) EXPECT_EQ(ctx.state, "running") << "context " << id;
}

}  // namespace
