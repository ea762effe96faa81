/*
 * Builds a complete game object on a fake platform and checks what it does frame by frame. The
 * page is loaded from index.html, the clock and the animation frames move when a test tells them
 * to, and input arrives as fired window events or pad states. Probe calls reach inside the game to
 * force a state or a value, then the test runs a frame or one update and reads back run time,
 * canvas calls or sizes. The event bus is global rather than part of the platform, so listeners
 * are counted and events emitted there directly.
 */
#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "enemies/Enemy.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/RendererProbe.hpp"
#include "ui/UIManager.hpp"

namespace {

using frame::GameManager;
using frame::GameState;

class GameManagerTest : public ::testing::Test {
 protected:
  // The markup has to be loaded before the game is built, because the game is handed the page's
  // "game" element. The clock is set first too: the game takes its first time reading during
  // construction, and the frame-time test counts from it.
  GameManagerTest() {
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    platform.clock.nowMs = 1000;
    game = std::make_unique<GameManager>(platform.bundle, platform.dom.getElementById("game"));
  }
  // One animation frame, ms after the previous clock reading.
  void frame(double ms) { platform.timers.runFrame(ms); }
  // Looks through the canvas calls of the last completed frame and takes a fillRect as the sign
  // that the world was drawn. At least one frame must have run, since back() on an empty list is
  // undefined.
  bool drewWorld() {
    for (const auto& c : platform.canvas.frames.back())
      if (c.name == "fillRect") return true;
    return false;
  }
  // Declared before the game so that it is destroyed after it: the game works on this platform's
  // bundle for as long as it lives.
  fakes::FakePlatform platform;
  std::unique_ptr<GameManager> game;
};

TEST_F(GameManagerTest, StartsInTheMenuWithOneFrameRequested) {
  // The game's frame, and the jukebox panel's own refresh beside it.
  EXPECT_EQ(probe::state(*game), GameState::Menu);
  EXPECT_EQ(platform.timers.pendingFrames(), 2u);
  frame(16);
  EXPECT_EQ(platform.timers.pendingFrames(), 2u);  // each loop asks for its next one
  EXPECT_FALSE(drewWorld());
}

TEST_F(GameManagerTest, OnlyRunningUpdatesAndEveryStateButTheMenuDraws) {
  game->startRun("bare", "p", "bulletTime");  // the states of a run
  struct Case {
    GameState state;
    bool updates, draws;
  };
  const Case cases[] = {{GameState::Menu, false, false},      {GameState::Running, true, true},
                        {GameState::Paused, false, true},     {GameState::LevelUp, false, true},
                        {GameState::FloorClear, false, true}, {GameState::GameOver, false, true}};
  for (const auto& c : cases) {
    // The state is written straight into the game, so no transition runs and the same run serves
    // all six cases.
    probe::state(*game) = c.state;
    // Run time adds up from case to case, so each case compares against its own starting value
    // instead of zero.
    double before = probe::floor(*game).state().runTime;
    frame(20);
    EXPECT_EQ(probe::floor(*game).state().runTime > before, c.updates) << frame::gameStateName(c.state);
    EXPECT_EQ(drewWorld(), c.draws) << frame::gameStateName(c.state);
  }
}

TEST_F(GameManagerTest, FrameTimeIsCappedAndMeasuredFromConstruction) {
  game->startRun("bare", "p", "bulletTime");  // the states of a run
  probe::state(*game) = GameState::Running;
  frame(16);  // the first step counts from the moment of construction
  EXPECT_NEAR(probe::floor(*game).state().runTime, 0.016, 1e-9);
  frame(900);  // a stall advances at most 0.05 s
  // 0.016 s from the first frame plus the capped 0.05 s gives 0.066 s; uncapped, the stall would
  // have brought it to 0.916 s.
  EXPECT_NEAR(probe::floor(*game).state().runTime, 0.066, 1e-9);
  // a timestamp before the last reading counts as no time
  probe::lastFrame(*game) = platform.clock.nowMs + 40;
  // The clock gains 16 ms but is still 24 ms short of the planted reading. The elapsed time would
  // be -24 ms, and run time must neither grow nor go back.
  frame(16);
  EXPECT_NEAR(probe::floor(*game).state().runTime, 0.066, 1e-9);
}

TEST_F(GameManagerTest, BulletTimeSlowsTheWorldButNotThePlayer) {
  // One chaser far from a player walking right: how far each goes in one update.
  auto step = [&](double scale) {
    // Each measurement begins with a new run, so the second one does not inherit positions from
    // the first.
    game->startRun("bare", "p", "bulletTime");
    probe::spawner(*game).reset();  // nothing else joins the floor
    probe::floor(*game).enemies().clear();
    probe::arenaObjects(*game).clear();
    enemies::EnemyOptions o;
    o.x = -300;
    o.y = 0;
    probe::floor(*game).enemies().push_back(std::make_shared<enemies::Enemy>(o));
    probe::timeScale(*game) = scale;
    platform.window.key("keydown", "KeyD", "d");
    const double px = probe::player(*game).x, ex = probe::floor(*game).enemies()[0]->x;
    // Calls the update directly with a fixed step, so neither the clock nor the frame cap affects
    // the distances.
    probe::update(*game, 0.05);
    // Releasing the key matters because the lambda runs twice on one window; a key still held
    // would carry over into the second measurement.
    platform.window.key("keyup", "KeyD", "d");
    return std::pair{probe::player(*game).x - px, probe::floor(*game).enemies()[0]->x - ex};
  };
  const auto [playerFull, enemyFull] = step(1);
  const auto [playerSlow, enemySlow] = step(0.4);
  // Stops the test if the chaser stood still, as the ratio below would then divide by zero.
  ASSERT_GT(enemyFull, 0);
  EXPECT_NEAR(playerSlow, playerFull, 1e-9);
  // If the chaser covers 10 px at full speed, it must cover 4 px at a scale of 0.4, while the
  // player's distance stays the same.
  EXPECT_NEAR(enemySlow / enemyFull, 0.4, 1e-6);
}

TEST_F(GameManagerTest, AStrongBassAttackThumpsTheCameraAtMostFourTimesASecond) {
  game->startRun("bare", "p", "bulletTime");
  probe::impact(*game) = 0.8;
  std::vector<double> shakes;
  for (int i = 0; i < 8; ++i) {
    // Trauma is cleared before each update so that the reading shows what this step alone added.
    probe::camera(*game).trauma = 0;
    probe::update(*game, 0.1);
    shakes.push_back(probe::camera(*game).trauma);
  }
  // cooldown 0.25 s: a thump at 0, 0.3, 0.6 s (every third 0.1 s step)
  const std::vector<double> expected{0.12, 0, 0, 0.12, 0, 0, 0.12, 0};
  // After a thump the 0.25 s cooldown falls to 0.15, then 0.05, and runs out on the third step, so
  // the next thump lands at 0.3 s and not at 0.25 s.
  for (std::size_t i = 0; i < shakes.size(); ++i) EXPECT_NEAR(shakes[i], expected[i], 1e-9) << i;
  probe::impact(*game) = 0.75;  // not above the threshold
  probe::camera(*game).trauma = 0;
  // Four steps make 0.4 s, longer than the cooldown, so a leftover cooldown cannot be the reason
  // for the silence.
  for (int i = 0; i < 4; ++i) probe::update(*game, 0.1);
  EXPECT_EQ(probe::camera(*game).trauma, 0);
}

TEST_F(GameManagerTest, EscapeAndFocusLossPauseAndResume) {
  game->startRun("bare", "p", "bulletTime");  // the states of a run
  probe::state(*game) = GameState::Running;
  int paused = 0;
  core::events.on<core::ev::GamePaused>([&](const core::ev::GamePaused&) { ++paused; });
  platform.window.key("keydown", "Escape", "Escape");
  EXPECT_EQ(probe::state(*game), GameState::Paused);
  EXPECT_EQ(paused, 1);
  platform.timers.advance(5000);  // a long pause...
  platform.window.key("keydown", "Escape", "Escape");
  EXPECT_EQ(probe::state(*game), GameState::Running);
  double before = probe::floor(*game).state().runTime;
  frame(10);  // ...then the first step is measured from the moment of resuming
  // A step that still counted the pause would show up here as the 0.05 s cap instead of 0.010 s.
  EXPECT_NEAR(probe::floor(*game).state().runTime - before, 0.010, 1e-9);

  platform.window.fire({.type = "blur"});
  EXPECT_EQ(probe::state(*game), GameState::Paused);
  // A second focus loss must leave the game paused: blur is no toggle, unlike Escape.
  platform.window.fire({.type = "blur"});
  EXPECT_EQ(probe::state(*game), GameState::Paused);
  // In these four states neither focus loss nor Escape may change anything.
  for (auto s : {GameState::Menu, GameState::LevelUp, GameState::FloorClear, GameState::GameOver}) {
    probe::state(*game) = s;
    platform.window.fire({.type = "blur"});
    platform.window.key("keydown", "Escape", "Escape");
    EXPECT_EQ(probe::state(*game), s);
  }
}

TEST_F(GameManagerTest, EscapeClosesAnOpenConsoleBeforePausing) {
  // Starting from Paused makes the check telling: an Escape that went on to the pause toggle would
  // resume the game.
  probe::state(*game) = GameState::Paused;
  probe::ui(*game)->help.show();
  ASSERT_FALSE(platform.dom.hasClass(probe::ui(*game)->help.screen, "hidden"));
  platform.window.key("keydown", "Escape", "Escape");
  EXPECT_EQ(probe::state(*game), GameState::Paused);
  EXPECT_TRUE(platform.dom.hasClass(probe::ui(*game)->help.screen, "hidden"));
}

TEST_F(GameManagerTest, ResizeSizesTheBackingStoreAtTheCappedPixelRatio) {
  struct Case {
    double dpr;
    double width, height;
    int backW, backH, bloomAW, bloomBW;
  };
  // The ratio is capped at 2, so 801.5 px at a ratio of 3 gives 1603. The bloom widths are a
  // quarter and an eighth of that, rounded down to 400 and 200, and never less than 1, as the 3 px
  // window shows.
  const Case cases[] = {{2, 800, 600, 1600, 1200, 400, 200},
                        {3, 801.5, 600, 1603, 1200, 400, 200},
                        {1, 3, 3, 3, 3, 1, 1},
                        {0, 100, 50, 100, 50, 25, 12}};
  for (const auto& c : cases) {
    platform.window.dpr = c.dpr;
    platform.window.width = c.width;
    platform.window.height = c.height;
    platform.window.fire({.type = "resize"});
    EXPECT_EQ(probe::ctx(*game).width(), c.backW) << c.dpr;
    EXPECT_EQ(probe::ctx(*game).height(), c.backH) << c.dpr;
    EXPECT_EQ(arena::RendererProbe::bloomA(probe::renderer(*game)).width(), c.bloomAW) << c.dpr;
    EXPECT_EQ(arena::RendererProbe::bloomB(probe::renderer(*game)).width(), c.bloomBW) << c.dpr;
    // The camera keeps the window's own width, fractions included, not the backing store's pixels.
    EXPECT_EQ(probe::camera(*game).width, c.width);
  }
  auto calls = platform.canvas.pending();
  // Searching from the end finds the latest transform, the one set by the last resize.
  auto it = std::find_if(calls.rbegin(), calls.rend(), [](const auto& k) { return k.name == "setTransform"; });
  ASSERT_NE(it, calls.rend());
  EXPECT_EQ(it->numbers, (std::vector<double>{1, 0, 0, 1, 0, 0}));  // the last case: no ratio means 1
  EXPECT_EQ(platform.dom.byId("game").style["width"], "100px");
}

TEST(GameManagerViewportTest, AVisualViewportsResizeResizesTheGameWhereThereIsOne) {
  for (bool viewport : {false, true}) {
    fakes::FakePlatform platform;
    uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
    // Set before the game is built, because the listener is subscribed during construction; the
    // fixture would have built its game too early for this.
    platform.window.viewport = viewport;
    GameManager game(platform.bundle, platform.dom.getElementById("game"));
    EXPECT_EQ(platform.window.listenerCount("visualviewport:resize"), viewport ? 1 : 0);
    platform.window.width = 640;
    platform.window.fire({.type = "visualviewport:resize"});
    // Without a visual viewport nobody hears the event, so the fake window's starting width of 800
    // stays.
    EXPECT_EQ(probe::ctx(game).width(), viewport ? 640 : 800) << viewport;
  }
}

TEST_F(GameManagerTest, AWindowSizeChangeWithoutAnEventIsCaughtByTheFrame) {
  platform.window.width = 1024;
  platform.window.dpr = 2;
  // The frame itself notices the new size: 1024 px at a ratio of 2 gives 2048.
  frame(16);
  EXPECT_EQ(probe::ctx(*game).width(), 2048);
}

TEST_F(GameManagerTest, OrientationChangeResizesAfter250Ms) {
  platform.window.width = 640;
  platform.window.fire({.type = "orientationchange"});
  platform.timers.advance(249);
  EXPECT_EQ(probe::camera(*game).width, 800);
  // 249 ms and 2 ms make 251, just past the delay.
  platform.timers.advance(2);
  EXPECT_EQ(probe::camera(*game).width, 640);
}

TEST_F(GameManagerTest, PermanentListenersAreSubscribedOnce) {
  const char* names[] = {"player:levelup", "player:died",     "run:restart",   "xp:gained",    "enemy:died",
                         "player:damaged", "elite:spawned",   "horde:spawned", "boss:enraged", "synergy:unlocked",
                         "shield:bulwark", "bomber:exploded", "mine:exploded", "boss:impact",  "boss:spawned",
                         "menu:section",   "pause:toggle",    "run:abandon"};
  std::vector<std::size_t> counts;
  for (auto n : names) {
    // Needs at least one listener per name, or a misspelt name would pass below by comparing zero
    // with zero.
    EXPECT_GE(probe::listenerCount(n), 1u) << n;
    counts.push_back(probe::listenerCount(n));
  }
  // Repeated restarts must not subscribe again, since a doubled listener would handle each later
  // event twice.
  for (int i = 0; i < 3; ++i) core::events.emit<core::ev::RunRestart>();
  for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(probe::listenerCount(names[i]), counts[i]);
  EXPECT_EQ(probe::state(*game), GameState::Menu);
}

TEST_F(GameManagerTest, PauseToggleFromTheBusAndTheGamepad) {
  game->startRun("bare", "p", "bulletTime");  // the states of a run
  probe::state(*game) = GameState::Running;
  core::events.emit<core::ev::PauseToggle>();
  EXPECT_EQ(probe::state(*game), GameState::Paused);
  platform::GamepadState pad;
  pad.connected = true;
  pad.buttons.resize(17);
  pad.buttons[9].pressed = true;  // Start
  platform.gamepads.pads = {pad};
  frame(16);
  EXPECT_EQ(probe::state(*game), GameState::Running);
}

TEST_F(GameManagerTest, AFasterPaceShakesTheCamera) {
  probe::state(*game) = GameState::Running;
  // With the cooldown at zero the tempo change is not held back, and with trauma at zero the 0.15
  // read below comes from it alone.
  probe::tempo(*game).tempoAnnounceCooldown = 0;
  probe::camera(*game).trauma = 0;
  probe::energyRatio(*game) = 1.5;
  probe::updateMusicTempo(*game, 0.1);
  EXPECT_EQ(probe::tempo(*game).musicTempoState, audio::Tempo::Fast);
  EXPECT_NEAR(probe::camera(*game).trauma, 0.15, 1e-12);
}

TEST_F(GameManagerTest, TheDailyFlagComesFromThePageAddress) {
  EXPECT_FALSE(probe::dailyMode(*game));
  platform.window.search = "?x=1&daily";
  // The address is read during construction, so the flag needs a second game; the fixture's own
  // was built before the address changed.
  GameManager daily(platform.bundle, platform.dom.getElementById("game"));
  EXPECT_TRUE(probe::dailyMode(daily));
  ASSERT_TRUE(probe::dailyDay(daily));
  EXPECT_EQ(probe::dailyDay(daily)->size(), 10u);
}

}  // namespace

namespace {

// A player with only a pad: a button press lets the music start as a key or a click does;
// a pad that is merely there, or a stick pushed, is no press. Steps in order, on one page.
TEST_F(GameManagerTest, APadButtonPressIsTheGestureThatLetsTheMusicPlay) {
  struct Step {
    const char* what;
    int button;  // -1: none pressed
    double stick;
    bool unlocked;
  };
  frame(16);
  // The press comes last because the two steps before it need the music still locked.
  for (const Step step : {Step{"connected only", -1, 0, false}, Step{"stick pushed", -1, 0.9, false},
                          Step{"confirm pressed", 0, 0, true}}) {
    SCOPED_TRACE(step.what);
    platform::GamepadState pad;
    pad.connected = true;
    pad.buttons.resize(17);
    pad.axes = {0, step.stick, 0, 0};
    // The check keeps -1, which stands for no button, from being used as an index.
    if (step.button >= 0) pad.buttons[step.button].pressed = true;
    platform.gamepads.pads = {pad};
    frame(16);
    EXPECT_EQ(probe::music(*game)->unlocked, step.unlocked);
  }
}

}  // namespace
