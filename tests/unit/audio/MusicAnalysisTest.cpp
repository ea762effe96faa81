#include <cmath>

#include "MusicTestSupport.hpp"
#include "audio/Mix.hpp"

namespace {

using audiotest::MusicTest;

class AnalysisTest : public MusicTest {
 protected:
  // The title track playing at `position` seconds after the first gesture.
  audio::TrackEntry& playing(double position) {
    auto& m = music();
    gesture();
    m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
    element("menu:0").currentTime = position;
    return *m.track("menu:0");
  }
  void setSpectrum(const audio::TrackEntry& t, std::array<std::uint8_t, 64> bins) {
    fp.audio.spectra[t.analyser] = bins;
  }
  static std::array<std::uint8_t, 64> flat(std::uint8_t v) {
    std::array<std::uint8_t, 64> a{};
    a.fill(v);
    return a;
  }
};

TEST_F(AnalysisTest, SilenceRunsOnTheCallersClockAt128Bpm) {
  auto& m = music();
  EXPECT_EQ(m.bpm(), 128);
  EXPECT_EQ(m.trackTime(7.25), 7.25);
  const double beat = 60.0 / 128;
  EXPECT_NEAR(m.beatPulse(3 * beat), 1, 1e-9);
  EXPECT_NEAR(m.beatPulse(3.25 * beat), std::pow(0.75, 2.4), 1e-9);
  audio::MusicBands b = m.getBands(3.25 * beat);
  double p = std::pow(0.75, 2.4);
  EXPECT_NEAR(b.bass, p, 1e-9);
  EXPECT_NEAR(b.mid, 0.7 * p, 1e-9);
  EXPECT_NEAR(b.treble, 0.4 * p, 1e-9);
  EXPECT_TRUE(b.raw.empty());
  EXPECT_EQ(m.getImpact(1.0), 0);
  EXPECT_EQ(m.getEnergyRatio(0.5, 1.0), 1);
}

TEST_F(AnalysisTest, EachTrackIsLedThroughItsOwnAnalyserTheFirstTimeItPlays) {
  auto& m = music();
  fp.audio.unroutable.push_back(media("boss:3"));
  gesture();
  EXPECT_EQ(fp.audio.countNodes("analyser"), 0u);  // nothing plays yet
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  EXPECT_EQ(fp.audio.countNodes("analyser"), 1u);
  auto a = m.track("menu:0")->analyser;
  ASSERT_NE(a, 0);
  EXPECT_EQ(fp.audio.nodes.at(a).fftSize, 128);
  EXPECT_EQ(fp.audio.nodes.at(a).smoothing, 0.75);
  EXPECT_EQ(fp.audio.analyserOf(media("menu:0")), a);
  // what is heard leaves through the music's mix gain; the analysers read the tracks before it
  const auto destination = fp.audio.contexts.at(m.audioCtx).destination;
  platform::AudioNodeId mixOut = 0;
  for (const auto& [from, to] : fp.audio.connections)
    if (from == a) mixOut = to;
  ASSERT_NE(mixOut, 0);
  EXPECT_EQ(fp.audio.nodes.at(mixOut).kind, "gain");
  EXPECT_EQ(fp.audio.nodes.at(mixOut).gain, audio::MUSIC_MIX_GAIN);
  int toDestination = 0;
  for (const auto& [from, to] : fp.audio.connections) {
    if (to == destination) ++toDestination;
    if (to == destination) EXPECT_EQ(from, mixOut);
  }
  EXPECT_EQ(toDestination, 1);

  // a track the graph cannot take plays on without analysis
  m.selectJukeboxTrack(12);
  ASSERT_EQ(m.current(), m.track("boss:3"));
  EXPECT_FALSE(element("boss:3").paused);
  EXPECT_EQ(m.track("boss:3")->analyser, 0);
  // a track heard again keeps its analyser, and the graph is built once
  m.play(audio::MusicState::Menu, false, audio::MenuSection::Main);
  gesture();
  EXPECT_EQ(m.track("menu:0")->analyser, a);
  EXPECT_EQ(fp.audio.countNodes("analyser"), 1u);
  EXPECT_EQ(fp.audio.contexts.size(), 1u);
}

TEST_F(AnalysisTest, APlatformWithoutAGraphStillPlaysTheMusic) {
  fp.audio.available = false;
  auto& m = playing(0);
  EXPECT_EQ(music().audioCtx, 0);
  EXPECT_FALSE(element("menu:0").paused);
  audio::MusicBands b = music().getBands(1);
  EXPECT_TRUE(b.raw.empty());
  (void)m;
}

TEST_F(AnalysisTest, TrackTimeExtrapolatesBetweenCoarseStepsAtTheRateAndHearsTheLatency) {
  auto& t = playing(10);
  auto& m = music();
  fp.clock.nowMs = 5000;
  EXPECT_EQ(m.trackTime(99), 10);
  fp.clock.nowMs = 5200;  // the engine has not reported a new position yet
  EXPECT_NEAR(m.trackTime(99), 10.2, 1e-9);
  element("menu:0").rate = 0.6;
  fp.clock.nowMs = 5300;
  EXPECT_NEAR(m.trackTime(99), 10.18, 1e-9);
  element("menu:0").currentTime = 10.25;  // a new step re-anchors
  EXPECT_NEAR(m.trackTime(99), 10.25, 1e-9);
  fp.audio.contexts.at(m.audioCtx).baseLatency = 0.01;
  EXPECT_NEAR(m.trackTime(99), 10.24, 1e-9);
  fp.audio.contexts.at(m.audioCtx).outputLatency = 0.2;
  EXPECT_NEAR(m.trackTime(99), 10.05, 1e-9);
  fp.media.lag = 0.025;  // what the engine's decoder leaves in front of beat 0
  EXPECT_NEAR(m.trackTime(99), 10.025, 1e-9);
  element("menu:0").currentTime = 0.1;
  EXPECT_EQ(m.trackTime(99), 0);  // never below 0
  (void)t;
}

TEST_F(AnalysisTest, ATrackAtZeroPausedOrMutedCountsAsNotPlaying) {
  auto& m = music();
  playing(0);
  EXPECT_EQ(m.trackTime(4), 4);  // exactly 0: not moving yet
  element("menu:0").currentTime = 3;
  EXPECT_EQ(m.trackTime(4), 3);
  m.setPaused(true);
  EXPECT_EQ(m.trackTime(4), 4);
  EXPECT_EQ(m.bpm(), 96);  // the beat goes on at the track's tempo
}

TEST_F(AnalysisTest, BeatPulseFollowsTheTracksPositionAndTempo) {
  auto& m = music();
  playing(0);
  const double beat = 60.0 / 96;
  element("menu:0").currentTime = 8 * beat;
  EXPECT_NEAR(m.beatPulse(0.3), 1, 1e-9);
  element("menu:0").currentTime = 8.5 * beat;
  EXPECT_NEAR(m.beatPulse(0.3), std::pow(0.5, 2.4), 1e-9);
}

TEST_F(AnalysisTest, BandsAverageTheirBinsOfTheCraftedSpectrum) {
  auto& t = playing(1);
  std::array<std::uint8_t, 64> bins{};
  for (int k = 0; k <= 6; ++k) bins[k] = 255;   // bass
  for (int k = 7; k <= 24; ++k) bins[k] = 102;  // mid
  for (int k = 25; k <= 53; ++k) bins[k] = 51;  // treble
  for (int k = 54; k < 64; ++k) bins[k] = 200;  // not used
  setSpectrum(t, bins);
  audio::MusicBands b = music().getBands(1);
  EXPECT_NEAR(b.bass, 1.0, 1e-9);
  EXPECT_NEAR(b.mid, 0.4, 1e-9);
  EXPECT_NEAR(b.treble, 0.2, 1e-9);
  ASSERT_EQ(b.raw.size(), 64u);
  EXPECT_EQ(b.raw[60], 200);
}

TEST_F(AnalysisTest, OnlyRisesOfTheLowSpectrumStartAnAttack) {
  auto& t = playing(1);
  auto& m = music();
  const double dt = 1.0 / 60;
  double now = 10;
  setSpectrum(t, flat(0));
  for (int i = 0; i < 30; ++i) EXPECT_EQ(m.getImpact(now += dt), 0);
  setSpectrum(t, flat(200));  // the onset
  double hit = m.getImpact(now += dt);
  EXPECT_NEAR(hit, std::exp(-9 * dt), 1e-9);
  // Held steady: no flux, the envelope only decays.
  double next = m.getImpact(now += dt);
  EXPECT_NEAR(next, hit * std::exp(-9 * dt), 1e-9);
  // Another strong frame while the envelope is still at 0.3 or above does not re-trigger.
  setSpectrum(t, flat(0));
  m.getImpact(now += dt);
  setSpectrum(t, flat(255));
  double again = m.getImpact(now += dt);
  EXPECT_LT(again, next);
  // Rises only in the treble count nothing.
  for (int i = 0; i < 30; ++i) m.getImpact(now += dt);
  std::array<std::uint8_t, 64> treble = flat(255);
  for (int k = 0; k < 28; ++k) treble[k] = 0;
  setSpectrum(t, flat(0));
  m.getImpact(now += dt);
  setSpectrum(t, treble);
  EXPECT_LT(m.getImpact(now += dt), 0.3);
}

TEST_F(AnalysisTest, WithoutAnAnalyserTheImpactFlashesOnTheBeat) {
  fp.audio.unroutable.push_back(1);  // the title track's element is the first one made
  auto& m = music();
  playing(0);
  ASSERT_EQ(m.track("menu:0")->analyser, 0);
  const double beat = 60.0 / 128;  // not playing yet: the caller's clock
  EXPECT_NEAR(m.getImpact(4 * beat), 1, 1e-9);
  EXPECT_EQ(m.getImpact(4.5 * beat), 0);
}

TEST_F(AnalysisTest, EnergyRatioIsShortOverLongAverageFlooredAtFivePercent) {
  auto& m = music();
  playing(1);
  EXPECT_EQ(m.getEnergyRatio(0.4, 1), 1);
  // A jump of the level: the short average follows first.
  double r = m.getEnergyRatio(0.8, 1.5);
  double fast = 0.4 + 0.4 * (1 - std::exp(-0.5 / 1.2));
  double slow = 0.4 + 0.4 * (1 - std::exp(-0.5 / 9));
  EXPECT_NEAR(r, fast / slow, 1e-9);
  EXPECT_GT(r, 1);
  // dt is clamped to half a second.
  double r2 = m.getEnergyRatio(0.8, 100);
  double fast2 = fast + (0.8 - fast) * (1 - std::exp(-0.5 / 1.2));
  double slow2 = slow + (0.8 - slow) * (1 - std::exp(-0.5 / 9));
  EXPECT_NEAR(r2, fast2 / slow2, 1e-9);
}

TEST_F(AnalysisTest, NearSilenceGivesRatiosBelowOne) {
  auto& m = music();
  playing(1);
  EXPECT_NEAR(m.getEnergyRatio(0.01, 1), 0.01 / 0.05, 1e-9);
}

}  // namespace
