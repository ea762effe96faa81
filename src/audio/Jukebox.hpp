#pragma once
// What the jukebox panel reads of the jukebox mode of the music player.
#include <string>

#include "audio/TrackTag.hpp"

namespace audio {

// One entry of the jukebox list.
struct JukeboxTrackInfo {
  int index = 0;
  std::string title;
  TrackTag tag = TrackTag::Menu;
  double bpm = 0;
  double duration = 0;  // declared length, seconds
};

// The jukebox's state for display, always about the track at its index.
struct JukeboxSnapshot {
  bool active = false;
  bool playing = false;
  int index = 0;
  double currentTime = 0;
  double duration = 0;
  std::string title;
  TrackTag tag = TrackTag::Menu;
  double bpm = 0;
  int count = 0;
};

}  // namespace audio
