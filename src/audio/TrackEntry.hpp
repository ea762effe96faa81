#pragma once
// The music catalogue and the music player's record of one of its tracks.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/AudioGraph.hpp"
#include "platform/Media.hpp"

namespace audio {

// One row of the catalogue. The recordings hold a steady beat at `bpm` from position 0.
struct TrackRow {
  std::string_view src;
  double bpm;
  std::string_view title;
  double duration;  // declared length, seconds
  std::string_view tag;
  std::optional<std::string_view> context;  // a menu section, a sector id or a boss-type id
};

struct TrackList {
  std::string_view state;  // "menu", "run" or "boss"
  std::span<const TrackRow> rows;
};

// The lists in catalogue order: the order gives the keys ("run:1"), the order in which
// candidates are met and the jukebox list.
std::span<const TrackList> tracks();

constexpr int SPECTRUM_BINS = 64;
using Spectrum = std::array<std::uint8_t, SPECTRUM_BINS>;

struct TrackEntry {
  std::string key;
  platform::MediaId audio = 0;
  std::string state;
  double bpm = 0;
  std::string title;
  std::string tag;
  std::optional<std::string> context;
  double fallbackDuration = 0;
  // unset until probed; true once it can play through; false for good after an error
  std::optional<bool> available;
  double target = 0;
  bool playPending = false;

  // analysis and beat source
  platform::AudioNodeId analyser = 0;
  Spectrum freqData{};
  std::optional<Spectrum> prevFreqData;
  std::deque<double> fluxHistory;
  double impact = 0;
  std::optional<double> lastImpactTime;
  double fastEnergy = 0;
  double slowEnergy = 0;
  std::optional<double> lastEnergyTime;
  std::optional<double> ctAnchor;
  double ctAnchorValue = 0;
};

}  // namespace audio
