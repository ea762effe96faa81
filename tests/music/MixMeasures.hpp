#pragma once
// What a listener measures on a mix: the spectrum and its pitch classes, the stereo image,
// steady whistles, and a per-bar picture of harmony and melody to tell tracks apart.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace musictest {

constexpr double PI = 3.14159265358979323846;

// A radix-2 transform of one fixed size, with a Hann window.
class Spectrum {
 public:
  explicit Spectrum(int size) : n_(size), window_(size), twiddle_(size / 2), x_(size) {
    for (int i = 0; i < n_; ++i) window_[i] = 0.5 - 0.5 * std::cos(2.0 * PI * i / n_);
    for (int k = 0; k < n_ / 2; ++k) twiddle_[k] = std::polar(1.0, -2.0 * PI * k / n_);
    int bits = 0;
    while ((1 << bits) < n_) ++bits;
    rev_.resize(n_);
    for (int i = 0; i < n_; ++i) {
      int r = 0;
      for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
      rev_[i] = r;
    }
  }
  int size() const { return n_; }
  double binHz(int k) const { return 48000.0 * k / n_; }

  // Power per bin (0 .. size/2) of the window starting at `start`, scaled so that a sine of
  // amplitude A reads A squared at its peak.
  template <class Channel>
  void power(const Channel& a, const Channel& b, int64_t start, std::vector<double>& out) {
    const int64_t len = static_cast<int64_t>(a.size());
    for (int i = 0; i < n_; ++i) {
      int64_t j = start + i;
      double v = (j >= 0 && j < len) ? 0.5 * (a[j] + b[j]) : 0.0;
      x_[rev_[i]] = v * window_[i];
    }
    for (int size = 2; size <= n_; size *= 2) {
      int half = size / 2, step = n_ / size;
      for (int s = 0; s < n_; s += size)
        for (int k = 0; k < half; ++k) {
          std::complex<double> t = twiddle_[static_cast<std::size_t>(k) * step] * x_[s + k + half];
          x_[s + k + half] = x_[s + k] - t;
          x_[s + k] += t;
        }
    }
    out.resize(n_ / 2 + 1);
    const double scale = 4.0 / n_;
    for (int k = 0; k <= n_ / 2; ++k) out[k] = std::norm(x_[k % n_] * scale);
  }

 private:
  int n_;
  std::vector<double> window_;
  std::vector<std::complex<double>> twiddle_;
  std::vector<int> rev_;
  std::vector<std::complex<double>> x_;
};

inline int pitchClassOf(double hz) {
  int midi = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
  return ((midi % 12) + 12) % 12;
}

// The mean power spectrum of a whole track, from `every`-th window of 8192 frames.
template <class Channel>
std::vector<double> meanSpectrum(const Channel& l, const Channel& r, int every = 1) {
  Spectrum fft(8192);
  std::vector<double> sum(fft.size() / 2 + 1, 0.0), p;
  int count = 0;
  for (int64_t at = 0, w = 0; at + fft.size() <= static_cast<int64_t>(l.size()); at += fft.size(), ++w) {
    if (w % every) continue;
    fft.power(l, r, at, p);
    for (size_t k = 0; k < p.size(); ++k) sum[k] += p[k];
    ++count;
  }
  for (double& v : sum) v /= std::max(1, count);
  return sum;
}

inline double binHz8192(size_t k) { return 48000.0 * static_cast<double>(k) / 8192.0; }

// Share of the energy between `lo` and `hi` Hz whose nearest pitch lies on the given classes.
inline double pitchClassShare(const std::vector<double>& spectrum, const std::array<bool, 12>& classes, double lo,
                              double hi) {
  double on = 0.0, all = 0.0;
  for (size_t k = 1; k < spectrum.size(); ++k) {
    double hz = binHz8192(k);
    if (hz < lo || hz > hi) continue;
    all += spectrum[k];
    if (classes[pitchClassOf(hz)]) on += spectrum[k];
  }
  return all > 0.0 ? on / all : 0.0;
}

// Energy of the octave band around `centre` Hz, in dB.
inline double octaveBandDb(const std::vector<double>& spectrum, double centre) {
  double sum = 0.0;
  for (size_t k = 1; k < spectrum.size(); ++k) {
    double hz = binHz8192(k);
    if (hz >= centre / std::sqrt(2.0) && hz < centre * std::sqrt(2.0)) sum += spectrum[k];
  }
  return 10.0 * std::log10(std::max(sum, 1e-30));
}

