/*
 * Checks how the music manager turns a requested state and context into one track, and how that
 * choice becomes sound. A play() call filters the catalogue, makes at most one random draw and
 * records the result; applying the targets then starts, fades or pauses elements, but only after a
 * gesture has unlocked audio. The tests script the random source through nextDraw and count its
 * use in draws, and they move time by hand through fake timers. Later tests cover failures, the
 * rate ramp, pausing, muting, the volume setting and refused starts.
 */
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "MusicTestSupport.hpp"
#include "platform/PageEvents.hpp"
#include "records/Settings.hpp"

namespace {

using audiotest::MusicTest;

// Elements start at volume 0 although the manager's volume is 0.55: the first is what is heard
// now, the second is the level a fade climbs to.
TEST_F(MusicTest, BuildsEveryCatalogueRowAsALoopingSilentElement) {
  auto& m = music();
  ASSERT_EQ(m.tracks.size(), 17u);
  EXPECT_EQ(m.tracks[0].key, "menu:0");
  EXPECT_EQ(m.tracks[3].key, "run:0");
  EXPECT_EQ(m.tracks[16].key, "boss:7");
  auto& e = element("run:0");
  EXPECT_EQ(e.src, "assets/music/Neon Recovery.mp3");
  EXPECT_TRUE(e.loop);
  EXPECT_EQ(e.preload, "metadata");
  EXPECT_EQ(e.volume, 0);
  // With pitch preservation off, slowing a track also lowers its pitch.
  EXPECT_FALSE(e.preservesPitch);
  // A run track without a context belongs to no sector, which makes it a fallback for sectors that
  // have no track of their own.
  EXPECT_FALSE(m.track("run:4")->context.has_value());
  EXPECT_EQ(m.volume, 0.55);
  EXPECT_EQ(m.jukeboxNames.size(), 17u);
}

TEST_F(MusicTest, ChoosesByStateAndContextWithOneDrawPerChange) {
  using audio::MenuSection;
  using audio::MusicState;
  using audio::SectorId;
  struct Step {
    MusicState state;
    bool rotate;
    std::optional<audio::TrackContext> context;
    double draw;
    const char* expected;
    int draws;  // draws made by this request
  };
  // The order of the rows matters, since each request is judged against the track left by the one
  // before. Without rotate, an unchanged request keeps its track and draws nothing; with rotate it
  // draws again even for a single candidate. For "tower-core" the pool is run:4 and run:5: a draw
  // of 0.0 first gives run:4, then run:5 because run:4 is current and left out, then run:4 again.
  const Step steps[] = {
      {MusicState::Menu, false, MenuSection::Main, 0.9, "menu:0", 1},
      {MusicState::Menu, false, MenuSection::Main, 0.9, "menu:0", 0},  // nothing changes, nothing drawn
      {MusicState::Menu, false, std::nullopt, 0.9, "menu:0", 0},
      {MusicState::Menu, false, MenuSection::Loadout, 0.0, "menu:1", 1},
      {MusicState::Run, true, SectorId("recovery-basement"), 0.7, "run:0", 1},
      {MusicState::Run, true, SectorId("recovery-basement"), 0.7, "run:0", 1},  // one candidate, drawn again, goes on
      {MusicState::Boss, true, core::BossType::Eye, 0.2, "boss:1", 1},
      {MusicState::Boss, true, SectorId("command-center"), 0.2, "boss:7", 1},  // a sector names no boss: the forge
      {MusicState::Run, true, SectorId("recovery-basement"), 0.2, "run:0", 1},
      {MusicState::Run, true, SectorId("tower-core"), 0.0, "run:4", 1},
      {MusicState::Run, true, SectorId("tower-core"), 0.0, "run:5", 1},  // rotate leaves the current one out
      {MusicState::Run, true, SectorId("tower-core"), 0.0, "run:4", 1},
      {MusicState::Run, true, SectorId("command-center"), 0.99, "run:3", 1},
  };
  auto& m = music();
  for (const auto& s : steps) {
    nextDraw = s.draw;
    // The draw log grows over the whole table, so a row's own draws are the difference from this
    // count.
    std::size_t before = draws.size();
    m.play(s.state, s.rotate, s.context);
    const std::string_view state = audio::musicStateName(s.state);
    EXPECT_EQ(m.currentName.value_or(""), s.expected) << state << " " << s.expected;
    EXPECT_EQ(static_cast<int>(draws.size() - before), s.draws) << state << " " << s.expected;
    EXPECT_EQ(m.currentState, s.state) << state << " " << s.expected;
  }
}

// A text is no context: a boss's name cannot stand for a sector, nor a sector for a section.
static_assert(!std::is_constructible_v<audio::TrackContext, const char*>);
static_assert(!std::is_constructible_v<audio::TrackContext, std::string_view>);
// Only the implicit conversion is ruled out; writing SectorId(text) explicitly still works, as the
// tests do.
static_assert(!std::is_convertible_v<std::string_view, audio::SectorId>);
// This positive case keeps the negative ones meaningful: a context type that accepted nothing at
// all would pass those too.
static_assert(std::is_constructible_v<audio::TrackContext, audio::SectorId>);

TEST_F(MusicTest, TheContextsOfTheCatalogueAreTheirOwnKinds) {
  auto& m = music();
  EXPECT_EQ(m.track("menu:2")->context, audio::TrackContext(audio::MenuSection::Archive));
  EXPECT_EQ(m.track("run:2")->context, audio::TrackContext(audio::SectorId("contaminated-greenhouse")));
  EXPECT_EQ(m.track("boss:6")->context, audio::TrackContext(core::BossType::Anchor));
  // the sector's track is kept as its sector, whatever the request's text lived in
  std::string sector = "command-center";
  m.play(audio::MusicState::Run, true, audio::SectorId(sector));
  sector = "tower-core";
  EXPECT_EQ(m.currentContext, audio::HeldContext(audio::HeldSector{"command-center"}));
}

TEST_F(MusicTest, TheBossTrackFallsBackToTheForgeThenToAnyRemainingBossTrack) {
  auto& m = music();
  // The hive's own track fails before it is ever requested, so the request below has to go to the
  // fallback.
  fp.media.fireError(media("boss:2"));
  m.play(audio::MusicState::Boss, true, core::BossType::Hive);
  EXPECT_EQ(*m.currentName, "boss:7");
  // The forge fails while it plays: another boss track is chosen at once, by a draw.
  nextDraw = 0.0;
  // With boss:2 and boss:7 both failed, a draw of 0.0 takes the first track still available,
  // boss:0.
  std::size_t before = draws.size();
  fp.media.fireError(media("boss:7"));
  EXPECT_EQ(draws.size(), before + 1);
  EXPECT_EQ(*m.currentName, "boss:0");
  EXPECT_EQ(m.track("boss:7")->available, false);
  // A failed track is never a candidate again.
  m.play(audio::MusicState::Boss, true, core::BossType::Hive);
  // Rotation may pick among several survivors here, so only the two failed tracks are ruled out.
  EXPECT_NE(*m.currentName, "boss:2");
  EXPECT_NE(*m.currentName, "boss:7");
}

TEST_F(MusicTest, AStateWhoseTracksAllFailedGivesSilenceAnd128Bpm) {
  auto& m = music();
  gesture();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  // Each failure of the current track makes the manager choose again, until the third leaves no
  // candidate. The state stays Menu while the name becomes empty, and tempo and time fall back to
  // 128 and the caller's clock.
  for (const char* k : {"menu:0", "menu:1", "menu:2"}) fp.media.fireError(media(k));
  EXPECT_FALSE(m.currentName.has_value());
  EXPECT_EQ(*m.currentState, audio::MusicState::Menu);
  EXPECT_EQ(m.bpm(), 128);
  EXPECT_EQ(m.trackTime(12.5), 12.5);
  std::size_t before = draws.size();
  m.play(audio::MusicState::Menu, true, audio::MenuSection::Archive);
  EXPECT_FALSE(m.currentName.has_value());
  EXPECT_EQ(draws.size(), before);  // no candidate, no draw
}

TEST_F(MusicTest, NothingSoundsBeforeAGestureAndTheFirstOneStartsTheLastChoice) {
  auto& m = music();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Loadout);
  EXPECT_EQ(m.bpm(), 112);  // the choice is recorded
  fp.timers.advance(1000);
  // While locked, play() only records the choice; no element is even asked to start, so there is
  // no refused request to recover from.
  for (const auto& [id, e] : fp.media.elements) EXPECT_EQ(e.playRequests, 0);
  EXPECT_EQ(fp.audio.contexts.size(), 0u);
  // A gamepad is polled, never a gesture: it reaches no window listener.
  fp.gamepads.pads.resize(1);
  fp.timers.advance(1000);
  EXPECT_FALSE(m.unlocked);

