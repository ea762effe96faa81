#include "Effects.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "Dsp.hpp"

namespace musicgen {

namespace {

class DelayLine {
 public:
  explicit DelayLine(size_t n) : buf_(std::max<size_t>(n, 1)), n_(std::max<size_t>(n, 1)) {}
  float read() const { return buf_[pos_]; }
  void write(float v) {
    buf_[pos_] = v;
    if (++pos_ == n_) pos_ = 0;
  }

 private:
  Samples buf_;
  size_t n_;
  size_t pos_ = 0;
};

class Allpass {
 public:
  Allpass(size_t n, float g) : line_(n), g_(g) {}
  float tick(float x) {
    float d = line_.read();
    float v = x + g_ * d;
    line_.write(v);
    return d - g_ * v;
  }

 private:
  DelayLine line_;
  float g_;
};

}  // namespace

void applyReverb(const ReverbSpec& params, const Samples& in, Samples& outL, Samples& outR, float wet) {
  constexpr int LINES = 8;
  static const std::array<int, LINES> BASE = {1187, 1361, 1523, 1693, 1867, 2039, 2203, 2393};
  std::vector<DelayLine> lines;
  std::array<float, LINES> gain{};
  std::array<OnePole, LINES> damp{};
  for (int k = 0; k < LINES; ++k) {
    size_t n = static_cast<size_t>(BASE[k] * params.size);
    lines.emplace_back(n);
    gain[k] = std::pow(10.0f, -3.0f * static_cast<float>(n) / (params.rt60 * RATE));
    damp[k].set(params.damping);
  }
  Allpass diffusers[4] = {
      Allpass(static_cast<size_t>(142 * params.size), 0.62f), Allpass(static_cast<size_t>(379 * params.size), 0.62f),
      Allpass(static_cast<size_t>(107 * params.size), 0.6f), Allpass(static_cast<size_t>(277 * params.size), 0.6f)};
  DelayLine pre(static_cast<size_t>(std::max(1.0f, params.predelay * RATE)));
  OnePole lowCut;
  lowCut.set(params.lowCut);
  const size_t n = in.size();
  std::array<float, LINES> o{};
  for (size_t i = 0; i < n; ++i) {
    float x = pre.read();
    pre.write(in[i]);
    x = lowCut.hp(x);
    for (auto& d : diffusers) x = d.tick(x);
    float sum = 0.0f;
    for (int k = 0; k < LINES; ++k) {
      o[k] = damp[k].lp(lines[k].read()) * gain[k];
      sum += o[k];
    }
    sum *= 2.0f / LINES;
    for (int k = 0; k < LINES; ++k) lines[k].write(o[k] - sum + x * 0.35f);
    float l = o[0] - o[2] + o[4] - o[6];
    float r = o[1] - o[3] + o[5] - o[7];
    outL[i] += l * wet;
    outR[i] += r * wet;
  }
}

void applyDelay(const DelaySpec& params, const Samples& in, Samples& outL, Samples& outR, float wet) {
  const size_t len = static_cast<size_t>(std::llround(params.time * RATE));
  DelayLine dl(len), dr(len);
  OnePole lo, hi;
  lo.set(params.lowCut);
  hi.set(params.highCut);
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    float yl = dl.read();
    float yr = dr.read();
    float fb = hi.lp(lo.hp(yr)) * params.feedback;
    dl.write(in[i] + fb);
    dr.write(yl);
    outL[i] += yl * wet;
    outR[i] += yr * wet;
  }
}

void applyEnsemble(Samples& left, Samples& right, float amount) {
  if (amount <= 0.0f) return;
  const size_t n = left.size();
  constexpr size_t SIZE = 4096;  // a power of two above the longest delay
  std::array<float, SIZE> ring{};
  // two delays drifting at unrelated slow rates, in opposite directions
  const double base = 0.011 * RATE, depth = 0.0035 * RATE;
  const double rateL = 2.0 * PI * 0.21 / RATE, rateR = 2.0 * PI * 0.29 / RATE;
  OnePole lowL, lowR;  // the copies leave the lows alone: those stay in the centre
  lowL.set(250.0f);
  lowR.set(250.0f);
  for (size_t i = 0; i < n; ++i) {
    float mid = 0.5f * (left[i] + right[i]);
    ring[i & (SIZE - 1)] = mid;
    auto tap = [&](double delay) {
      double pos = static_cast<double>(i) - delay;
      if (pos < 0.0) return 0.0f;
      size_t k = static_cast<size_t>(pos);
      float f = static_cast<float>(pos - static_cast<double>(k));
      return ring[k & (SIZE - 1)] * (1.0f - f) + ring[(k + 1) & (SIZE - 1)] * f;
    };
    float l = tap(base + depth * std::sin(rateL * static_cast<double>(i)));
    float r = tap(base + depth * std::sin(rateR * static_cast<double>(i) + 2.0));
    left[i] += lowL.hp(l) * amount;
    right[i] += lowR.hp(r) * amount;
  }
}

void applyRumble(const Samples& in, Samples& out, float wet) {
  if (wet <= 0.0f) return;
  // the rumble is mono: both reverb outputs land in one buffer
  Samples l(in.size());
  Samples& r = l;
  ReverbSpec params;
  params.rt60 = 1.6f;
  params.size = 0.6f;
  params.damping = 900.0f;
  params.predelay = 0.03f;
  params.lowCut = 30.0f;
  applyReverb(params, in, l, r, 1.0f);
  Svf a, b;
  a.set(170.0f, 0.7f);
  b.set(170.0f, 0.7f);
  Svf h;
  h.set(38.0f, 0.7f);
  for (size_t i = 0; i < in.size(); ++i) {
    float v = b.lp(a.lp(0.5f * l[i]));
    v = h.high(v);
    out[i] += softClip(v * 2.0f) * 0.5f * wet;
  }
}

}  // namespace musicgen