template <class Channel>
double stereoCorrelation(const Channel& l, const Channel& r) {
  double lr = 0.0, ll = 0.0, rr = 0.0;
  for (size_t i = 0; i < l.size(); ++i) {
    lr += double(l[i]) * r[i];
    ll += double(l[i]) * l[i];
    rr += double(r[i]) * r[i];
  }
  return lr / std::sqrt(std::max(ll * rr, 1e-30));
}

struct SpectralLine {
  double hz = 0;
  double seconds = 0;   // longest unbroken stretch
  double level = -300;  // its peak, dB under a full-scale sine
};

// The longest-held narrow peak between `lo` and `hi` Hz: a local maximum whose power with its
// two neighbours either side lies more than `above` dB over the mean level in dB per bin of
// its neighbourhood (about 100 Hz either side, the peak's own skirt left out),
// louder than -90 dB, read every half second.
template <class Channel>
SpectralLine steadiestLine(const Channel& l, const Channel& r, double lo, double hi, double above) {
  // a window longer than a second: a held tone stands out of noise by its length
  Spectrum fft(65536);
  const int64_t hop = 24000;
  const int kLo = static_cast<int>(lo * 65536 / 48000), kHi = static_cast<int>(hi * 65536 / 48000);
  const int reach = 136, skirt = 4;
  std::vector<double> p, db;
  std::vector<int> run(fft.size() / 2 + 1, 0), prevRun(fft.size() / 2 + 1, 0);
  SpectralLine best;
  for (int64_t at = 0; at + fft.size() <= static_cast<int64_t>(l.size()); at += hop) {
    fft.power(l, r, at, p);
    db.resize(p.size());
    for (size_t k = 0; k < p.size(); ++k) db[k] = 10.0 * std::log10(p[k] + 1e-30);
    std::vector<double> prefix(db.size() + 1, 0.0);
    for (size_t k = 0; k < db.size(); ++k) prefix[k + 1] = prefix[k] + db[k];
    std::fill(run.begin(), run.end(), 0);
    for (int k = std::max(kLo, reach); k <= std::min(kHi, static_cast<int>(db.size()) - reach - 1); ++k) {
      double around = (prefix[k + reach + 1] - prefix[k - reach]) - (prefix[k + skirt + 1] - prefix[k - skirt]);
      around /= 2.0 * (reach - skirt);
      // a held tone whose phase restarts with each hit spreads over a few bins: they count as one
      double line = 10.0 * std::log10(p[k - 2] + p[k - 1] + p[k] + p[k + 1] + p[k + 2] + 1e-30);
      if (db[k] < -90.0 || db[k] < db[k - 1] || db[k] < db[k + 1] || line < around + above) continue;
      run[k] = 1 + std::max({prevRun[k - 2], prevRun[k - 1], prevRun[k], prevRun[k + 1], prevRun[k + 2]});
      double held = (run[k] - 1) * static_cast<double>(hop) / 48000.0;
      if (held > best.seconds) best = {fft.binHz(k), held, db[k]};
    }
    std::swap(run, prevRun);
  }
  return best;
}

// One bar's harmony and melody: the pitch-class profile of each sixteenth, each centred on
// its own mean, as one vector.
template <class Channel>
std::vector<std::vector<double>> barPictures(const Channel& l, const Channel& r, double bpm, int bars) {
  Spectrum fft(4096);
  const double stepSec = 15.0 / bpm;
  std::vector<std::vector<double>> out;
  std::vector<double> p;
  for (int bar = 0; bar < bars; ++bar) {
    std::vector<double> v;
    for (int s = 0; s < 16; ++s) {
      int64_t centre = std::llround((bar * 16 + s + 0.5) * stepSec * 48000.0);
      fft.power(l, r, centre - fft.size() / 2, p);
      std::array<double, 12> chroma{};
      for (size_t k = 1; k < p.size(); ++k) {
        double hz = fft.binHz(static_cast<int>(k));
        if (hz >= 200.0 && hz <= 4000.0) chroma[pitchClassOf(hz)] += p[k];
      }
      double mean = 0.0;
      for (double& c : chroma) {
        c = std::log10(c + 1e-12);
        mean += c / 12.0;
      }
      for (double c : chroma) v.push_back(c - mean);
    }
    out.push_back(std::move(v));
  }
  return out;
}