  fp.window.fire(platform::DomEvent{.type = "pointerdown"});
  EXPECT_TRUE(m.unlocked);
  EXPECT_EQ(fp.audio.contexts.size(), 1u);
  // Only the latest choice is started. The earlier menu:0 is not replayed on the way.
  EXPECT_EQ(element("menu:1").playRequests, 1);
  EXPECT_FALSE(element("menu:1").paused);
  EXPECT_EQ(element("menu:0").playRequests, 0);
}

// Inside the desktop host the graph is ready before the first gesture, which then builds
// nothing; it is built once the host shows the title menu, not while the page still builds it.
// Still nothing plays until that gesture.
TEST_F(MusicTest, InsideTheDesktopHostTheGraphIsBuiltOnceTheMenuIsShownAndWaitsForTheGesture) {
  // Set before music() is called, so that the manager meets the desktop host from the start.
  fp.window.desktopHost = true;
  auto& m = music();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  fp.timers.advance(1000);
  EXPECT_EQ(fp.audio.contexts.size(), 0u);
  fp.window.fire(platform::DomEvent{.type = std::string(platform::HOST_SHOWN_EVENT)});
  ASSERT_EQ(fp.audio.contexts.size(), 1u);
  EXPECT_NE(fp.audio.analyserOf(media("menu:0")), 0u);
  fp.timers.advance(1000);
  for (const auto& [id, e] : fp.media.elements) EXPECT_EQ(e.playRequests, 0);
  EXPECT_FALSE(m.unlocked);

  // Comparing the node count across the gesture shows that it reuses the graph instead of adding
  // to it.
  const std::size_t nodes = fp.audio.nodes.size();
  fp.window.fire(platform::DomEvent{.type = "pointerdown"});
  EXPECT_TRUE(m.unlocked);
  EXPECT_EQ(fp.audio.contexts.size(), 1u);
  EXPECT_EQ(fp.audio.nodes.size(), nodes);
  EXPECT_EQ(element("menu:0").playRequests, 1);
}

