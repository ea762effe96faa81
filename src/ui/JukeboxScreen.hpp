#pragma once
// The menu's jukebox: the track playing, its transport and the playlist.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "audio/Jukebox.hpp"
#include "ui/ElementBinding.hpp"
#include "ui/ScreenShell.hpp"

namespace audio {
class MusicManager;
struct MusicBands;
}  // namespace audio

namespace probe {
struct ScreenAccess;
}  // namespace probe

namespace ui {

struct JukeboxElements {
  using Element = platform::Element;
  using E = JukeboxElements;

  Element panel = 0, title = 0, availability = 0, collapseBtn = 0;
  Element nowLabel = 0, trackTitle = 0, trackTag = 0, spectrum = 0;
  Element seek = 0, elapsed = 0, duration = 0, prevBtn = 0, playBtn = 0, nextBtn = 0;
  Element listLabel = 0, counter = 0, trackList = 0;

  static std::span<const IdBinding<JukeboxElements>> idBindings();
};

// The jukebox panel: refreshed on every frame while the title menu shows.
class JukeboxScreen : public JukeboxElements, private ScreenBase {
 public:
  // Its fixed texts in the current language, set again on each change of language.
  void applyLanguage();
  JukeboxScreen(ScreenShell& shell, Navigator& nav) : ScreenBase(shell, nav) {}
  // Takes the catalogue, builds the spectrum and the playlist, wires the transport and starts
  // the refresh.
  void bind(audio::MusicManager& music);
  void renderTracks();
  // The title menu plays at the music's own speed, whatever the end of a run slowed it to.
  void playAtNormalSpeed();
  void update();
  // One refresh from a snapshot; bands is none while nothing plays or without analysis.
  void applySnapshot(const audio::JukeboxSnapshot& snapshot, const audio::MusicBands* bands);
  // The jukebox offers: the catalogue once bound, 3 before.
  std::size_t availableCount() const;
  static std::string formatTime(double seconds);

 private:
  friend struct probe::ScreenAccess;
  void frame(double now);
  void setCollapsed(bool collapsed);
  void setIfChanged(Element el, const std::string& text);

  audio::MusicManager* music_ = nullptr;
  BuiltElements rows_;
  BuiltElements bars_;
  bool seekFocused_ = false;
  std::vector<audio::JukeboxTrackInfo> tracks_;
};

}  // namespace ui
