#pragma once
// The music player: track choice by state and context, the gesture lock, crossfades, the
// global playback-rate ramps, the analysis of what plays (the beat source of the rhythm
// clock) and the jukebox mode.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "audio/Jukebox.hpp"
#include "audio/TrackEntry.hpp"
#include "platform/AudioGraph.hpp"
#include "platform/DomEvent.hpp"
#include "platform/Timers.hpp"

namespace platform {
struct Platform;
}

namespace audio {

// The music's bass, middle and treble levels from 0 to 1, and the raw byte spectrum of the
// current track (empty without analysis).
struct MusicBands {
  double bass = 0;
  double mid = 0;
  double treble = 0;
  std::vector<unsigned char> raw;
};

// A context kept past the request that gave it: a sector's id is copied.
struct HeldSector {
  std::string id;
  bool operator==(const HeldSector&) const = default;
};
using HeldContext = std::variant<MenuSection, HeldSector, core::BossType>;

class MusicManager {
 public:
  static constexpr double DEFAULT_BPM = 128;
  static constexpr double FADE_STEP = 0.03;
  static constexpr double FADE_TICK_MS = 50;
  static constexpr double RATE_TICK_MS = 40;

  // The page's services it plays through: media elements, the audio graph for the analysers,
  // the window's gestures and keys, the clock and timers.
  explicit MusicManager(platform::Platform& platform);
  ~MusicManager();
  MusicManager(const MusicManager&) = delete;
  MusicManager& operator=(const MusicManager&) = delete;

  // A track of one of the catalogue's lists (Menu, Run or Boss); the context narrows the choice.
  void play(MusicState state, bool rotate = false, std::optional<TrackContext> context = std::nullopt);
  void setPaused(bool paused);
  void setPlaybackRate(double rate);
  void rampPlaybackRate(double target, double durationMs = 900);
  bool jukeboxActive() const { return jukeboxActive_; }

  void applyRate();
  void applyTargets();
  void startFader();

  // Analysis and beat source. Times are seconds; the fallback is the caller's clock.
  void setupAnalysis();
  void hearThroughAnalysis(TrackEntry& track);
  double bpm() const;
  double trackTime(double fallbackTime);
  double beatPulse(double fallbackTime);
  MusicBands getBands(double fallbackTime);
  double getImpact(double wallTime);
  double getEnergyRatio(double level, double wallTime);

  // Jukebox.
  std::vector<JukeboxTrackInfo> getJukeboxTracks() const;
  JukeboxSnapshot getJukeboxSnapshot();
  void selectJukeboxTrack(int index, bool shouldPlay = true);
  void toggleJukebox();
  void jukeboxNext();
  void jukeboxPrevious();
  void seekJukebox(double ratio);

  double playbackRate() const { return rate; }

  // State, readable for the game object, the jukebox panel and the tests.
  std::vector<TrackEntry> tracks;  // catalogue order
  std::optional<std::string> currentName;
  std::optional<MusicState> currentState;
  std::optional<HeldContext> currentContext;
  bool unlocked = false;
  bool muted = false;
  double volume = 0.55;
  bool exclusivePlayback = false;
  bool dynamicRateEnabled = true;
  double rate = 1;
  double rateTarget = 1;
  double rateTau = 0.3;
  double lastRateTick = 0;
  platform::TimerId fadeInterval = 0;
  platform::TimerId rateInterval = 0;
  bool jukeboxPaused = true;
  int jukeboxIndex = 0;
  std::vector<std::string> jukeboxNames;
  platform::AudioContextId audioCtx = 0;
  platform::AudioNodeId analysisOut = 0;

  // A gesture of the player: the first one lets the music start. The page's pointer, touch
  // and key events come here by themselves; the game object adds the pad's presses.
  void onGesture();

  TrackEntry* track(std::string_view key);
  TrackEntry* current();

 private:
  void onKeyDown(const platform::DomEvent& e);
  void onError(std::size_t index);
  void onEnded(std::size_t index);
  void rateStep();
  void fadeTick();
  double latency();

  platform::Platform& platform_;
  bool jukeboxActive_ = false;
  std::vector<platform::ListenerId> windowListeners_;
};

}  // namespace audio
