#pragma once
#include <vector>

#include "Song.hpp"

namespace musicgen {

// The sixteen recordings, in catalogue order (the shared boss recording once).
std::vector<Song> makeSongs();

}  // namespace musicgen
