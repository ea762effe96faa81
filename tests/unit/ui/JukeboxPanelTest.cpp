/*
 * Checks the jukebox panel through what a player sees: its clock text, track rows, playback
 * display and collapse button, and the music's speed on the title menu. The panel tests build the
 * real page in the fake document, bind a MusicManager and then put in their own tracks. Playback
 * is shown by handing snapshots straight to applySnapshot, and time passes only when a test
 * advances the fake timers.
 */
#include <limits>

#include <gtest/gtest.h>

#include "MenuTestSupport.hpp"
#include "audio/MusicManager.hpp"
#include "support/ScreenProbe.hpp"

namespace {

using menutest::MenuFixture;
using platform::Element;

TEST(JukeboxTime, MinutesAndSecondsOnTwoDigits) {
  // Seconds are cut, not rounded: 149.9 counts as 149, which is 2 minutes 29, and 59.99 stays at
  // 00:59. Negative, NaN and infinite times give zero.
  const std::pair<double, const char*> cases[] = {
      {0, "00:00"},
      {149.9, "02:29"},
      {59.99, "00:59"},
      {600, "10:00"},
      {-3, "00:00"},
      {std::numeric_limits<double>::quiet_NaN(), "00:00"},
      {std::numeric_limits<double>::infinity(), "00:00"},
  };
  for (const auto& [s, text] : cases) EXPECT_EQ(ui::JukeboxScreen::formatTime(s), text) << s;
}

class JukeboxPanelTest : public MenuFixture {
 public:
  // The probe replaces the track list directly, so renderTracks has to be called by hand or the
  // rows would not match it.
  void bindWith(std::vector<audio::JukeboxTrackInfo> tracks) {
    build();
    ui->bindJukebox(music);
    probe::jukeboxTracks(ui->jukebox) = std::move(tracks);
    ui->jukebox.renderTracks();
  }
  std::vector<Element> rows() { return dom().querySelectorAll(byId("jukebox-track-list"), "button"); }
  std::vector<Element> bars() { return dom().el(byId("jukebox-spectrum")).children; }
  audio::MusicManager music{platform::current()};
};

TEST_F(JukeboxPanelTest, SnapshotsFillThePanel) {
  bindWith({{0, "THE LAST SIGNAL", audio::TrackTag::Menu, 120, 149},
            {1, "<b>FLOOR</b>", audio::TrackTag::Floor, 128, 200},
            {2, "ENCRYPTED ARCHIVES", audio::TrackTag::Boss, 140, 61}});
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_EQ(attr(rows()[1], "aria-label"), "<b>FLOOR</b>, 128 BPM");
  ASSERT_EQ(bars().size(), 30u);

  const struct {
    audio::JukeboxSnapshot snap;
    // Empty means that applySnapshot gets no bands. In the last case all 64 bytes are 51, so
    // whichever of them the first bar reads, its scale is 51/255 = 0.2.
    std::vector<unsigned char> raw;
    const char* title;
    const char* tag;
    // Counts from 1, and the total is the snapshot's 17, not the three rows in the list.
    const char* counter;
    const char* elapsed;
    const char* play;
    // In thousandths of the track: 12 of 149 seconds is 80.5, rounded to 81, and 30.5 of 61 is
    // 500. A zero duration gives 0.
    const char* seek;
    const char* firstBar;
  } cases[] = {
      {{false, false, 0, 12, 149, "THE LAST SIGNAL", audio::TrackTag::Menu, 120, 17},
       {},
       "01 — THE LAST SIGNAL",
       "MENU",
       "01 / 17",
       "00:12",
       "▶",
       "81",
       "scaleY(0.12)"},
      {{true, true, 2, 30.5, 61, "ENCRYPTED ARCHIVES", audio::TrackTag::Boss, 140, 17},
       {},
       "03 — ENCRYPTED ARCHIVES",
       "BOSS",
       "03 / 17",
       "00:30",
       "Ⅱ",
       "500",
       "scaleY(0.56)"},
      {{true, true, 1, 0, 0, "FLOOR", audio::TrackTag::SectorFloor, 128, 17},
       std::vector<unsigned char>(64, 51),
       "02 — FLOOR",
       "ÉTAGE",
       "02 / 17",
       "00:00",
       "Ⅱ",
       "0",
       "scaleY(0.2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    audio::MusicBands bands;
    bands.raw = c.raw;
    ui->jukebox.applySnapshot(c.snap, c.snap.playing && !c.raw.empty() ? &bands : nullptr);
    EXPECT_EQ(text("jukebox-track-title"), c.title);
    EXPECT_EQ(text("jukebox-track-tag"), c.tag);
    EXPECT_EQ(text("jukebox-counter"), c.counter);
    EXPECT_EQ(text("jukebox-elapsed"), c.elapsed);
    EXPECT_EQ(text("jukebox-play-btn"), c.play);
    EXPECT_EQ(dom().value(byId("jukebox-seek")), c.seek);
    EXPECT_EQ(attr(byId("jukebox-play-btn"), "aria-pressed"), c.snap.playing ? "true" : "false");
    EXPECT_EQ(hasClass("menu-jukebox", "playing"), c.snap.playing);
    EXPECT_EQ(dom().el(bars()[0]).style["transform"], c.firstBar);
    for (std::size_t i = 0; i < rows().size(); ++i)
      EXPECT_EQ(dom().hasClass(rows()[i], "active"), static_cast<int>(i) == c.snap.index);
  }
}

TEST_F(JukeboxPanelTest, NarrowWindowsStartCollapsedAndTheButtonToggles) {
  // Set before the interface is built, so that the panel finds a narrow window from the start.
  fp().dom.mediaMatches.insert("(max-width: 820px)");
  bindWith({});
  EXPECT_TRUE(hasClass("menu-jukebox", "collapsed"));
  EXPECT_EQ(attr(byId("jukebox-collapse-btn"), "aria-expanded"), "false");
  dom().click(byId("jukebox-collapse-btn"));
  EXPECT_FALSE(hasClass("menu-jukebox", "collapsed"));
  EXPECT_EQ(text("jukebox-collapse-btn"), "⌃");
}

// Back on the title menu after a run's end slowed the music down, the menu and its jukebox
// play at the music's own speed (the track's BPM then holds).
TEST_F(JukeboxPanelTest, TheTitleMenuPlaysAtNormalSpeedAfterARunsSlowdown) {
  bindWith({});
  music.setPlaybackRate(0.55);
  showMenu();
  EXPECT_EQ(music.playbackRate(), 1);
  music.rampPlaybackRate(0.55, 900);
  fp().timers.advance(2000);
  // Proves that the ramp did slow the music; without it the checks below could pass with no ramp
  // at all.
  ASSERT_LT(music.playbackRate(), 1);
  showMenu();
  EXPECT_EQ(music.playbackRate(), 1);
  fp().timers.advance(2000);
  EXPECT_EQ(music.playbackRate(), 1);  // the slowdown's ramp does not come back
}

}  // namespace
