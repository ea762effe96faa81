// A song rendered whole: the timeline over its sections, its parts (drums in
// RenderDrums.cpp, tonal parts and melodies in RenderTonal.cpp), the effects, the mix and the
// loudness.
#include "Render.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Loudness.hpp"
#include "RenderParts.hpp"

namespace musicgen {

// The tables are static, so the returned pointer stays valid and callers may keep it. A value
// outside the listed modes falls through to minor.
const int* modeSteps(Mode m) {
  static const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int DORIAN[7] = {0, 2, 3, 5, 7, 9, 10};
  static const int PHRYGIAN[7] = {0, 1, 3, 5, 7, 8, 10};
  static const int LYDIAN[7] = {0, 2, 4, 6, 7, 9, 11};
  static const int MIXOLYDIAN[7] = {0, 2, 4, 5, 7, 9, 10};
  static const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
  static const int HARMONIC[7] = {0, 2, 3, 5, 7, 8, 11};
  static const int PHRYGIAN_DOMINANT[7] = {0, 1, 4, 5, 7, 8, 10};
  switch (m) {
    case Mode::Major: return MAJOR;
    case Mode::Dorian: return DORIAN;
    case Mode::Phrygian: return PHRYGIAN;
    case Mode::Lydian: return LYDIAN;
    case Mode::Mixolydian: return MIXOLYDIAN;
    case Mode::Minor: return MINOR;
    case Mode::HarmonicMinor: return HARMONIC;
    case Mode::PhrygianDominant: return PHRYGIAN_DOMINANT;
  }
  return MINOR;
}

// Splits on whitespace. Runs of spaces count as one, and empty text gives an empty list.
std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

// Decides whether a part sounds in this bar from its string of section letters. A capital plays
// the whole section. A small letter plays half of it: the first half in U and O, the second
// elsewhere. The first letter that matches decides, so a repeat further on has no effect. With "d"
// in a five-bar D section, half is 2 and bars 2, 3 and 4 play, counted from 0.
bool plays(const std::string& on, const SectionSpan& s, int barInSection) {
  for (char c : on) {
    if (std::toupper(static_cast<unsigned char>(c)) != s.kind) continue;
    if (std::isupper(static_cast<unsigned char>(c))) return true;
    int half = s.bars / 2;
    bool leaves = s.kind == 'U' || s.kind == 'O';
    return leaves ? barInSection < half : barInSection >= half;
  }
  return false;
}

// Gives a brightness factor from the position in the section, where x runs from 0 to 1. U climbs
// from 0.5 through about 0.69 at its middle to 1.25, so it ends above the steady 1.15 of D.
float brightness(const SectionSpan& s, double barPos) {
  float x = static_cast<float>(std::clamp(barPos / std::max(1, s.bars), 0.0, 1.0));
  switch (s.kind) {
    case 'I': return 0.3f + 0.7f * x * x;
    case 'M': return 1.0f;
    case 'B': return 0.7f + 0.15f * x;
    case 'U': return 0.5f + 0.75f * x * x;
    case 'D': return 1.15f;
    case 'O': return 1.0f - 0.6f * x;
    default: return 1.0f;
  }
}

namespace {

// Songs write degrees from 1, the code counts from 0: "1 6 4 5" becomes 0, 5, 3, 4. A token that
// does not start with a number makes std::stoi throw.
std::vector<int> parseDegrees(const std::string& text) {
  std::vector<int> out;
  for (const auto& t : tokens(text)) out.push_back(std::stoi(t) - 1);
  return out;
}

Timeline makeTimeline(const Song& song) {
  Timeline t;
  t.bpm = song.bpm;
  // A step is a sixteenth, a quarter of a 60 / bpm beat, and a bar is four beats. At 120 bpm that
  // is 0.125 s and 2 s.
  t.stepSec = 15.0 / song.bpm;
  t.barSec = 240.0 / song.bpm;
  t.bars = wholeBars(song);
  t.frames = songFrames(song);
  t.sections = planSections(song);
  t.sectionOfBar.assign(t.bars, 0);
  t.chordOfBar.assign(t.bars, 0);
  const auto main = parseDegrees(song.progression);
  const auto alt = song.breakProgression.empty() ? main : parseDegrees(song.breakProgression);
  for (size_t si = 0; si < t.sections.size(); ++si) {
    const auto& s = t.sections[si];
    const auto& prog = (s.kind == 'B' || s.kind == 'U') ? alt : main;
    for (int b = 0; b < s.bars; ++b) {
      t.sectionOfBar[s.startBar + b] = static_cast<int>(si);
      // b counts from the section's start, so the progression restarts with each section. With
      // chordBars 2 and four chords, bar 5 takes entry 5 / 2 = 2, the third chord. chordBars must
      // be at least 1 and the progression must hold a chord.
      t.chordOfBar[s.startBar + b] = prog[(b / song.chordBars) % prog.size()];
    }
  }
  return t;
}

// ---- effects and mix ----

// The low boom under a drop's first downbeat: long, clean, falling an octave onto its pitch.
constexpr PitchedDrumSpec DROP_IMPACT{
    .hz = 42.0f, .decay = 0.45f, .sweep = 1.0f, .sweepTau = 0.12f, .attack = 0.002, .fade = 400, .clip = 0.0f};

// Steady, softly breathing noise around 5 kHz, independent on each side; it enters and
// leaves with the track, so the loop seam stays silent.
void renderAir(const Song& song, const Timeline& tl, Buses& buses) {
  Sink sink(buses, Route{Bus::Drums, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  Rng rng(mix(song.seed, 170));
  Svf bl, br, hl, hr;
  bl.set(6500.0f, 0.5f);
  br.set(6500.0f, 0.5f);
  hl.set(3000.0f, 0.6f);
  hr.set(3000.0f, 0.6f);
  const int64_t n = tl.frames, edge = toSample(2.0);
  const double breath = 2.0 * PI / (4.0 * tl.barSec);  // one swell every four bars
  for (int64_t i = 0; i < n; ++i) {
    float g = song.air * (0.8f + 0.2f * static_cast<float>(std::sin(breath * static_cast<double>(i) / RATE)));
    // The two ramps multiply, so a track shorter than four seconds simply gets both at once.
    if (i < edge) g *= static_cast<float>(i) / edge;
    if (n - i < edge) g *= static_cast<float>(n - i) / edge;
    float l = hl.high(bl.lp(rng.bipolar())), r = hr.high(br.lp(rng.bipolar()));
    sink.add(i, l * g, r * g);
  }
}

// Walks the sections and places each effect relative to a section's first sample. The seed offsets
// keep the noises apart: crashes start at 50, risers at 80, swells at 110, each plus the section
// index, so they stay distinct for up to 30 sections.
void renderFx(const Song& song, const Timeline& tl, Buses& buses) {
  Sink drums(buses, Route{Bus::Drums, 1.0f, 0.0f, 0.25f, 0.0f, 0.0f});
  // the sweeps are noise: they ride with the drums, not with the tonal parts
  Sink& music = drums;
  const int64_t barLen = toSample(tl.barSec);
  for (size_t i = 0; i < tl.sections.size(); ++i) {
    const auto& s = tl.sections[i];
    int64_t at = toSample(s.startBar * tl.barSec);
    if (song.crash > 0.0f && song.crashOn.find(s.kind) != std::string::npos)
      renderCrash(drums, at, song.crash, s.kind == 'B' ? 1.1f : 0.7f, mix(song.seed, 50 + i));
    if (s.kind == 'U' && song.riser > 0.0f) {
      int64_t end = toSample((s.startBar + s.bars) * tl.barSec);
      renderRiser(music, at, end - at, 2500.0f, 13000.0f, song.riser, mix(song.seed, 80 + i));
    }
    if (s.kind == 'D') {
      // the swell stops just short of the drop: the breath before it lets the kick hit clean
      const int64_t gap = toSample(0.045);
      if (song.swell > 0.0f) renderSwell(music, at - barLen, barLen - gap, song.swell, mix(song.seed, 110 + i));
      if (song.impact > 0.0f) renderPitchedDrum(DROP_IMPACT, drums, at, song.impact);
    }
  }
  if (song.air > 0.0f) renderAir(song, tl, buses);
  // the tail leads back to the opening downbeat
  int64_t tailStart = toSample(tl.bars * tl.barSec);
  // At least one beat long, even when the bars fill the song and leave no tail. The swell then
  // overlaps the last bar.
  int64_t len = std::max<int64_t>(tl.frames - tailStart, toSample(60.0 / tl.bpm));
  if (song.swell > 0.0f)
    renderSwell(music, tl.frames - len, len - toSample(0.01), song.swell * 0.9f, mix(song.seed, 140));
}

// Mixes the buses into the music bus's own storage, which becomes the track.
void duckAndMix(const Song& song, Buses& b, const std::vector<int64_t>& kicks, Pcm& out, Pcm* pitched) {
  const int64_t n = b.length;
  const int64_t attack = toSample(0.0025);
  const int64_t hold = toSample(0.02);
  // duckRelease counts beats: 0.5 at 120 bpm is 0.25 s, or 12000 samples. The minimum of 1 keeps
  // the division below valid.
  const int64_t release = std::max<int64_t>(1, toSample(60.0 / song.bpm * song.duckRelease));
  size_t k = 0;
  // Each channel and each output needs its own copy, since a filter carries state from sample to
  // sample.
  Biquad lowL = Biquad::lowShelf(140.0, -song.lowShelf), lowR = lowL, tonalLowL = lowL, tonalLowR = lowL;
  Svf hpL, hpR, tonalL, tonalR;
  hpL.set(24.0f, 0.7f);
  hpR.set(24.0f, 0.7f);
  tonalL.set(24.0f, 0.7f);
  tonalR.set(24.0f, 0.7f);
  if (pitched) {
    pitched->left.assign(n, 0.0f);
    pitched->right.assign(n, 0.0f);
  }
  for (int64_t i = 0; i < n; ++i) {
    while (k + 1 < kicks.size() && kicks[k + 1] <= i) ++k;
    float d = 0.0f;
    // k only moves forward, so the kick positions must be in ascending order. Before the first
    // kick d stays 0 and nothing is ducked.
    if (!kicks.empty() && kicks[k] <= i) {
      int64_t x = i - kicks[k];
      if (x < attack) {
        d = 0.5f - 0.5f * std::cos(static_cast<float>(PI) * static_cast<float>(x) / attack);
      } else if (x < attack + hold) {
        d = 1.0f;
      } else if (x < attack + hold + release) {
        float y = static_cast<float>(x - attack - hold) / release;
        d = 0.5f + 0.5f * std::cos(static_cast<float>(PI) * y);
      }
    }
    // With duckBass 0.6 the bass drops to 0.4 of its level at full depth. The drums are added
    // later and are not ducked.
    float gb = (1.0f - song.duckBass * d) * song.musicGain;
    float gm = (1.0f - song.duckMusic * d) * song.musicGain;
    float tl = b.bass[i] * gb + b.musicL[i] * gm;
    float tr = b.bass[i] * gb + b.musicR[i] * gm;
    if (pitched) {
      // The same filters as the full mix, run on the tonal sum alone, so the two outputs stay
      // aligned in phase and tone.
      pitched->left[i] = tonalLowL.tick(tonalL.high(tl));
      pitched->right[i] = tonalLowR.tick(tonalR.high(tr));
    }
    b.musicL[i] = lowL.tick(hpL.high(b.drumsL[i] + tl));
    b.musicR[i] = lowR.tick(hpR.high(b.drumsR[i] + tr));
  }
  out.left = std::move(b.musicL);
  out.right = std::move(b.musicR);
}

// The tonal buses' equaliser, in place.
void equalise(const Song& song, Buses& b) {
  // The filters are taken by value, so every bus starts with fresh state. The bass skips the high
  // shelf.
  auto run = [](Samples& x, Biquad cut, Biquad air, bool shelf) {
    for (auto& v : x) {
      v = cut.tick(v);
      if (shelf) v = air.tick(v);
    }
  };
  const Biquad cut = Biquad::peak(320.0, 0.9, -song.lowMidCut);
  const Biquad air = Biquad::highShelf(3500.0, song.presence);
  run(b.bass, cut, air, false);
  run(b.musicL, cut, air, true);
  run(b.musicR, cut, air, true);
}

void normalise(const Song& song, Pcm& pcm, Pcm* pitched) {
  // Starts above zero so that a silent track does not divide by zero below.
  float peak = 1e-9f;
  const int64_t n = pcm.frames();
  for (int64_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
  const double lufs = integratedLoudness(pcm.left, pcm.right);
  // the encoder's overshoot stays below full scale with this ceiling; peaks over the knee
  // are rounded off, so a dense track reaches its loudness without being turned down
  const float ceiling = dbGain(-1.6f), knee = 0.55f;
  // With the ceiling near 0.832 this is about 1.395: the level the loudest peak may reach before
  // the limiter rounds it.
  const float reach = knee + 3.0f * (ceiling - knee);
  // The smaller gain wins. If the loudness asks for 2.0 but the peak is 0.8, reach allows only
  // about 1.74 and the track ends quieter than its target.
  float gain = std::min(dbGain(static_cast<float>(song.loudness - lufs)), reach / peak);
  auto limit = [&](float v) {
    float a = std::fabs(v);
    if (a <= knee) return v;
    float y = knee + (ceiling - knee) * softClip((a - knee) / (ceiling - knee));
    return v < 0.0f ? -y : y;
  };
  const int64_t fade = toSample(0.006);
  for (int64_t i = 0; i < n; ++i) {
    float g = gain;
    // The last 288 samples fade out, and the final one is multiplied by exactly 0.
    if (n - i < fade) g *= static_cast<float>(n - i - 1) / fade;
    pcm.left[i] = limit(pcm.left[i] * g);
    pcm.right[i] = limit(pcm.right[i] * g);
    if (pitched) {
      // Gets the gain and the fade but not the limiter, whose rounding depends on the drums as
      // well.
      pitched->left[i] *= g;
      pitched->right[i] *= g;
    }
  }
}

}  // namespace

int64_t songFrames(const Song& song) { return toSample(song.duration); }

// The small addition keeps a duration of exactly N bars from being floored to N - 1 by rounding
// error.
int wholeBars(const Song& song) { return static_cast<int>(std::floor(song.duration * song.bpm / 240.0 + 1e-9)); }

// Each token is a section letter and a bar count, where * takes the bars still free. With 40 whole
// bars, "I8 M16 D*" gives D 16 bars from bar 24. Counts of zero or less are skipped. The plan must
// fill the bars exactly, which is why makeTimeline can rely on every bar having a section.
std::vector<SectionSpan> planSections(const Song& song) {
  std::vector<SectionSpan> out;
  const int total = wholeBars(song);
  int at = 0;
  for (const auto& tok : tokens(song.sections)) {
    char kind = tok[0];
    int bars = tok.substr(1) == "*" ? total - at : std::stoi(tok.substr(1));
    if (bars <= 0) continue;
    if (at + bars > total) throw std::runtime_error(song.name + ": sections run past the end");
    out.push_back({kind, at, bars});
    at += bars;
  }
  if (at != total) throw std::runtime_error(song.name + ": sections leave bars unused");
  return out;
}

// Renders the parts into the buses, then the effects, then the mix. The kicks' start samples are
// collected first and used by duckAndMix. The send effects must wait until the parts have written
// their sends.
Pcm renderSong(const Song& song, Pcm* pitched) {
  const Timeline tl = makeTimeline(song);
  Buses buses(tl.frames, song.rumble > 0.0f);
  std::vector<int64_t> kicks;
  renderKicks(song, tl, buses, kicks);
  // One counter runs through all the part lists, so inserting a part shifts the ids after it.
  // renderDrumPart seeds its noise from this id.
  uint64_t id = 1;
  for (const auto& d : song.drums) renderDrumPart(song, tl, buses, d, id++);
  renderLowHits(song, tl, buses);
  renderGrooveHits(song, tl, buses);
  for (const auto& r : song.riffs) renderRiff(song, tl, buses, r, 100 + id++);
  for (const auto& p : song.pads) renderPad(song, tl, buses, p, 200 + id++);
  for (const auto& a : song.arps) renderArp(song, tl, buses, a, 300 + id++);
  for (const auto& m : song.melodies) renderMelody(song, tl, buses, m, 400 + id++);
  renderFx(song, tl, buses);
  // Goes into the bass bus before equalise and duckAndMix, so the rumble is shaped and ducked with
  // the bass.
  if (song.rumble > 0.0f) applyRumble(buses.rumbleSend, buses.bass, 1.0f);
  // Runs before the hall and echo return to these buses, so it works on the dry parts only.
  applyEnsemble(buses.musicL, buses.musicR, song.width);
  applyReverb(song.reverb, buses.reverbSend, buses.musicL, buses.musicR, song.reverbWet);
  DelaySpec delay = song.delay;
  // Tied to the tempo: 3 steps at 120 bpm are 0.375 s.
  delay.time = song.delaySteps * tl.stepSec;
  applyDelay(delay, buses.delaySend, buses.musicL, buses.musicR, song.delayWet);
  ReverbSpec room;
  room.rt60 = 0.8f;
  room.size = 0.55f;
  room.damping = 8000.0f;
  room.predelay = 0.008f;
  room.lowCut = 300.0f;
  // The room returns to the drum buses, so it is neither ducked nor heard in the pitched output.
  applyReverb(room, buses.roomSend, buses.drumsL, buses.drumsR, song.roomWet);
  equalise(song, buses);

  Pcm pcm;
  duckAndMix(song, buses, kicks, pcm, pitched);
  normalise(song, pcm, pitched);
  return pcm;
}

}  // namespace musicgen