// A tick is 50 ms and moves the volume by 0.03. After 18 ticks it is 0.54, and the 19th stops at
// 0.55 instead of overshooting to 0.57. In the crossfade, ten ticks move each side by 0.30, so the
// outgoing track falls from 0.55 to 0.25 while the incoming one reaches 0.30.
TEST_F(MusicTest, FadesInAtThreeHundredthsPerTickAndCrossfadesTheOutgoingTrack) {
  auto& m = music();
  gesture();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  fp.timers.advance(50);
  EXPECT_NEAR(element("menu:0").volume, 0.03, 1e-9);
  fp.timers.advance(50 * 17);
  EXPECT_NEAR(element("menu:0").volume, 0.54, 1e-9);
  fp.timers.advance(50);
  EXPECT_EQ(element("menu:0").volume, 0.55);  // the last step lands on the target
  fp.timers.advance(50);
  EXPECT_EQ(fp.timers.pendingTimers(), 0u);  // a settled fader stops

  m.play(audio::MusicState::Menu, false, audio::MenuSection::Archive);
  fp.timers.advance(500);
  EXPECT_NEAR(element("menu:0").volume, 0.25, 1e-9);
  EXPECT_NEAR(element("menu:2").volume, 0.30, 1e-9);
  settle();
  EXPECT_TRUE(element("menu:0").paused);
  EXPECT_EQ(element("menu:2").volume, 0.55);
  // Called back, it resumes from where it paused.
  element("menu:0").currentTime = 42;
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  settle();
  EXPECT_FALSE(element("menu:0").paused);
  EXPECT_EQ(element("menu:0").currentTime, 42);
}

TEST_F(MusicTest, ACoarsePointerCutsTheOutgoingTrackAndKeepsTheRateAtOne) {
  // The match has to be in place before music(), because exclusivePlayback is expected as soon as
  // that call returns.
  fp.dom.mediaMatches.insert("(pointer: coarse)");
  auto& m = music();
  EXPECT_TRUE(m.exclusivePlayback);
  gesture();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  settle();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Archive);
  // There is no settle() in between: the cut happens inside play() itself, not through a fade.
  EXPECT_TRUE(element("menu:0").paused);
  EXPECT_EQ(element("menu:0").volume, 0);
  m.rampPlaybackRate(0.55, 900);
  EXPECT_EQ(m.rate, 1);
  EXPECT_EQ(fp.timers.pendingTimers(), 1u);  // the fader alone
}

TEST_F(MusicTest, TheRateRampGoesNinetyFivePercentOfTheWayInItsDurationAndStops) {
  auto& m = music();
  gesture();
  m.play(audio::MusicState::Run, true, audio::SectorId("recovery-basement"));
  m.rampPlaybackRate(0.6, 600);
  fp.timers.advance(600);
  // Going from 1 to 0.6, 95 percent of the way is 0.62; the tolerance allows for the ramp moving
  // in steps.
  EXPECT_NEAR(m.rate, 1 - 0.4 * 0.95, 0.01);
  EXPECT_NEAR(element("run:0").rate, m.rate, 1e-12);
  fp.timers.advance(2000);
  // The ramp ends exactly on its goal rather than creeping towards it, and a rateInterval of 0
  // means no ramp is running.
  EXPECT_EQ(m.rate, 0.6);
  EXPECT_EQ(m.rateInterval, 0);
  // A new track takes the rate of the moment; the outgoing one keeps its own.
  m.rampPlaybackRate(1.25, 300);
  // Stopping 120 ms into a 300 ms ramp catches the rate between 0.6 and 1.25. The ramp then
  // carries on with the new current track only.
  fp.timers.advance(120);
  double mid = m.rate;
  m.play(audio::MusicState::Boss, true, core::BossType::Colossus);
  EXPECT_EQ(element("boss:0").rate, mid);
  fp.timers.advance(2000);
  EXPECT_EQ(element("boss:0").rate, 1.25);
  EXPECT_EQ(element("run:0").rate, mid);
  // The slowest rate an element gets is a quarter.
  m.setPlaybackRate(0.1);
  EXPECT_EQ(element("boss:0").rate, 0.25);
}

