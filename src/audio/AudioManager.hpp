#pragma once
// The sound-effects player: one synthesised cue per bus event, built from gliding oscillator
// notes (blips) and filtered noise bursts. The game object creates it once; after that it only
// wakes the audio context on a pad press, which the page's own gesture listeners cannot see.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventBus.hpp"
#include "platform/AudioGraph.hpp"
#include "platform/DomEvent.hpp"
#include "platform/Timers.hpp"

namespace platform {
struct Platform;
}

namespace audio {

class AudioManager {
 public:
  // The page's services it plays through: the window's gestures and keys, the audio graph,
  // the clock and timers, and the platform's own random source for cosmetic pitch.
  explicit AudioManager(platform::Platform& platform);
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  void ensureContext();
  // Runs the cue unless muted, without a running context, or within its throttle.
  void play(std::string_view key, const std::function<void()>& fn, double throttleMs = 0);
  void blip(double fromFreq, double toFreq, double duration, platform::Wave type, double volume);
  void noise(double duration, double volume, double filterFreq);
  void levelUpChime();
  void setVolume(double volume);

  platform::AudioContextId ctx = 0;
  platform::AudioNodeId master = 0;
  // After the master: the effects' fixed share of the mix (audio/Mix.hpp).
  platform::AudioNodeId mix = 0;
  bool muted = false;
  double volume = 0.5;
  std::map<std::string, double, std::less<>> lastPlayed;  // cue key to its last accepted time, ms

 private:
  void subscribeCues();
  // Runs `fn` after `ms` on a page timer, then sends its voices.
  void later(double ms, std::function<void()> fn);
  double cosmetic();

  platform::Platform& platform_;

  std::vector<platform::ListenerId> windowListeners_;
  core::Subscriptions cues_;
};

}  // namespace audio
