#pragma once
// The voices: drums and one configurable subtractive/FM synth voice. Each renders one event
// straight into the track's buses, from its start sample to the end of its own tail.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Dsp.hpp"
#include "Samples.hpp"

namespace musicgen {

// The buses a track mixes into. Drums bypass the side-chain; bass and music are ducked after
// each kick; the sends feed the reverb and the echo, whose returns are ducked with the music.
struct Buses {
  int64_t length = 0;
  Samples drumsL, drumsR;
  Samples bass;  // mono
  Samples musicL, musicR;
  Samples reverbSend, delaySend;  // mono
  Samples roomSend;               // the drums' own short room, so the music's hall stays pitched
  Samples rumbleSend;             // kick to the low, ducked rumble (heavy tracks only)

  Buses(int64_t n, bool rumble);
};

enum class Bus { Drums, Bass, Music };

// Where one voice goes: bus, pan and send levels.
struct Route {
  Bus bus = Bus::Music;
  float gain = 1.0f;
  float pan = 0.0f;  // -1 left .. 1 right
  float reverb = 0.0f;
  float delay = 0.0f;
  float rumble = 0.0f;
};

// Writes stereo samples to a route's bus and sends.
class Sink {
 public:
  Sink(Buses& b, const Route& r);
  // Records into one mono buffer, without sends: for one-shot sounds played many times.
  Sink(float* mono, int64_t length);
  int64_t length() const { return length_; }
  void add(int64_t i, float l, float r) {
    l *= gl_;
    r *= gr_;
    if (right_) {
      left_[i] += l;
      right_[i] += r;
    } else {
      left_[i] += 0.5f * (l + r);
    }
    float m = 0.5f * (l + r);
    if (rev_ != 0.0f) reverb_[i] += m * rev_;
    if (dly_ != 0.0f) delay_[i] += m * dly_;
    if (rum_ != 0.0f) rumble_[i] += m * rum_;
  }
  void addMono(int64_t i, float v) { add(i, v, v); }
  void addBlock(int64_t at, const float* l, const float* r, int count) {
    for (int j = 0; j < count; ++j) {
      float a = l[j] * gl_, b = r[j] * gr_;
      if (right_) {
        left_[at + j] += a;
        right_[at + j] += b;
      } else {
        left_[at + j] += 0.5f * (a + b);
      }
    }
    if (rev_ != 0.0f || dly_ != 0.0f || rum_ != 0.0f) {
      for (int j = 0; j < count; ++j) {
        float m = 0.5f * (l[j] * gl_ + r[j] * gr_);
        if (rev_ != 0.0f) reverb_[at + j] += m * rev_;
        if (dly_ != 0.0f) delay_[at + j] += m * dly_;
        if (rum_ != 0.0f) rumble_[at + j] += m * rum_;
      }
    }
  }
  // Mixes a recorded one-shot in at `start`, scaled by `vel`.
  void addShot(const std::vector<float>& shot, int64_t start, float vel);

