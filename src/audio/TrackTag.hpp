#pragma once
// How the jukebox files a track.
#include <cstdint>

namespace audio {

// The panel shows its boss, menu or floor label for it. A sector's own track ("ETAGE" in the
// catalogue) and a fallback floor track ("ÉTAGE") both read as a floor.
enum class TrackTag : std::uint8_t { Menu, SectorFloor, Floor, Boss };

}  // namespace audio
