#pragma once
// What the page sees of a track: a model of the browser's spectrum analyser (128-point
// transform, Blackman window, smoothing 0.75, -100..-30 dB onto bytes) read 60 times a
// second, and the game's attack and energy rules on top of it.
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace musictest {

constexpr int RATE = 48000;
constexpr int FFT = 128;
constexpr int BINS = FFT / 2;
constexpr int QUANTUM = 128;  // the audio graph renders in blocks of this many frames

class Analyser {
 public:
  Analyser() {
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < FFT; ++n) {
      double x = 2.0 * pi * n / FFT;
      window_[n] = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
    }
    for (int k = 0; k < FFT / 2; ++k) twiddle_[k] = std::polar(1.0, -2.0 * pi * k / FFT);
  }

  // Reads the byte spectrum of the FFT mono samples that end before `end`.
  void read(const std::vector<float>& mono, int64_t end, std::array<uint8_t, BINS>& out) {
    std::array<std::complex<double>, FFT> x{};
    for (int n = 0; n < FFT; ++n) {
      int64_t i = end - FFT + n;
      double v = (i >= 0 && i < static_cast<int64_t>(mono.size())) ? mono[i] * window_[n] : 0.0;
      x[reverse(n)] = v;
    }
    for (int size = 2; size <= FFT; size *= 2) {
      int half = size / 2, step = FFT / size;
      for (int start = 0; start < FFT; start += size)
        for (int k = 0; k < half; ++k) {
          std::complex<double> t = twiddle_[static_cast<std::size_t>(k) * step] * x[start + k + half];
          x[start + k + half] = x[start + k] - t;
          x[start + k] += t;
        }
    }
    for (int k = 0; k < BINS; ++k) {
      double mag = std::abs(x[k]) / FFT;
      smoothed_[k] = 0.75 * smoothed_[k] + 0.25 * mag;
      double db = smoothed_[k] > 0.0 ? 20.0 * std::log10(smoothed_[k]) : -1000.0;
      double b = std::floor(255.0 / 70.0 * (db + 100.0));
      out[k] = static_cast<uint8_t>(b < 0.0 ? 0.0 : b > 255.0 ? 255.0 : b);
    }
  }

 private:
  static int reverse(int n) {
    int r = 0;
    for (int bit = 1; bit < FFT; bit <<= 1) r = (r << 1) | ((n & bit) ? 1 : 0);
    return r;
  }
  std::array<double, FFT> window_{};
  std::array<std::complex<double>, FFT / 2> twiddle_{};
  std::array<double, BINS> smoothed_{};
};

// The band average of the game: bins from floor(64 f) up to max(that + 1, floor(64 g)).
inline double band(const std::array<uint8_t, BINS>& bins, double from, double to) {
  int a = static_cast<int>(std::floor(BINS * from));
  int b = std::max(a + 1, static_cast<int>(std::floor(BINS * to)));
  double sum = 0.0;
  for (int k = a; k < b; ++k) sum += bins[k];
  return sum / (b - a) / 255.0;
}

// The game's attack envelope on the low 45 % of the spectrum.
class ImpactRule {
 public:
  // Returns true when this read starts an attack.
  bool step(const std::array<uint8_t, BINS>& bins, double dt) {
    constexpr int BAND_END = 28;
    double flux = 0.0;
    for (int k = 0; k < BAND_END; ++k) {
      int d = static_cast<int>(bins[k]) - static_cast<int>(prev_[k]);
      if (d > 0) flux += d;
      prev_[k] = bins[k];
    }
    double norm = flux / (BAND_END * 255.0);
    history_.push_back(norm);
    if (history_.size() > 90) history_.erase(history_.begin());
    double floor = 0.0;
    for (double v : history_) floor += v;
    floor /= static_cast<double>(history_.size());
    bool attack = false;
    if (norm > floor * 1.6 + 0.015 && impact_ < 0.3) {
      impact_ = 1.0;
      attack = true;
    }
    impact_ *= std::exp(-9.0 * dt);
    return attack;
  }

 private:
  std::array<uint8_t, BINS> prev_{};
  std::vector<double> history_;
  double impact_ = 0.0;
};

// The game's ratio of present to usual energy.
class EnergyRule {
 public:
  double step(double level, double dt) {
    if (first_) {
      fast_ = slow_ = level;
      first_ = false;
    }
    fast_ += (level - fast_) * (1.0 - std::exp(-dt / 1.2));
    slow_ += (level - slow_) * (1.0 - std::exp(-dt / 9.0));
    return fast_ / std::max(slow_, 0.05);
  }

 private:
  bool first_ = true;
  double fast_ = 0.0, slow_ = 0.0;
};

}  // namespace musictest