 private:
  float* left_;
  float* right_;
  float* reverb_;
  float* delay_;
  float* rumble_;
  float gl_, gr_, rev_, dly_, rum_;
  int64_t length_;
};

struct KickSpec {
  float startHz = 170.0f;   // pitch at the attack
  float endHz = 48.0f;      // resting pitch of the body
  float pitchTau = 0.022f;  // pitch sweep time constant
  // a very fast initial sweep for bite; off unless asked for: it sprays the whole chord register
  float zapHz = 0.0f;
  float zapTau = 0.003f;
  float hold = 0.03f;   // body at full level before its decay
  float decay = 0.12f;  // body decay time constant
  float drive = 1.2f;   // saturation of the body (broadens its spectrum)
  // the low-pass on the drive's overtones, as a multiple of the sweeping pitch (0: none): the
  // drive thickens the thump without spreading a row of overtones over the chords' register
  float bodyLp = 2.5f;
  float click = 0.56f;  // level of the attack layer
  float clickTau = 0.012f;
  float clickHp = 3000.0f;  // the attack layer's lowest frequency: above the chords' register
  float clickLp = 12000.0f;
  float gain = 0.8f;
};

struct ClapSpec {
  float bandHz = 3200.0f;
  float q = 1.2f;
  float lowCut = 2200.0f;  // Hz: the noise's lowest frequency, over the chords' register
  float tail = 0.09f;
  int bursts = 3;
  float spread = 0.009f;  // seconds between bursts
  float tone = 0.0f;      // snare-like body
  float toneHz = 190.0f;
  float gain = 0.3f;
};

struct HatSpec {
  float hpHz = 11800.0f;  // keeps hats above the attack band of the analyser
  float decay = 0.03f;
  float attack = 0.0006f;
  float metal = 0.4f;  // inharmonic partial mix
  float gain = 0.12f;
};

// A sine that falls onto its pitch and rings down, through a soft clipper or clean: the toms,
// and the low boom under a drop.
struct PitchedDrumSpec {
  float hz = 90.0f;        // resting pitch
  float decay = 0.25f;     // ring time constant
  float sweep = 0.7f;      // extra pitch at the hit, as a fraction of hz
  float sweepTau = 0.04f;  // time constant of the fall
  double attack = 0.0005;  // seconds
  int fade = 200;          // samples faded out at the end
  float clip = 1.5f;       // level into the soft clipper; 0 keeps the sine clean
};

// A short tuned hit whose partials are the note's octaves and their fifths alone, so that it
// sounds the key's root or fifth and nothing off the scale: the grooves' own drum in the low mids.
struct TunedHitSpec {
  // harmonics 1, 2, 3, 4, 6 and 8: the note, its octaves and the fifths above them
  std::array<float, 6> partials{1.0f, 0.6f, 0.35f, 0.2f, 0.12f, 0.06f};
  float decay = 0.09f;  // of the fundamental; each higher partial rings shorter
  float sweep = 0.06f;  // extra pitch at the hit, as a fraction of the note
  float sweepTau = 0.01f;
  float snap = 0.0f;  // a few milliseconds of band-passed noise on the hit: the stick on the skin
  float snapHz = 2000.0f;
  float gain = 0.3f;
};

struct SynthSpec {
  int unison = 1;
  float detune = 0.0f;  // cents between outermost unison voices
  float spread = 0.0f;  // stereo width of the unison, 0..1
  float saw = 1.0f;
  float pulse = 0.0f;
  float width = 0.5f;
  float pwm = 0.0f;  // pulse width modulation depth
  float pwmRate = 0.3f;
  float tri = 0.0f;
  float sine = 0.0f;
  float sub = 0.0f;  // sine an octave down
  float noise = 0.0f;
  float fmRatio = 1.0f;  // modulator over carrier (sine carrier, level `fm`)
  float fm = 0.0f;
  float fmIndex = 0.0f;
  float fmDecay = 0.3f;    // index decay time constant
  float fmSustain = 0.0f;  // resting index
  enum class Filter { None, LowPass, BandPass, HighPass } filter = Filter::LowPass;
  bool steep = false;  // 4 poles instead of 2
  float cutoff = 2000.0f;
  float keyTrack = 0.5f;
  float envOct = 2.0f;  // filter envelope depth, octaves
  float q = 0.7f;
  AdsrSpec amp{0.005f, 0.3f, 0.7f, 0.2f};
  AdsrSpec fenv{0.002f, 0.25f, 0.0f, 0.3f};
  float vibRate = 5.0f;
  float vibCents = 0.0f;
  float vibDelay = 0.3f;
  float glide = 0.0f;       // seconds of portamento from the previous pitch
  float bendAccent = 0.0f;  // octaves the filter opens on each new pitch of a legato note
  float drive = 0.0f;
  float lowCut = 0.0f;  // high-pass after the filter, Hz: keeps chords out of the bass's room
  float gain = 0.2f;
};

// One tonal event.
struct Note {
  double time = 0;    // seconds from the start of the track
  double length = 0;  // gate, seconds
  float pitch = 60;   // MIDI note
  float vel = 1;
  float glideFrom = -1;  // MIDI note to slide from, or -1
  float cutoffMul = 1;   // section-dependent brightness
  float pan = 0;
  // legato: later pitches of the same unbroken note, as (seconds from its start, MIDI note)
  std::vector<std::pair<float, float>> bends;
};

int64_t toSample(double seconds);

// One-shots: each renders a whole hit at full velocity; the tracks replay them.
std::vector<float> recordShot(int64_t maxLength, const std::function<void(Sink&)>& render);

void renderKick(const KickSpec& k, Sink& out, int64_t start, float vel, uint64_t seed);
void renderClap(const ClapSpec& c, Sink& out, int64_t start, float vel, uint64_t seed);
void renderHat(const HatSpec& h, Sink& out, int64_t start, float vel, uint64_t seed);
void renderCrash(Sink& out, int64_t start, float vel, float decay, uint64_t seed);
void renderRide(Sink& out, int64_t start, float vel, uint64_t seed);
void renderPitchedDrum(const PitchedDrumSpec& d, Sink& out, int64_t start, float vel);
void renderTunedHit(const TunedHitSpec& h, Sink& out, int64_t start, float hz, float vel, uint64_t seed);
// Band-passed noise rising in pitch and level over [start, start + len).
void renderRiser(Sink& out, int64_t start, int64_t len, float fromHz, float toHz, float vel, uint64_t seed);
// Reversed-cymbal swell that ends exactly at start + len.
void renderSwell(Sink& out, int64_t start, int64_t len, float vel, uint64_t seed);
void renderSynth(const SynthSpec& s, Sink& out, const Note& n, uint64_t seed);
// Several tones a fixed number of semitones from the note's pitch, sharing one filter and
// envelope (the sine, sub, FM and noise sources follow the note's pitch alone).
void renderChord(const SynthSpec& s, Sink& out, const Note& n, const float* offsets, int voices, uint64_t seed);

}  // namespace musicgen