TEST_F(MusicTest, PauseStopsAtOnceAndResumesOnlyWhenUnlockedAndUnmuted) {
  auto& m = music();
  m.play(audio::MusicState::Run, true, audio::SectorId("recovery-basement"));
  // Unpausing must not get round the lock: the track is chosen, but no gesture has happened yet.
  m.setPaused(false);
  EXPECT_EQ(element("run:0").playRequests, 0);  // still locked
  gesture();
  settle();
  m.setPaused(true);
  EXPECT_TRUE(element("run:0").paused);
  // Because the pause leaves the target alone, unpausing can restart the track without a new
  // play() call.
  EXPECT_EQ(m.track("run:0")->target, 0.55);  // the target stays
  m.setPaused(false);
  EXPECT_FALSE(element("run:0").paused);
}

TEST_F(MusicTest, EveryMKeyTogglesTheMuteRepeatsAndTypedOnesToo) {
  auto& m = music();
  gesture();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  settle();
  fp.window.key("keydown", "KeyM", "m");
  EXPECT_TRUE(m.muted);
  // Muting flips the flag at once but silences through the fader, so the element is paused only
  // after the fade has run out.
  settle();
  EXPECT_TRUE(element("menu:0").paused);
  platform::DomEvent held{.type = "keydown", .code = "KeyM", .key = "m", .repeat = true};
  fp.window.fire(held);  // every repeat toggles
  EXPECT_FALSE(m.muted);
  settle();
  EXPECT_EQ(element("menu:0").volume, 0.55);
  // An "m" typed into the name field mutes as well, and the next one unmutes.
  platform::DomEvent typing{.type = "keydown", .code = "KeyM", .key = "m", .textEntry = true};
  fp.window.fire(typing);
  EXPECT_TRUE(m.muted);
  settle();
  EXPECT_TRUE(element("menu:0").paused);
  fp.window.fire(typing);
  EXPECT_FALSE(m.muted);
}

TEST_F(MusicTest, FollowsTheMusicVolumeSetting) {
  auto& m = music();
  gesture();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  // The update goes through a separate Settings object that shares only the storage and window
  // with the manager, so the change has to reach it through those.
  records::Settings(fp.storage, fp.window).update({.musicVolume = 0.2});
  EXPECT_EQ(m.volume, 0.2);
  settle();
  EXPECT_EQ(element("menu:0").volume, 0.2);
  // A volume of zero pauses the element instead of leaving it running unheard.
  records::Settings(fp.storage, fp.window).update({.musicVolume = 0});
  settle();
  EXPECT_TRUE(element("menu:0").paused);
}

TEST_F(MusicTest, ARefusedStartIsRetriedAtTheNextApplicationAndNeverDoubled) {
  auto& m = music();
  // Start requests now stay open until fp.media.settle() answers them: false refuses, true
  // accepts. This is not the fixture's settle(), which lets fades finish.
  fp.media.deferPlays = true;
  gesture();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  m.applyTargets();
  EXPECT_EQ(element("menu:0").playRequests, 1);  // one outstanding request
  fp.media.settle(false);
  EXPECT_TRUE(element("menu:0").paused);
  // The refusal must clear the outstanding request, otherwise this second application would be
  // skipped as a duplicate and the track would stay silent.
  m.applyTargets();
  EXPECT_EQ(element("menu:0").playRequests, 2);
  fp.media.settle(true);
  EXPECT_FALSE(element("menu:0").paused);
}

TEST_F(MusicTest, AGestureResumesASuspendedContextThenAppliesTheTargets) {
  fp.audio.initialState = "suspended";
  // The first resume is made to fail, so unlocking must not depend on it and a later gesture must
  // try again.
  fp.audio.resumeSucceeds = false;
  auto& m = music();
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  gesture();
  EXPECT_TRUE(m.unlocked);
  EXPECT_GE(fp.audio.resumeRequests, 1);
  fp.audio.resumeSucceeds = true;
  gesture();
  EXPECT_EQ(fp.audio.state(m.audioCtx), "running");
  EXPECT_GE(element("menu:0").playRequests, 1);
}

}  // namespace
