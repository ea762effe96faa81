#pragma once
// The game's music files and the recordings behind them. Two boss files share one recording.
#include <string>
#include <vector>

#include "Song.hpp"

namespace musicgen {

struct CatalogueRow {
  std::string file;  // under assets/music/
  std::string title;
  double bpm;
  double duration;  // seconds
  int recording;    // index into recordings()
};

const std::vector<CatalogueRow>& catalogue();
const std::vector<Song>& recordings();
// The titles of every row that plays the recording, joined by " / ".
std::string recordingTitle(int recording);

}  // namespace musicgen
