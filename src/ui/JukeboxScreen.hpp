#pragma once
// The menu's jukebox: the track playing, its transport and the playlist.
#include <span>

#include "ui/ElementBinding.hpp"

namespace ui {

struct JukeboxElements {
  using Element = platform::Element;

  Element panel = 0, title = 0, availability = 0, collapseBtn = 0;
  Element nowLabel = 0, trackTitle = 0, trackTag = 0, spectrum = 0;
  Element seek = 0, elapsed = 0, duration = 0, prevBtn = 0, playBtn = 0, nextBtn = 0;
  Element listLabel = 0, counter = 0, trackList = 0;

  static std::span<const IdBinding<JukeboxElements>> idBindings();
};

}  // namespace ui
