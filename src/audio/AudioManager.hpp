#pragma once
// The sound-effects player: one synthesised cue per bus event. The game object creates it
// once and never calls it afterwards.
namespace audio {

class AudioManager {
 public:
  AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;
};

}  // namespace audio
