// Listens to each rendered recording the way the page does: the spectrum analyser at 60
// frames a second and the game's attack rule must find the beat, and little else.
// Every recording is rendered once, in parallel, and studied in its worker thread.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "AnalyserModel.hpp"
#include "Catalogue.hpp"
#include "Dsp.hpp"
#include "Grooves.hpp"
#include "Loudness.hpp"
#include "MixMeasures.hpp"
#include "Render.hpp"
#include "ThreadPool.hpp"

namespace {

using namespace musicgen;
using musictest::BINS;

struct Listening {
  double gain = 1, phase = 0;
  int beats = 0;
  int found = 0;                 // beats with an attack within 50 ms
  int between = 0;               // attacks farther than 50 ms from every beat
  double pinned[3] = {0, 0, 0};  // share of reads with a band at the top of the byte scale
  double minRatio = 1e9, maxRatio = 0;
};

// Reads the track at 60 frames a second, `phase` frames late, at playback volume `gain`.
Listening listen(const Pcm& pcm, double bpm, double gain, double phase) {
  std::vector<float> mono(pcm.left.size());
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(0.5 * (pcm.left[i] + pcm.right[i]) * gain);
  musictest::Analyser analyser;
  musictest::ImpactRule impact;
  musictest::EnergyRule energy;
  std::array<uint8_t, BINS> bins{};
  std::vector<double> attacks;
  Listening h;
  h.gain = gain;
  h.phase = phase;
  const double dt = 1.0 / 60.0;
  int reads = 0;
  for (int f = 0;; ++f) {
    double t = (f + phase) * dt;
    int64_t end = static_cast<int64_t>(std::floor(t * musictest::RATE / musictest::QUANTUM)) * musictest::QUANTUM;
    if (end > pcm.frames()) break;
    analyser.read(mono, end, bins);
    double b = musictest::band(bins, 0.0, 0.12), m = musictest::band(bins, 0.12, 0.4),
           tr = musictest::band(bins, 0.4, 0.85);
    const double top = 250.0 / 255.0;
    h.pinned[0] += b >= top;
    h.pinned[1] += m >= top;
    h.pinned[2] += tr >= top;
    ++reads;
    if (impact.step(bins, dt)) attacks.push_back(static_cast<double>(end) / musictest::RATE);
    double ratio = energy.step((b + m + tr) / 3.0, dt);
    if (t > 12.0) {
      h.minRatio = std::min(h.minRatio, ratio);
      h.maxRatio = std::max(h.maxRatio, ratio);
    }
  }
  for (double& p : h.pinned) p /= std::max(1, reads);

  const double beat = 60.0 / bpm, tolerance = 0.05, duration = static_cast<double>(pcm.frames()) / RATE;
  for (int n = 0; n * beat < duration - tolerance; ++n) {
    double tb = n * beat;
    ++h.beats;
    auto it = std::lower_bound(attacks.begin(), attacks.end(), tb - tolerance);
    if (it != attacks.end() && *it <= tb + tolerance) ++h.found;
  }
  for (double a : attacks)
    if (std::fabs(a - std::round(a / beat) * beat) > tolerance) ++h.between;
  return h;
}

struct Findings {
  int64_t frames = 0;
  float peak = 0, first = 0, last = 0;
  std::vector<Listening> listenings;
  int kickBeats = 0, kickExact = 0;
  double downbeatLow = 0, otherLow = 0;
  double inKey = 0;     // share of the tonal parts' pitch-class energy on the key's notes
  double inKeyMix = 0;  // the same on the whole mix, drums included, on its best seven-note scale
  double lrCorrelation = 0;
  double band4k = 0, band63 = 0;  // octave bands, dB
  musictest::SpectralLine line;
  std::vector<std::vector<double>> bars;
  std::vector<std::array<double, 16>> onsets;  // per bar, on the sixteenth grid
  double loudness = 0;                         // LUFS
};

// The kick alone: its attack is the first sharp step near each beat of the whole bars, and
// it must be on the beat's own sample (n x 60 / tempo seconds from sample 0), not merely
// close to it.
void timeKicks(const Song& song, Findings& f) {
  Song bare = song;
  bare.drums.clear();
  bare.riffs.clear();
  bare.pads.clear();
  bare.arps.clear();
  bare.melodies.clear();
  bare.lowHits = 0.0f;
  bare.crash = bare.riser = bare.swell = bare.impact = bare.rumble = bare.kickReverb = bare.air = 0.0f;
  Pcm kicks = renderSong(bare);
  std::vector<float> step(kicks.frames());
  float largest = 0.0f;
  for (int64_t i = 1; i < kicks.frames(); ++i) {
    step[i] = std::fabs(kicks.left[i] + kicks.right[i] - kicks.left[i - 1] - kicks.right[i - 1]);
    largest = std::max(largest, step[i]);
  }
  for (int n = 0; n / 4 < wholeBars(song); ++n) {
    int64_t at = std::llround(n * 60.0 / song.bpm * RATE);
    ++f.kickBeats;
    int64_t first = -1;
    for (int64_t i = std::max<int64_t>(1, at - 200); i < at + 200 && first < 0; ++i)
      if (step[i] > 0.02f * largest) first = i;
    f.kickExact += first >= at && first <= at + 2;
  }
}

// The low end just after each beat, the kick's body: louder on the first beat of the bar.
void weighBeats(const Song& song, const Pcm& pcm, Findings& f) {
  Svf low;
  low.set(150.0f, 0.7f);
  std::vector<float> lows(pcm.frames());
  for (int64_t i = 0; i < pcm.frames(); ++i) lows[i] = low.lp(pcm.left[i] + pcm.right[i]);
  double down = 0.0, other = 0.0;
  int downs = 0, others = 0;
  const int64_t w = std::llround(0.06 * RATE);
  for (int n = 0; n / 4 < wholeBars(song); ++n) {
    int64_t at = std::llround(n * 60.0 / song.bpm * RATE);
    double e = 0.0;
    for (int64_t i = at; i < at + w; ++i) e += double(lows[i]) * lows[i];
    (n % 4 == 0 ? down : other) += e;
    (n % 4 == 0 ? downs : others) += 1;
  }
  f.downbeatLow = std::sqrt(down / downs);
  f.otherLow = std::sqrt(other / others);
}

// The listener's view of the mix: key, image, balance, whistles, identity, loudness.
void measureMix(const Song& song, const Pcm& pcm, const Pcm& pitched, Findings& f) {
  std::array<bool, 12> key{};
  const int* steps = modeSteps(song.mode);
  for (int d = 0; d < 7; ++d) key[(song.root + steps[d]) % 12] = true;
  f.inKey = musictest::pitchClassShare(musictest::meanSpectrum(pitched.left, pitched.right, 2), key, 250.0, 4000.0);
  f.lrCorrelation = musictest::stereoCorrelation(pcm.left, pcm.right);
  const auto spectrum = musictest::meanSpectrum(pcm.left, pcm.right, 2);
  for (int mode = 0; mode <= static_cast<int>(Mode::PhrygianDominant); ++mode)
    for (int root = 0; root < 12; ++root) {
      std::array<bool, 12> scale{};
      for (int d = 0; d < 7; ++d) scale[(root + modeSteps(static_cast<Mode>(mode))[d]) % 12] = true;
      f.inKeyMix = std::max(f.inKeyMix, musictest::pitchClassShare(spectrum, scale, 250.0, 4000.0));
    }
  f.band4k = musictest::octaveBandDb(spectrum, 4000.0);
  f.band63 = musictest::octaveBandDb(spectrum, 63.0);
  // up there only noise belongs: hats, cymbals, air; the tonal voices are filtered below it
  f.line = musictest::steadiestLine(pcm.left, pcm.right, 6000.0, 20000.0, 30.0);
  f.bars = musictest::barPictures(pcm.left, pcm.right, song.bpm, wholeBars(song));
  f.onsets = musictest::onsetBars(pcm.left, pcm.right, song.bpm, wholeBars(song));
  f.loudness = integratedLoudness(pcm.left, pcm.right);
  std::printf("%-20s in key %.3f (mix %.3f), L/R %.3f, 63-4k %.1f dB, line %.0f Hz %.2f s %.0f dB, %.1f LUFS\n",
              song.name.c_str(), f.inKey, f.inKeyMix, f.lrCorrelation, f.band63 - f.band4k, f.line.hz, f.line.seconds,
              f.line.level, f.loudness);
}

Findings study(int recording) {
  const Song& song = recordings()[recording];
  Findings f;
  Pcm pitched;
  Pcm pcm = renderSong(song, &pitched);
  f.frames = pcm.frames();
  for (int64_t i = 0; i < pcm.frames(); ++i)
    f.peak = std::max({f.peak, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
  f.first = std::fabs(pcm.left.front()) + std::fabs(pcm.right.front());
  f.last = std::fabs(pcm.left.back()) + std::fabs(pcm.right.back());
  // full volume at two frame phases, and the default music volume
  f.listenings = {listen(pcm, song.bpm, 1.0, 0.0), listen(pcm, song.bpm, 1.0, 0.5), listen(pcm, song.bpm, 0.55, 0.25)};
  weighBeats(song, pcm, f);
  timeKicks(song, f);
  measureMix(song, pcm, pitched, f);
  return f;
}

class MusicAnalysis : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    std::vector<int> wanted;
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    for (int i = 0; i < suite->total_test_count(); ++i) {
      const auto* info = suite->GetTestInfo(i);
      if (info->should_run() && info->value_param()) wanted.push_back(std::stoi(info->value_param()));
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::mutex lock;
    tools::common::ThreadPool pool;
    pool.run(wanted.size(), [&](size_t i) {
      const int r = wanted[i];
      Findings f = study(r);
      std::lock_guard<std::mutex> guard(lock);
      results()[r] = std::move(f);
    });
  }
  static std::map<int, Findings>& results() {
    static std::map<int, Findings> cache;
    return cache;
  }
  const Song& song() const { return recordings()[GetParam()]; }
  const Findings& found() const { return results().at(GetParam()); }
};

TEST_P(MusicAnalysis, LastsExactlyItsDurationAndStaysBelowFullScale) {
  EXPECT_EQ(found().frames, std::llround(song().duration * RATE));
  EXPECT_LT(found().peak, 0.9f);
  EXPECT_GT(found().peak, 0.5f);
  // the loop seam: the end fades out and the top starts from silence
  EXPECT_LT(found().last, 0.01f);
  EXPECT_LT(found().first, 0.01f);
}

TEST_P(MusicAnalysis, ThePageFindsAnAttackOnTheBeatAndFewBetween) {
  for (const auto& h : found().listenings) {
    SCOPED_TRACE("volume " + std::to_string(h.gain) + ", frames " + std::to_string(h.phase) + " late");
    std::printf("%-20s volume %.2f phase %.2f: %d/%d beats, %d between\n", song().name.c_str(), h.gain, h.phase,
                h.found, h.beats, h.between);
    EXPECT_GE(h.found, 0.9 * h.beats);
    EXPECT_LE(h.between, 0.1 * h.beats);
  }
}

TEST_P(MusicAnalysis, TheBandsAreNeverPinnedAndTheEnergyMoves) {
  const auto& h = found().listenings.front();  // full volume
  for (double p : h.pinned) EXPECT_LT(p, 0.02);
  // the sections move the energy that drives the enemies
  EXPECT_GT(h.maxRatio, 1.1);
  EXPECT_LT(h.minRatio, 0.9);
}

TEST_P(MusicAnalysis, EveryKickStartsOnItsBeatsSample) {
  EXPECT_GT(found().kickBeats, 0);
  EXPECT_EQ(found().kickExact, found().kickBeats);
}

TEST_P(MusicAnalysis, TheFirstBeatOfEachBarIsAccented) { EXPECT_GT(found().downbeatLow, 1.1 * found().otherLow); }

TEST_P(MusicAnalysis, TheTonalPartsAgreeOnTheKey) { EXPECT_GE(found().inKey, 0.8); }

// the drums leave room for the pitched parts: the whole mix still sits on one scale
TEST_P(MusicAnalysis, TheWholeMixStaysInKey) { EXPECT_GE(found().inKeyMix, 0.8); }

TEST_P(MusicAnalysis, TheImageIsWideButHoldsTogether) {
  EXPECT_GE(found().lrCorrelation, 0.5);
  EXPECT_LE(found().lrCorrelation, 0.92);
}

TEST_P(MusicAnalysis, TheTopEndIsNotBuriedUnderTheLows) { EXPECT_LE(found().band63 - found().band4k, 18.0); }

TEST_P(MusicAnalysis, NoSteadyWhistleAboveTheMusic) {
  EXPECT_LE(found().line.seconds, 2.0) << "a line at " << found().line.hz << " Hz";
}

TEST_P(MusicAnalysis, SoundsLikeNoOtherTrack) {
  for (const auto& [other, f] : results()) {
    if (other == GetParam()) continue;
    double match = musictest::meanBestMatch(found().bars, f.bars);
    std::printf("%-20s in %-20s %.3f\n", song().name.c_str(), recordings()[other].name.c_str(), match);
    EXPECT_LT(match, 0.8) << recordings()[other].name;
  }
}

bool isMenu(Role role) { return role == Role::Title || role == Role::Loadout || role == Role::Archive; }

// The floors of the sectors and of the final climb: the fights between the menus and the bosses.
bool isFloor(Role role) { return role == Role::Floor || role == Role::Ascent; }

TEST_P(MusicAnalysis, MenusSitUnderTheFloorsAndTheFloorsUnderTheBosses) {
  const Role mine = song().role;
  for (const auto& [other, f] : results()) {
    const Role theirs = recordings()[other].role;
    SCOPED_TRACE(recordings()[other].name);
    if (isMenu(mine) && theirs == Role::Boss) {
      EXPECT_LE(found().loudness, f.loudness - 3.0);
    }
    if (isMenu(mine) && isFloor(theirs)) {
      EXPECT_LE(found().loudness, f.loudness - 1.0);
    }
    if (isFloor(mine) && theirs == Role::Boss) {
      EXPECT_LE(found().loudness, f.loudness - 0.5);
    }
  }
}

// The contexts whose tracks share a groove: the menus, the sectors' floors, the final climb
// and the bosses.
int contextOf(Role role) {
  if (isMenu(role)) return 0;
  if (role == Role::Floor) return 1;
  if (role == Role::Ascent) return 2;
  return 3;
}

// The bars that close an eight-bar phrase of their section, where a drummer plays a fill.
std::vector<bool> phraseEnds(const Song& song) {
  std::vector<bool> out(wholeBars(song), false);
  for (const auto& s : planSections(song))
    for (int b = 7; b < s.bars; b += 8) out[s.startBar + b] = true;
  return out;
}

struct Grooves {
  std::vector<double> all, fills, rest;
};

Grooves groovesOf(const Song& song, const Findings& f) {
  const auto ends = phraseEnds(song);
  return {musictest::onsetPattern(f.onsets, [](int) { return true; }),
          musictest::onsetPattern(f.onsets, [&](int b) { return ends[b]; }),
          musictest::onsetPattern(f.onsets, [&](int b) { return !ends[b]; })};
}

// Where the attacks fall in the bar tells the contexts apart; inside one context the tracks
// share a groove but not their fills, and a fill breaks its own track's pattern.
TEST_P(MusicAnalysis, ItsGrooveIsItsContextsAndItsFillsItsOwn) {
  const Grooves mine = groovesOf(song(), found());
  const double top = *std::max_element(mine.all.begin(), mine.all.end());
  std::printf("%-20s groove", song().name.c_str());
  for (double v : mine.all) std::printf(" %.2f", v / top);
  const double ownFill = musictest::cosine(mine.fills, mine.rest);
  std::printf("; its fills against its other bars %.3f\n", ownFill);
  EXPECT_LE(ownFill, 0.99);
  for (const auto& [other, f] : results()) {
    if (other == GetParam()) continue;
    const Song& them = recordings()[other];
    SCOPED_TRACE(them.name);
    const Grooves theirs = groovesOf(them, f);
    const double groove = musictest::cosine(mine.all, theirs.all), fills = musictest::cosine(mine.fills, theirs.fills);
    std::printf("%-20s with %-20s groove %.3f, fills %.3f\n", song().name.c_str(), them.name.c_str(), groove, fills);
    if (contextOf(song().role) != contextOf(them.role)) {
      EXPECT_LE(groove, 0.85);
    } else {
      EXPECT_LE(fills, 0.99);
    }
  }
}

// The contexts' tuned drums sound their note and its fifth: whatever key they are tuned to,
// the energy of a hit from 250 Hz to 4 kHz (where the mix is weighed for its key), snap
// included, lies on those two pitch classes.
TEST(GrooveDrums, EachContextsTunedHitSoundsItsNoteAndItsFifthAlone) {
  const struct {
    Role role;
    float hz;
  } cases[] = {{Role::Title, 220.0f}, {Role::Floor, 277.18f}, {Role::Floor, 392.0f}, {Role::Boss, 164.81f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz");
    const auto shot =
        recordShot(toSample(1.0), [&](Sink& out) { renderTunedHit(grooveOf(c.role).hit, out, 0, c.hz, 1.0f, 7); });
    std::vector<float> padded(shot);
    padded.resize(std::max<size_t>(padded.size(), 8192), 0.0f);
    const auto spectrum = musictest::meanSpectrum(padded, padded);
    std::array<bool, 12> noteAndFifth{};
    const int note = musictest::pitchClassOf(c.hz);
    noteAndFifth[note] = noteAndFifth[(note + 7) % 12] = true;
    EXPECT_GE(musictest::pitchClassShare(spectrum, noteAndFifth, 250.0, 4000.0), 0.985);
  }
}

TEST(MusicPlan, SectionsRunEightOrSixteenBarsAndTheLongTracksBreakDownAndDrop) {
  for (const auto& song : recordings()) {
    SCOPED_TRACE(song.name);
    auto plan = planSections(song);
    ASSERT_FALSE(plan.empty());
    std::string kinds;
    for (size_t i = 0; i < plan.size(); ++i) {
      kinds += plan[i].kind;
      bool outro = i + 1 == plan.size() && plan[i].kind == 'O';  // takes the whole bars left over
      if (!outro) {
        EXPECT_TRUE(plan[i].bars == 8 || plan[i].bars == 16) << plan[i].kind << plan[i].bars;
      }
    }
    if (song.duration > 60.0) {
      EXPECT_NE(kinds.find('B'), std::string::npos);
      EXPECT_NE(kinds.find('D'), std::string::npos);
    }
  }
}

std::string testName(const ::testing::TestParamInfo<int>& info) {
  std::string out;
  for (char c : recordings()[info.param].name)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

INSTANTIATE_TEST_SUITE_P(Recordings, MusicAnalysis, ::testing::Range(0, static_cast<int>(recordings().size())),
                         testName);

}  // namespace