inline double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0.0, mb = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= static_cast<double>(a.size());
  mb /= static_cast<double>(b.size());
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(std::max(aa * bb, 1e-30));
}

// How much of `a` is found in `b`: the mean, over the bars of `a`, of the best match in `b`.
inline double meanBestMatch(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  double sum = 0.0;
  for (const auto& x : a) {
    double best = -1.0;
    for (const auto& y : b) best = std::max(best, correlation(x, y));
    sum += best;
  }
  return a.empty() ? 0.0 : sum / static_cast<double>(a.size());
}

// Where a track's attacks fall in the bar. The attack strength is the positive spectral flux
// (log power in 24 bands from 40 Hz to 12 kHz, what a listener hears of a track decoded at
// 24 kHz); an attack is a peak of it that stands above the median of the surrounding 200 ms by
// more than their spread, so that the ripple of sustained sound counts nothing. Each bar sums
// the attacks' heights on the sixteenth nearest to each.
template <class Channel>
std::vector<std::array<double, 16>> onsetBars(const Channel& l, const Channel& r, double bpm, int bars) {
  Spectrum fft(1024);
  const int64_t hop = 240;
  const double stepSec = 15.0 / bpm;
  constexpr int BANDS = 24;
  std::array<int, BANDS + 1> edge{};
  for (int b = 0; b <= BANDS; ++b) {
    double hz = 40.0 * std::pow(12000.0 / 40.0, static_cast<double>(b) / BANDS);
    edge[b] = std::max(1, static_cast<int>(std::lround(hz * fft.size() / 48000.0)));
  }
  std::vector<double> flux, centre;
  std::vector<double> p;
  std::array<double, BANDS> prev{}, now{};
  const int64_t len = static_cast<int64_t>(l.size());
  for (int64_t at = 0; at + fft.size() <= len; at += hop) {
    fft.power(l, r, at, p);
    for (int b = 0; b < BANDS; ++b) {
      double e = 0.0;
      for (int k = edge[b]; k < std::max(edge[b] + 1, edge[b + 1]); ++k) e += p[k];
      now[b] = 10.0 * std::log10(e + 1e-10);
    }
    double f = 0.0;
    if (at > 0)
      for (int b = 0; b < BANDS; ++b) f += std::max(0.0, now[b] - prev[b]);
    prev = now;
    flux.push_back(f);
    centre.push_back((static_cast<double>(at) + fft.size() / 2.0) / 48000.0);
  }
  std::vector<std::array<double, 16>> out(bars, std::array<double, 16>{});
  const int reach = 20;  // frames either side: 100 ms
  std::vector<double> around;
  for (size_t i = 0; i < flux.size(); ++i) {
    // an attack is a peak of the flux standing out of its surroundings' spread
    const size_t from = i > reach ? i - reach : 0, to = std::min(flux.size(), i + reach + 1);
    bool peak = true;
    for (size_t j = (i > 3 ? i - 3 : 0); j < std::min(flux.size(), i + 4) && peak; ++j) peak = flux[j] <= flux[i];
    if (!peak) continue;
    around.assign(flux.begin() + static_cast<std::ptrdiff_t>(from), flux.begin() + static_cast<std::ptrdiff_t>(to));
    std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
    const double median = around[around.size() / 2];
    double spread = 0.0;
    for (double v : around) spread += std::fabs(v - median);
    spread /= static_cast<double>(around.size());
    const double attack = std::max(0.0, flux[i] - median - spread);
    const int64_t step = static_cast<int64_t>(std::floor(centre[i] / stepSec + 0.5));
    const int64_t bar = step / 16;
    if (bar < bars) out[bar][step % 16] += attack;
  }
  return out;
}

// The mean pattern of the bars whose index `pick` accepts.
template <class Pick>
std::vector<double> onsetPattern(const std::vector<std::array<double, 16>>& bars, Pick pick) {
  std::vector<double> sum(16, 0.0);
  for (size_t i = 0; i < bars.size(); ++i)
    if (pick(static_cast<int>(i)))
      for (int s = 0; s < 16; ++s) sum[s] += bars[i][s];
  return sum;
}

inline double cosine(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return ab / std::sqrt(std::max(aa * bb, 1e-30));
}

}  // namespace musictest
