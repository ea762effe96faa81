#include "Catalogue.hpp"

#include "Songs.hpp"

namespace musicgen {

const std::vector<CatalogueRow>& catalogue() {
  static const std::vector<CatalogueRow> ROWS = {
      {"Menu1.mp3", "THE LAST SIGNAL", 96, 134.83, 0},
      {"menu2.mp3", "LOADOUT PROTOCOL", 112, 29.9, 1},
      {"menu3.mp3", "ENCRYPTED ARCHIVES", 90, 177.86, 2},
      {"Neon Recovery.mp3", "NEON RECOVERY", 128, 154.8, 3},
      {"Descending Tower.mp3", "DESCENDING TOWER", 128, 144.05, 4},
      {"Chlorophyll Circuit.mp3", "CHLOROPHYLL CIRCUIT", 128, 182.64, 5},
      {"Unsigned Orders.mp3", "UNSIGNED ORDERS", 128, 199.85, 6},
      {"run.mp3", "ASCENSION I", 128, 149.76, 7},
      {"run2.mp3", "ASCENSION II", 128, 145.72, 8},
      {"colosse.mp3", "LE COLOSSE", 140, 118.97, 9},
      {"oeil.mp3", "L'OEIL", 140, 164.76, 10},
      {"ruche.mp3", "LA RUCHE", 140, 164.76, 10},
      {"mitose.mp3", "LA MITOSE", 140, 134.52, 11},
      {"prisme.mp3", "LE PRISME", 140, 190.82, 12},
      {"Citadelle.mp3", "LA CITADELLE", 140, 167.71, 13},
      {"ancre.mp3", "L'ANCRE", 140, 204.67, 14},
      {"boss.mp3", "TITAN FORGE", 140, 124.08, 15},
  };
  return ROWS;
}

const std::vector<Song>& recordings() {
  static const std::vector<Song> SONGS = [] {
    std::vector<Song> out = makeSongs();
    // tempo and length always come from the catalogue
    for (const auto& row : catalogue()) {
      out.at(row.recording).bpm = row.bpm;
      out.at(row.recording).duration = row.duration;
    }
    return out;
  }();
  return SONGS;
}

std::string recordingTitle(int recording) {
  std::string title;
  for (const auto& row : catalogue()) {
    if (row.recording != recording) continue;
    if (!title.empty()) title += " / ";
    title += row.title;
  }
  return title;
}

}  // namespace musicgen
