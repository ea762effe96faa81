/*
 * Exercises the jukebox half of the music manager against fake media elements and timers. Each
 * test starts with audio unlocked and the main menu's track faded in, so taking over from ordinary
 * music is part of what is checked. Selecting, toggling and seeking change the manager's index and
 * flags at once, while an element fades and pauses over later ticks, hence the settle() calls
 * before checks of a paused element. Elements are reached through jukeboxNames, so the tests speak
 * in list indices rather than track keys.
 */
#include <cmath>

#include "MusicTestSupport.hpp"

namespace {

using audiotest::MusicTest;

class JukeboxTest : public MusicTest {
 protected:
  // The manager is fetched before the gesture so that it is there to hear it; while locked, it
  // would record the menu track but not start it.
  void SetUp() override {
    MusicTest::SetUp();
    music();
    gesture();
    music().play(audio::MusicState::Menu, false, audio::MenuSection::Main);
    settle();
  }
  fakes::FakeMedia::Element& at(int index) { return element(music().jukeboxNames[index]); }
};

// List positions follow the track keys: menu:0 to menu:2 sit at 0 to 2, run:0 to run:5 at 3 to 8,
// and boss:0 to boss:7 at 9 to 16.
TEST_F(JukeboxTest, ListsEveryTrackInCatalogueOrder) {
  auto list = music().getJukeboxTracks();
  ASSERT_EQ(list.size(), 17u);
  EXPECT_EQ(list[0].title, "THE LAST SIGNAL");
  EXPECT_EQ(list[8].title, "ASCENSION II");
  EXPECT_EQ(list[8].tag, audio::TrackTag::Floor);
  EXPECT_EQ(list[0].tag, audio::TrackTag::Menu);
  EXPECT_EQ(list[9].tag, audio::TrackTag::Boss);
  // the sector tracks are tagged without the accent, the two fallback floor tracks with it
  for (int i = 3; i <= 6; ++i)
    EXPECT_EQ(list[static_cast<std::size_t>(i)].tag, audio::TrackTag::SectorFloor)
        << list[static_cast<std::size_t>(i)].title;
  EXPECT_EQ(list[7].tag, audio::TrackTag::Floor);
  EXPECT_EQ(list[16].title, "TITAN FORGE");
  EXPECT_EQ(list[16].index, 16);
  EXPECT_EQ(list[16].bpm, 140);
  EXPECT_EQ(list[16].duration, 124.08);
}

TEST_F(JukeboxTest, TheSnapshotDescribesTheTrackAtItsIndexEvenWhileInactive) {
  at(0).currentTime = 12;
  auto s = music().getJukeboxSnapshot();
  EXPECT_FALSE(s.active);
  EXPECT_FALSE(s.playing);
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.currentTime, 12);
  EXPECT_EQ(s.duration, 134.83);  // declared until the metadata arrives
  at(0).duration = 134.9;
  EXPECT_EQ(music().getJukeboxSnapshot().duration, 134.9);
  EXPECT_EQ(s.count, 17);
  EXPECT_EQ(s.title, "THE LAST SIGNAL");
  EXPECT_EQ(s.bpm, 96);
}

TEST_F(JukeboxTest, NavigationWrapsAndPreviousRewindsAfterThreeSeconds) {
  auto& m = music();
  struct Step {
    const char* op;
    double position;  // of the jukebox's track before the step
    int index;
    double after;  // its position after the step
  };
  // Each row continues from the index the row before it left. From 0, "previous" at 2.5 s wraps to
  // 16, but at 3.5 s it stays on 16 and rewinds; at exactly 3 s it still steps back, so the limit
  // is exclusive.
  const Step steps[] = {
      {"select16", 0, 16, 0}, {"next", 50, 0, 0}, {"previous", 2.5, 16, 0}, {"previous", 3.5, 16, 0},
      {"next", 0, 0, 0},      {"next", 0, 1, 0},  {"previous", 3, 0, 0},
  };
  for (const auto& s : steps) {
    if (m.jukeboxActive()) at(m.jukeboxIndex).currentTime = s.position;
    std::string op = s.op;
    if (op == "select16") m.selectJukeboxTrack(16);
    if (op == "next") m.jukeboxNext();
    if (op == "previous") m.jukeboxPrevious();
    EXPECT_EQ(m.jukeboxIndex, s.index) << op;
    EXPECT_EQ(at(m.jukeboxIndex).currentTime, s.after) << op;
    EXPECT_TRUE(m.jukeboxActive());
    EXPECT_FALSE(m.jukeboxPaused);
    EXPECT_EQ(*m.currentState, audio::MusicState::Jukebox);
  }
  m.selectJukeboxTrack(-1);
  EXPECT_EQ(m.jukeboxIndex, 16);
  m.selectJukeboxTrack(17);
  EXPECT_EQ(m.jukeboxIndex, 0);
}

