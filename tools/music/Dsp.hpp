#pragma once
// Small building blocks of the synthesiser: random source, oscillators, filters, envelopes.
// Everything runs at one fixed rate and is deterministic for a given seed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace musicgen {

constexpr int RATE = 48000;
constexpr double PI = 3.14159265358979323846;
constexpr float TWO_PI = 6.28318530717958647692f;
// Control-rate period: filters and modulators are updated every this many samples.
constexpr int BLOCK = 16;

inline float midiHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
inline float dbGain(float db) { return std::pow(10.0f, db / 20.0f); }

// splitmix64-seeded xorshift: cheap, and the same numbers on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = (z ^ (z >> 31)) | 1u;
  }
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 32);
  }
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  float bipolar() { return uniform() * 2.0f - 1.0f; }
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
  bool chance(float p) { return uniform() < p; }

 private:
  uint64_t state_;
};

// Sine by table with linear interpolation; phase in cycles.
class SineTable {
 public:
  static constexpr int SIZE = 4096;
  static const SineTable& get() {
    static const SineTable TABLE;
    return TABLE;
  }
  float at(float phase) const {
    float p = (phase - std::floor(phase)) * SIZE;
    int i = static_cast<int>(p);
    float f = p - static_cast<float>(i);
    return data_[i] + (data_[i + 1] - data_[i]) * f;
  }

 private:
  SineTable() {
    for (int i = 0; i <= SIZE; ++i) data_[i] = static_cast<float>(std::sin(2.0 * PI * i / SIZE));
  }
  std::array<float, SIZE + 1> data_{};
};
inline float fastSin(float phase) { return SineTable::get().at(phase); }

// Band-limited correction of a unit step at phase 0 (polyBLEP), for saw and pulse waves.
// `d` is the phase step per sample and `inv` its inverse. Branch-free, so oscillator banks
// vectorise; the two windows never overlap because the step stays below half a cycle.
inline float blep(float p, float d, float inv) {
  float t0 = p * inv;
  float t1 = (p - 1.0f) * inv;
  float near0 = t0 + t0 - t0 * t0 - 1.0f;
  float near1 = t1 * t1 + t1 + t1 + 1.0f;
  return (p < d ? near0 : 0.0f) + (p > 1.0f - d ? near1 : 0.0f);
}

inline float wrap(float p) { return p - static_cast<float>(static_cast<int>(p)); }

// Topology-preserving state-variable filter; coefficients are set at control rate.
struct Svf {
  float ic1 = 0.0f, ic2 = 0.0f;
  float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 1.0f;
  void set(float hz, float q) {
    hz = std::clamp(hz, 10.0f, 0.47f * RATE);
    float g = std::tan(static_cast<float>(PI) * hz / RATE);
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Returns low-pass; band-pass and high-pass through the references.
  float tick(float v0, float& bp, float& hp) {
    float v3 = v0 - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    bp = v1;
    hp = v0 - k * v1 - v2;
    return v2;
  }
  float lp(float v) {
    float b, h;
    return tick(v, b, h);
  }
  float band(float v) {
    float b, h;
    tick(v, b, h);
    return b;
  }
  float high(float v) {
    float b, h;
    tick(v, b, h);
    return h;
  }
};

struct OnePole {
  float z = 0.0f, a = 0.0f;
  void set(float hz) { a = 1.0f - std::exp(-TWO_PI * hz / RATE); }
  float lp(float v) { return z += a * (v - z); }
  float hp(float v) { return v - lp(v); }
};

// ADSR with a linear attack and exponential decay and release, stepped per sample.
struct AdsrSpec {
  float attack = 0.005f;  // seconds
  float decay = 0.2f;     // time constant, seconds
  float sustain = 0.7f;   // 0..1
  float release = 0.2f;   // time constant, seconds
};

class Adsr {
 public:
  Adsr() = default;
  explicit Adsr(const AdsrSpec& s)
      : attackInc_(1.0f / std::max(1.0f, s.attack * RATE)),
        decayCoef_(std::exp(-1.0f / std::max(1.0f, s.decay * RATE))),
        releaseCoef_(std::exp(-1.0f / std::max(1.0f, s.release * RATE))),
        sustain_(s.sustain) {}
  void gateOff() {
    if (stage_ != Stage::Release) stage_ = Stage::Release;
  }
  // -60 dB below the note's own level: the voices are mixed far lower still
  bool done() const {
    return (stage_ == Stage::Release || sustain_ == 0.0f) && stage_ != Stage::Attack && level_ < 1.0e-3f;
  }
  float level() const { return level_; }
  float tick() {
    switch (stage_) {
      case Stage::Attack:
        level_ += attackInc_;
        if (level_ >= 1.0f) {
          level_ = 1.0f;
          stage_ = Stage::Decay;
        }
        break;
      case Stage::Decay: level_ = sustain_ + (level_ - sustain_) * decayCoef_; break;
      case Stage::Release: level_ *= releaseCoef_; break;
    }
    return level_;
  }

 private:
  enum class Stage { Attack, Decay, Release };
  Stage stage_ = Stage::Attack;
  float level_ = 0.0f;
  float attackInc_ = 1.0f, decayCoef_ = 0.0f, releaseCoef_ = 0.0f, sustain_ = 1.0f;
};

// Direct-form biquad with the usual cookbook shapes, for fixed equalisers.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  float tick(float x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
  static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad q;
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
    return q;
  }
  static Biquad peak(double hz, double q, double db) {
    double a = std::pow(10.0, db / 40.0), w = 2.0 * PI * hz / RATE, alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    return make(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
  }
  static Biquad lowShelf(double hz, double db) {
    double a = std::pow(10.0, db / 40.0), w = 2.0 * PI * hz / RATE, c = std::cos(w);
    double alpha = std::sin(w) / 2.0 * std::sqrt(2.0), sa = 2.0 * std::sqrt(a) * alpha;
    return make(a * ((a + 1) - (a - 1) * c + sa), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - sa),
                (a + 1) + (a - 1) * c + sa, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - sa);
  }
  static Biquad highShelf(double hz, double db) {
    double a = std::pow(10.0, db / 40.0), w = 2.0 * PI * hz / RATE, c = std::cos(w);
    double alpha = std::sin(w) / 2.0 * std::sqrt(2.0), sa = 2.0 * std::sqrt(a) * alpha;
    return make(a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - sa),
                (a + 1) - (a - 1) * c + sa, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa);
  }
};

inline float softClip(float x) {
  // tanh-like, smooth, unity slope at zero
  if (x > 3.0f) return 1.0f;
  if (x < -3.0f) return -1.0f;
  float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

inline float equalPanL(float pan) { return std::cos((pan + 1.0f) * 0.25f * static_cast<float>(PI)); }
inline float equalPanR(float pan) { return std::sin((pan + 1.0f) * 0.25f * static_cast<float>(PI)); }

}  // namespace musicgen
