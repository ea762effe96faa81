#pragma once
// Programme loudness as broadcast meters read it: K-weighted, 400 ms blocks every 100 ms, an
// absolute gate at -70 and a relative gate 10 LU under the mean. In LUFS.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Dsp.hpp"

namespace musicgen {

template <class Channel>
double integratedLoudness(const Channel& left, const Channel& right) {
  const int64_t n = static_cast<int64_t>(left.size());
  const int64_t hop = RATE / 10;
  if (n < 4 * hop) return -100.0;
  // the 48 kHz K-weighting: a head shelf, then the low cut
  std::vector<double> power((n + hop - 1) / hop, 0.0);
  for (const Channel* ch : {&left, &right}) {
    Biquad shelf =
        Biquad::make(1.53512485958697, -2.69169618940638, 1.19839281085285, 1.0, -1.69065929318241, 0.73248077421585);
    Biquad low = Biquad::make(1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621);
    for (int64_t i = 0; i < n; ++i) {
      double v = low.tick(shelf.tick((*ch)[i]));
      power[i / hop] += v * v;
    }
  }
  std::vector<double> blocks;
  for (size_t b = 0; b + 4 <= power.size(); ++b)
    blocks.push_back((power[b] + power[b + 1] + power[b + 2] + power[b + 3]) / (4.0 * hop));
  auto lufs = [](double ms) { return -0.691 + 10.0 * std::log10(std::max(ms, 1e-20)); };
  auto gatedMean = [&](double gate) {
    double sum = 0.0;
    int count = 0;
    for (double b : blocks)
      if (lufs(b) > gate) {
        sum += b;
        ++count;
      }
    return count ? sum / count : 1e-20;
  };
  double relative = lufs(gatedMean(-70.0)) - 10.0;
  return lufs(gatedMean(std::max(-70.0, relative)));
}

}  // namespace musicgen
