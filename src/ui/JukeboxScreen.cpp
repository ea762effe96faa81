// The menu's jukebox: the catalogue of the music, its transport and its playlist.
#include "ui/JukeboxScreen.hpp"

#include "ui/UIManager.hpp"

namespace ui {

namespace {
using E = JukeboxElements;
}  // namespace

std::span<const IdBinding<JukeboxElements>> JukeboxElements::idBindings() {
  static const IdBinding<JukeboxElements> TABLE[] = {
      {"menu-jukebox", &E::panel},
      {"jukebox-title", &E::title},
      {"jukebox-availability", &E::availability},
      {"jukebox-collapse-btn", &E::collapseBtn},
      {"jukebox-now-label", &E::nowLabel},
      {"jukebox-track-title", &E::trackTitle},
      {"jukebox-track-tag", &E::trackTag},
      {"jukebox-spectrum", &E::spectrum},
      {"jukebox-seek", &E::seek},
      {"jukebox-elapsed", &E::elapsed},
      {"jukebox-duration", &E::duration},
      {"jukebox-prev-btn", &E::prevBtn},
      {"jukebox-play-btn", &E::playBtn},
      {"jukebox-next-btn", &E::nextBtn},
      {"jukebox-list-label", &E::listLabel},
      {"jukebox-counter", &E::counter},
      {"jukebox-track-list", &E::trackList},
  };
  return TABLE;
}

std::size_t UIManager::jukeboxAvailableCount() const {
  return 3;  // the jukebox fills this: the catalogue's size once bound
}

void UIManager::bindJukebox(audio::MusicManager&) {
  // the jukebox fills this
}

}  // namespace ui
