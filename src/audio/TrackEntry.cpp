#include "audio/TrackEntry.hpp"

namespace audio {

namespace {

constexpr TrackRow MENU[] = {
    {"assets/music/Menu1.mp3", 96, "THE LAST SIGNAL", 134.83, "MENU", "main"},
    {"assets/music/menu2.mp3", 112, "LOADOUT PROTOCOL", 29.9, "MENU", "loadout"},
    {"assets/music/menu3.mp3", 90, "ENCRYPTED ARCHIVES", 177.86, "MENU", "archive"},
};

constexpr TrackRow RUN[] = {
    {"assets/music/Neon Recovery.mp3", 128, "NEON RECOVERY", 154.8, "ETAGE", "recovery-basement"},
    {"assets/music/Descending Tower.mp3", 128, "DESCENDING TOWER", 144.05, "ETAGE", "condemned-factory"},
    {"assets/music/Chlorophyll Circuit.mp3", 128, "CHLOROPHYLL CIRCUIT", 182.64, "ETAGE", "contaminated-greenhouse"},
    {"assets/music/Unsigned Orders.mp3", 128, "UNSIGNED ORDERS", 199.85, "ETAGE", "command-center"},
    {"assets/music/run.mp3", 128, "ASCENSION I", 149.76, "ÉTAGE", std::nullopt},
    {"assets/music/run2.mp3", 128, "ASCENSION II", 145.72, "ÉTAGE", std::nullopt},
};

constexpr TrackRow BOSS[] = {
    {"assets/music/colosse.mp3", 140, "LE COLOSSE", 118.97, "BOSS", "Boss"},
    {"assets/music/oeil.mp3", 140, "L'OEIL", 164.76, "BOSS", "SniperBoss"},
    {"assets/music/ruche.mp3", 140, "LA RUCHE", 164.76, "BOSS", "SummonerBoss"},
    {"assets/music/mitose.mp3", 140, "LA MITOSE", 134.52, "BOSS", "SplitterBoss"},
    {"assets/music/prisme.mp3", 140, "LE PRISME", 190.82, "BOSS", "PrismBoss"},
    {"assets/music/Citadelle.mp3", 140, "LA CITADELLE", 167.71, "BOSS", "CitadelBoss"},
    {"assets/music/ancre.mp3", 140, "L'ANCRE", 204.67, "BOSS", "AnchorBoss"},
    {"assets/music/boss.mp3", 140, "TITAN FORGE", 124.08, "BOSS", std::nullopt},
};

constexpr TrackList LISTS[] = {{"menu", MENU}, {"run", RUN}, {"boss", BOSS}};

}  // namespace

std::span<const TrackList> tracks() { return LISTS; }

}  // namespace audio
