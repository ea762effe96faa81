#pragma once
// Streamed playback of compressed audio files: one element per file, with volume, loop,
// playback rate, position and length, and its can-play-through, error and end events.
#include <functional>
#include <string_view>

namespace platform {

using MediaId = int;  // never 0

struct MediaListeners {
  std::function<void()> canPlayThrough;  // once
  std::function<void()> error;           // once
  std::function<void()> ended;           // every time the end is reached without looping
};

class Media {
 public:
  virtual ~Media() = default;

  // A paused element for the file at `src` (an address relative to the page).
  virtual MediaId create(std::string_view src, MediaListeners listeners) = 0;
  virtual void setLoop(MediaId id, bool loop) = 0;
  virtual void setPreload(MediaId id, std::string_view preload) = 0;
  // Off: the pitch follows the playback rate, like tape.
  virtual void setPreservesPitch(MediaId id, bool preserve) = 0;
  virtual void setVolume(MediaId id, double volume) = 0;
  virtual double volume(MediaId id) = 0;
  virtual void setPlaybackRate(MediaId id, double rate) = 0;
  virtual double playbackRate(MediaId id) = 0;

  // Asks the element to play; `settled` comes later, true when it started, false when the
  // platform refused (autoplay policy, an aborted or failed load).
  virtual void play(MediaId id, std::function<void(bool)> settled) = 0;
  virtual void pause(MediaId id) = 0;
  virtual bool paused(MediaId id) = 0;
  // Seconds.
  virtual double currentTime(MediaId id) = 0;
  virtual void setCurrentTime(MediaId id, double seconds) = 0;
  // Seconds; not finite until the metadata has arrived.
  virtual double duration(MediaId id) = 0;
  // Seconds by which what is heard lags the reported position on this engine, for files of
  // the game's own encoding (the encoder's delay that the decoder does not trim).
  virtual double startLag() = 0;
};

}  // namespace platform
