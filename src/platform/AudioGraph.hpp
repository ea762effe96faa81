#pragma once
// The audio synthesis graph: contexts with their clock and latency, gains, analysers on
// streamed media, and the short self-stopping voices of the sound effects. Handles are
// never 0, so 0 means none (no context on this platform, a routing that failed).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Media.hpp"

namespace platform {

using AudioContextId = int;
using AudioNodeId = int;

enum class Wave { SINE, SQUARE, SAWTOOTH, TRIANGLE };

// An oscillator note: the frequency glides exponentially from `fromFreq` to `toFreq` and the
// gain from `volume` to 0.001 over `duration` seconds; the oscillator stops 0.02 s later.
struct ToneVoice {
  Wave wave = Wave::SINE;
  double fromFreq = 440;
  double toFreq = 440;
  double duration = 0.1;
  double volume = 0.1;
};

// A burst of fresh white noise (the platform's own random source) through a low-pass filter
// at `filterFreq`, its gain gliding from `volume` to 0.001 over `duration` seconds.
struct NoiseVoice {
  double duration = 0.1;
  double volume = 0.1;
  double filterFreq = 1000;
};

class AudioGraph {
 public:
  virtual ~AudioGraph() = default;

  // A new context (the standard one or its prefixed form); 0 where none can be made.
  virtual AudioContextId createContext() = 0;
  // "suspended", "running" or "closed".
  virtual std::string state(AudioContextId ctx) = 0;
  // Asks a suspended context to run; `done` comes later with whether it succeeded.
  virtual void resume(AudioContextId ctx, std::function<void(bool)> done) = 0;
  virtual double currentTime(AudioContextId ctx) = 0;
  virtual double sampleRate(AudioContextId ctx) = 0;
  // Seconds; 0 where the platform does not report them.
  virtual double outputLatency(AudioContextId ctx) = 0;
  virtual double baseLatency(AudioContextId ctx) = 0;

  virtual AudioNodeId destination(AudioContextId ctx) = 0;
  virtual AudioNodeId createGain(AudioContextId ctx, double gain) = 0;
  // Sets the gain at once, without a ramp.
  virtual void setGain(AudioNodeId gain, double value) = 0;
  // Routes a media element into the context; 0 when that fails. Once routed, the element
  // is heard only through the graph.
  virtual AudioNodeId createMediaSource(AudioContextId ctx, MediaId media) = 0;
  virtual AudioNodeId createAnalyser(AudioContextId ctx, int fftSize, double smoothing) = 0;
  virtual void connect(AudioNodeId from, AudioNodeId to) = 0;
  // The analyser's byte spectrum (fftSize / 2 bins) into `out`.
  virtual void getByteFrequencyData(AudioNodeId analyser, std::span<std::uint8_t> out) = 0;

  // Voices start at the context's current time, into `output`, and need no handle: they stop
  // by themselves. The browser binding queues them and sends each batch across at flush().
  virtual void tone(AudioContextId ctx, AudioNodeId output, const ToneVoice& voice) = 0;
  virtual void noise(AudioContextId ctx, AudioNodeId output, const NoiseVoice& voice) = 0;
  virtual void flush() = 0;

  // The audio-session type where the platform has one (phones); ignored elsewhere.
  virtual void setAudioSessionType(std::string_view type) = 0;
};

}  // namespace platform
