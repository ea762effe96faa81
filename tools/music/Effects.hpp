#pragma once
// Shared effects: a feedback-delay-network reverb and a ping-pong echo.
#include <cstdint>
#include <vector>

#include "Samples.hpp"

namespace musicgen {

struct ReverbSpec {
  float rt60 = 2.4f;        // seconds to fall by 60 dB
  float size = 1.0f;        // scales the delay lengths
  float damping = 6000.0f;  // high frequencies die faster above this
  float predelay = 0.02f;
  float lowCut = 180.0f;  // keeps the tail out of the kick's range
};

// Adds the wet signal of the mono input to the stereo output.
void applyReverb(const ReverbSpec& params, const Samples& in, Samples& outL, Samples& outR, float wet);

struct DelaySpec {
  double time = 0.375;  // seconds between repeats
  float feedback = 0.35f;
  float lowCut = 300.0f;
  float highCut = 4500.0f;
};

void applyDelay(const DelaySpec& params, const Samples& in, Samples& outL, Samples& outR, float wet);

// Widens a stereo bus: each side gets its own slowly drifting short-delayed copy of the
// middle, so held chords and lines fill the field while their pitch stays put.
void applyEnsemble(Samples& left, Samples& right, float amount);

// The low, dark tail of a heavy kick: a short dense reverb kept under 200 Hz, mixed to mono.
void applyRumble(const Samples& in, Samples& out, float wet);

}  // namespace musicgen
