#include <gtest/gtest.h>

#include "audio/TempoRule.hpp"

namespace {

using audio::TempoRule;

TEST(TempoRule, ClampsTheSpeedAndSpacesItsAnnouncements) {
  TempoRule tempo;
  struct Case {
    double ratio, mult;
  };
  for (auto c : {Case{1.5, 1.25}, Case{0.7, 0.85}, Case{1.1, 1.06}}) {
    tempo.update(0, c.ratio);
    EXPECT_NEAR(tempo.musicSpeedMult, c.mult, 1e-12) << c.ratio;
  }
  tempo.tempoAnnounceCooldown = 3;
  EXPECT_EQ(tempo.update(2.9, 1.5), TempoRule::Announcement::None);
  EXPECT_EQ(tempo.musicTempoState, audio::Tempo::Normal);  // not before 3 s into the run
  EXPECT_EQ(tempo.update(0.2, 1.5), TempoRule::Announcement::Fast);
  EXPECT_EQ(tempo.musicTempoState, audio::Tempo::Fast);
  tempo.update(4.9, 0.5);
  EXPECT_EQ(tempo.musicTempoState, audio::Tempo::Fast);  // announcements at least 5 s apart
  EXPECT_EQ(tempo.update(0.2, 0.5), TempoRule::Announcement::Slow);
  EXPECT_EQ(tempo.musicTempoState, audio::Tempo::Slow);
  tempo.update(10, 1.1);  // between bands: the state stays
  EXPECT_EQ(tempo.musicTempoState, audio::Tempo::Slow);
  // back to normal is a change of state but not announced
  EXPECT_EQ(tempo.update(10, 1.0), TempoRule::Announcement::None);
  EXPECT_EQ(tempo.musicTempoState, audio::Tempo::Normal);
  tempo.reset();
  EXPECT_EQ(tempo.tempoAnnounceCooldown, 3);
}

}  // namespace
