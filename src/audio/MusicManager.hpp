#pragma once
// The music player: track choice by context, crossfades, playback-rate ramps, the analysis of
// what plays and the beat source of the rhythm clock.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Jukebox.hpp"

namespace audio {

// The music's bass, middle and treble levels from 0 to 1, and the raw byte spectrum of the
// current track (empty without analysis).
struct MusicBands {
  double bass = 0;
  double mid = 0;
  double treble = 0;
  std::vector<unsigned char> raw;
};

class MusicManager {
 public:
  static constexpr double DEFAULT_BPM = 128;

  MusicManager();
  MusicManager(const MusicManager&) = delete;
  MusicManager& operator=(const MusicManager&) = delete;

  // state "menu", "run" or "boss"; context a menu section, a sector id or a boss-type id.
  void play(std::string_view state, bool rotate = false, std::optional<std::string_view> context = std::nullopt);
  void setPaused(bool paused);
  void setPlaybackRate(double rate);
  void rampPlaybackRate(double target, double durationMs = 900);
  bool jukeboxActive() const { return jukeboxActive_; }

  // Jukebox mode.
  std::vector<JukeboxTrackInfo> getJukeboxTracks() const;
  JukeboxSnapshot getJukeboxSnapshot() const;
  void selectJukeboxTrack(int index, bool shouldPlay = true);
  void toggleJukebox();
  void jukeboxNext();
  void jukeboxPrevious();
  void seekJukebox(double ratio);

  double beatPulse(double fallbackTime) const;
  MusicBands getBands(double fallbackTime) const;
  double getImpact(double wallTime) const;
  double getEnergyRatio(double level, double wallTime);

  // Beat source.
  double bpm() const { return bpm_; }
  double trackTime(double fallbackTime) const;

  double playbackRate() const { return rate_; }

 private:
  bool jukeboxActive_ = false;
  double bpm_ = DEFAULT_BPM;
  double rate_ = 1;
  bool hasTrack_ = false;
};

}  // namespace audio
