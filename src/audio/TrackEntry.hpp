#pragma once
// The music catalogue and the music player's record of one of its tracks.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/BossType.hpp"
#include "platform/AudioGraph.hpp"
#include "platform/Media.hpp"

namespace audio {

// What ties a track to a moment of the game: a menu section or a sector id, or the boss fought.
using TrackContext = std::variant<std::string_view, core::BossType>;

// One row of the catalogue. The recordings hold a steady beat at `bpm` from position 0.
struct TrackRow {
  std::string_view src;
  double bpm;
  std::string_view title;
  double duration;  // declared length, seconds
  std::string_view tag;
  std::optional<TrackContext> context;
};

struct TrackList {
  std::string_view state;  // "menu", "run" or "boss"
  std::span<const TrackRow> rows;
};

inline constexpr TrackRow MENU_TRACKS[] = {
    {"assets/music/Menu1.mp3", 96, "THE LAST SIGNAL", 134.83, "MENU", "main"},
    {"assets/music/menu2.mp3", 112, "LOADOUT PROTOCOL", 29.9, "MENU", "loadout"},
    {"assets/music/menu3.mp3", 90, "ENCRYPTED ARCHIVES", 177.86, "MENU", "archive"},
};

inline constexpr TrackRow RUN_TRACKS[] = {
    {"assets/music/Neon Recovery.mp3", 128, "NEON RECOVERY", 154.8, "ETAGE", "recovery-basement"},
    {"assets/music/Descending Tower.mp3", 128, "DESCENDING TOWER", 144.05, "ETAGE", "condemned-factory"},
    {"assets/music/Chlorophyll Circuit.mp3", 128, "CHLOROPHYLL CIRCUIT", 182.64, "ETAGE", "contaminated-greenhouse"},
    {"assets/music/Unsigned Orders.mp3", 128, "UNSIGNED ORDERS", 199.85, "ETAGE", "command-center"},
    {"assets/music/run.mp3", 128, "ASCENSION I", 149.76, "ÉTAGE", std::nullopt},
    {"assets/music/run2.mp3", 128, "ASCENSION II", 145.72, "ÉTAGE", std::nullopt},
};

inline constexpr TrackRow BOSS_TRACKS[] = {
    {"assets/music/colosse.mp3", 140, "LE COLOSSE", 118.97, "BOSS", core::BossType::Colossus},
    {"assets/music/oeil.mp3", 140, "L'OEIL", 164.76, "BOSS", core::BossType::Eye},
    {"assets/music/ruche.mp3", 140, "LA RUCHE", 164.76, "BOSS", core::BossType::Hive},
    {"assets/music/mitose.mp3", 140, "LA MITOSE", 134.52, "BOSS", core::BossType::Mitosis},
    {"assets/music/prisme.mp3", 140, "LE PRISME", 190.82, "BOSS", core::BossType::Prism},
    {"assets/music/Citadelle.mp3", 140, "LA CITADELLE", 167.71, "BOSS", core::BossType::Citadel},
    {"assets/music/ancre.mp3", 140, "L'ANCRE", 204.67, "BOSS", core::BossType::Anchor},
    {"assets/music/boss.mp3", 140, "TITAN FORGE", 124.08, "BOSS", std::nullopt},
};
static_assert(core::keysEachBossTypeOnce(BOSS_TRACKS, [](const TrackRow& row) -> std::optional<core::BossType> {
  // no get_if: the sanitizer build cannot take its pointer test as a constant
  if (row.context && std::holds_alternative<core::BossType>(*row.context))
    return std::get<core::BossType>(*row.context);
  return std::nullopt;
}));

// The catalogue in its order: the order gives the keys ("run:1"), the order in which
// candidates are met and the jukebox list.
inline constexpr TrackList TRACKS[] = {{"menu", MENU_TRACKS}, {"run", RUN_TRACKS}, {"boss", BOSS_TRACKS}};

constexpr int SPECTRUM_BINS = 64;
using Spectrum = std::array<std::uint8_t, SPECTRUM_BINS>;

struct TrackEntry {
  std::string key;
  platform::MediaId audio = 0;
  std::string state;
  double bpm = 0;
  std::string title;
  std::string tag;
  std::optional<TrackContext> context;  // the catalogue row's
  double fallbackDuration = 0;
  // unset until probed; true once it can play through; false for good after an error
  std::optional<bool> available;
  double target = 0;
  bool playPending = false;

  // analysis and beat source
  platform::AudioNodeId analyser = 0;
  bool analysed = false;  // led through the analysis graph (or tried)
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
