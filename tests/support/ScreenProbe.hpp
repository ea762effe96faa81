#pragma once
// Where tests reach a screen's state that none of its elements shows: a playlist of their own
// in place of the catalogue, a reset window armed at a chosen time.
#include <vector>

#include "audio/Jukebox.hpp"
#include "ui/JukeboxScreen.hpp"
#include "ui/OptionsScreen.hpp"

namespace probe {

// The screens name this as a friend.
struct ScreenAccess {
  static std::vector<audio::JukeboxTrackInfo>& tracks(ui::JukeboxScreen& s) { return s.tracks_; }
  static double& resetConfirmUntil(ui::OptionsScreen& s) { return s.resetConfirmUntil_; }
};

// The jukebox's playlist, as bound from the music or set by the test.
inline std::vector<audio::JukeboxTrackInfo>& jukeboxTracks(ui::JukeboxScreen& s) { return ScreenAccess::tracks(s); }
// The page clock (ms) until which the save reset waits for its confirming click; 0: not armed.
inline double& resetConfirmUntil(ui::OptionsScreen& s) { return ScreenAccess::resetConfirmUntil(s); }

}  // namespace probe
