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

#include "audio/TrackTag.hpp"
#include "core/BossType.hpp"
#include "platform/AudioGraph.hpp"
#include "platform/Media.hpp"

namespace audio {

// The catalogue's three lists, and the jukebox while it drives the music.
enum class MusicState : std::uint8_t { Menu, Run, Boss, Jukebox };

// The written name: the first half of a track's key ("run:1") and the developer console's.
constexpr std::string_view musicStateName(MusicState state) {
  switch (state) {
    case MusicState::Menu: return "menu";
    case MusicState::Run: return "run";
    case MusicState::Boss: return "boss";
    case MusicState::Jukebox: return "jukebox";
  }
  return "";
}

enum class MenuSection : std::uint8_t { Main, Loadout, Archive };

// The section of that name ("main", "loadout" or "archive": the bus's menu:section carries
// the first and the last), or none.
constexpr std::optional<MenuSection> menuSectionNamed(std::string_view name) {
  if (name == "main") return MenuSection::Main;
  if (name == "loadout") return MenuSection::Loadout;
  if (name == "archive") return MenuSection::Archive;
  return std::nullopt;
}

// A floor sector's id as the floor themes write it ("recovery-basement"). Made only on
// purpose, so that no other text (a boss's name, a menu section) passes for one.
struct SectorId {
  constexpr explicit SectorId(std::string_view sectorId) : id(sectorId) {}
  std::string_view id;
  constexpr bool operator==(const SectorId&) const = default;
};

// What ties a track to a moment of the game: a menu section, the floor's sector, or the boss
// fought.
using TrackContext = std::variant<MenuSection, SectorId, core::BossType>;

// One row of the catalogue. The recordings hold a steady beat at `bpm` from position 0.
struct TrackRow {
  std::string_view src;
  double bpm;
  std::string_view title;
  double duration;  // declared length, seconds
  TrackTag tag;
  std::optional<TrackContext> context;
};

struct TrackList {
  MusicState state;  // Menu, Run or Boss
  std::span<const TrackRow> rows;
};

inline constexpr TrackRow MENU_TRACKS[] = {
    {"assets/music/Menu1.mp3", 96, "THE LAST SIGNAL", 134.83, TrackTag::Menu, MenuSection::Main},
    {"assets/music/menu2.mp3", 112, "LOADOUT PROTOCOL", 29.9, TrackTag::Menu, MenuSection::Loadout},
    {"assets/music/menu3.mp3", 90, "ENCRYPTED ARCHIVES", 177.86, TrackTag::Menu, MenuSection::Archive},
};

inline constexpr TrackRow RUN_TRACKS[] = {
    {"assets/music/Neon Recovery.mp3", 128, "NEON RECOVERY", 154.8, TrackTag::SectorFloor,
     SectorId("recovery-basement")},
    {"assets/music/Descending Tower.mp3", 128, "DESCENDING TOWER", 144.05, TrackTag::SectorFloor,
     SectorId("condemned-factory")},
    {"assets/music/Chlorophyll Circuit.mp3", 128, "CHLOROPHYLL CIRCUIT", 182.64, TrackTag::SectorFloor,
     SectorId("contaminated-greenhouse")},
    {"assets/music/Unsigned Orders.mp3", 128, "UNSIGNED ORDERS", 199.85, TrackTag::SectorFloor,
     SectorId("command-center")},
    {"assets/music/run.mp3", 128, "ASCENSION I", 149.76, TrackTag::Floor, std::nullopt},
    {"assets/music/run2.mp3", 128, "ASCENSION II", 145.72, TrackTag::Floor, std::nullopt},
};

inline constexpr TrackRow BOSS_TRACKS[] = {
    {"assets/music/colosse.mp3", 140, "LE COLOSSE", 118.97, TrackTag::Boss, core::BossType::Colossus},
    {"assets/music/oeil.mp3", 140, "L'OEIL", 164.76, TrackTag::Boss, core::BossType::Eye},
    {"assets/music/ruche.mp3", 140, "LA RUCHE", 164.76, TrackTag::Boss, core::BossType::Hive},
    {"assets/music/mitose.mp3", 140, "LA MITOSE", 134.52, TrackTag::Boss, core::BossType::Mitosis},
    {"assets/music/prisme.mp3", 140, "LE PRISME", 190.82, TrackTag::Boss, core::BossType::Prism},
    {"assets/music/Citadelle.mp3", 140, "LA CITADELLE", 167.71, TrackTag::Boss, core::BossType::Citadel},
    {"assets/music/ancre.mp3", 140, "L'ANCRE", 204.67, TrackTag::Boss, core::BossType::Anchor},
    {"assets/music/boss.mp3", 140, "TITAN FORGE", 124.08, TrackTag::Boss, std::nullopt},
};
static_assert(core::keysEachBossTypeOnce(BOSS_TRACKS, [](const TrackRow& row) -> std::optional<core::BossType> {
  // no get_if: the sanitizer build cannot take its pointer test as a constant
  if (row.context && std::holds_alternative<core::BossType>(*row.context))
    return std::get<core::BossType>(*row.context);
  return std::nullopt;
}));

// The catalogue in its order: the order gives the keys ("run:1"), the order in which
// candidates are met and the jukebox list.
inline constexpr TrackList TRACKS[] = {
    {MusicState::Menu, MENU_TRACKS}, {MusicState::Run, RUN_TRACKS}, {MusicState::Boss, BOSS_TRACKS}};

constexpr int SPECTRUM_BINS = 64;
using Spectrum = std::array<std::uint8_t, SPECTRUM_BINS>;

struct TrackEntry {
  std::string key;
  platform::MediaId audio = 0;
  MusicState state = MusicState::Menu;
  double bpm = 0;
  std::string title;
  TrackTag tag = TrackTag::Menu;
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
