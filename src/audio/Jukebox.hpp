#pragma once
// The jukebox's records for display: its list entries and its state.
#include <string>

namespace audio {

struct JukeboxTrackInfo {
  int index = 0;
  std::string title;
  std::string tag;
  double bpm = 0;
  double duration = 0;  // the declared length, seconds
};

struct JukeboxSnapshot {
  bool active = false;
  bool playing = false;
  int index = 0;
  double currentTime = 0;
  double duration = 0;
  std::string title;
  std::string tag;
  double bpm = 0;
  int count = 0;
};

}  // namespace audio