TEST_F(JukeboxTest, SelectingRestartsFromZeroUnlessTheActiveJukeboxAlreadyPlaysIt) {
  auto& m = music();
  at(0).currentTime = 40;  // the menu's own music
  std::size_t before = draws.size();
  m.selectJukeboxTrack(0);
  EXPECT_EQ(at(0).currentTime, 0);  // inactive: restarts even the menu's track
  EXPECT_EQ(draws.size(), before);  // no draw
  // The jukebox turns looping off, because a looping element would not end and the list could not
  // advance.
  EXPECT_FALSE(at(0).loop);
  at(0).currentTime = 20;
  m.toggleJukebox();
  EXPECT_TRUE(m.jukeboxPaused);
  m.selectJukeboxTrack(0, true);
  EXPECT_FALSE(m.jukeboxPaused);  // unpaused, not restarted
  EXPECT_EQ(at(0).currentTime, 20);
}

TEST_F(JukeboxTest, PausingFadesOutAndKeepsThePosition) {
  auto& m = music();
  m.toggleJukebox();
  settle();
  EXPECT_FALSE(at(0).paused);
  at(0).currentTime = 30;
  m.toggleJukebox();
  settle();
  EXPECT_TRUE(at(0).paused);
  EXPECT_EQ(at(0).currentTime, 30);
  auto s = m.getJukeboxSnapshot();
  EXPECT_TRUE(s.active);
  EXPECT_FALSE(s.playing);
  m.toggleJukebox();
  settle();
  EXPECT_FALSE(at(0).paused);
}

TEST_F(JukeboxTest, SeekingWhileInactivePausesOnTheRememberedTrackAtThatPoint) {
  auto& m = music();
  // The argument is a fraction of the length, not seconds. With no metadata yet the declared
  // 134.83 s is used, giving 67.415 s.
  m.seekJukebox(0.5);
  EXPECT_TRUE(m.jukeboxActive());
  EXPECT_TRUE(m.jukeboxPaused);
  EXPECT_NEAR(at(0).currentTime, 134.83 / 2, 1e-9);
  settle();
  EXPECT_TRUE(at(0).paused);  // the menu's music faded out
  m.toggleJukebox();
  EXPECT_NEAR(at(0).currentTime, 134.83 / 2, 1e-9);  // plays from there
  m.seekJukebox(2);
  EXPECT_NEAR(at(0).currentTime, 134.83, 1e-9);  // clamped to the length
  m.seekJukebox(-1);
  EXPECT_EQ(at(0).currentTime, 0);
}

TEST_F(JukeboxTest, ATrackThatEndsAdvancesToTheNextEntry) {
  auto& m = music();
  m.selectJukeboxTrack(1);
  settle();
  // The element's own length now outranks the declared one, so seeking to 1 lands on 29.9 s and
  // the next media step ends the track.
  at(1).duration = 29.9;
  m.seekJukebox(1);
  fp.media.advance(0.1);
  EXPECT_EQ(m.jukeboxIndex, 2);
  EXPECT_EQ(*m.currentName, "menu:2");
}

TEST_F(JukeboxTest, AFailedTrackStaysSilentAndAFailureWhileItPlaysEndsTheJukebox) {
  auto& m = music();
  // Index 5 is run:2, which fails here before it is chosen; index 6 below is run:3, which fails
  // during playback.
  fp.media.fireError(media("run:2"));
  m.selectJukeboxTrack(5);
  settle();
  EXPECT_TRUE(at(5).paused);  // never started
  EXPECT_EQ(m.jukeboxIndex, 5);
  m.selectJukeboxTrack(6);
  settle();
  fp.media.fireError(media("run:3"));
  EXPECT_FALSE(m.jukeboxActive());
  // The state comes from the failed track's own group, not from the menu that was playing before
  // the jukebox.
  EXPECT_EQ(*m.currentState, audio::MusicState::Run);
  EXPECT_EQ(m.jukeboxIndex, 6);  // the panel goes on showing it
  EXPECT_TRUE(at(0).loop);       // looping again for every track
}

TEST_F(JukeboxTest, AnyTrackRequestEndsItAndTheRateComesBackToOne) {
  auto& m = music();
  m.rampPlaybackRate(0.55, 900);
  fp.timers.advance(2000);
  m.selectJukeboxTrack(3);
  // Selecting drops the slowed rate straight to 1, with no ramp back.
  EXPECT_EQ(m.rate, 1);
  EXPECT_EQ(at(3).rate, 1);
  m.toggleJukebox();  // paused on "NEON RECOVERY"
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Loadout);
  EXPECT_FALSE(m.jukeboxActive());
  EXPECT_TRUE(m.jukeboxPaused);
  EXPECT_EQ(*m.currentName, "menu:1");
  EXPECT_EQ(m.jukeboxIndex, 3);
}

}  // namespace
