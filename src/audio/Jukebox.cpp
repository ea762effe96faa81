// The jukebox mode of the music player: every catalogue track in one list, play and pause,
// previous and next with wrap-around, seeking, and advance when a track ends. Any track
// request of the game ends it.
#include <algorithm>
#include <cmath>

#include "audio/MusicManager.hpp"
#include "platform/Platform.hpp"

namespace audio {

namespace {
constexpr double REWIND_AFTER = 3;  // seconds played before "previous" rewinds instead
}

// Follows the order of jukeboxNames, so each index can be passed straight to selectJukeboxTrack.
std::vector<JukeboxTrackInfo> MusicManager::getJukeboxTracks() const {
  std::vector<JukeboxTrackInfo> out;
  for (std::size_t i = 0; i < jukeboxNames.size(); ++i) {
    for (const auto& t : tracks) {
      if (t.key != jukeboxNames[i]) continue;
      out.push_back({static_cast<int>(i), t.title, t.tag, t.bpm, t.fallbackDuration});
    }
  }
  return out;
}

JukeboxSnapshot MusicManager::getJukeboxSnapshot() {
  auto& media = platform_.media;
  JukeboxSnapshot s;
  s.active = jukeboxActive_;
  s.playing = jukeboxActive_ && !jukeboxPaused;
  s.index = jukeboxIndex;
  s.count = static_cast<int>(jukeboxNames.size());
  if (TrackEntry* t = track(jukeboxNames.at(jukeboxIndex))) {
    s.currentTime = media.currentTime(t->audio);
    double d = media.duration(t->audio);
    // A media element has no finite duration until its metadata is loaded; the declared length
    // stands in.
    s.duration = std::isfinite(d) ? d : t->fallbackDuration;
    s.title = t->title;
    s.tag = t->tag;
    s.bpm = t->bpm;
  }
  return s;
}

void MusicManager::selectJukeboxTrack(int index, bool shouldPlay) {
  auto& media = platform_.media;
  const int count = static_cast<int>(jukeboxNames.size());
  // The remainder keeps the sign in C++, hence the second step: with 10 tracks, -1 becomes 9 and
  // 10 becomes 0. The list must not be empty.
  const int next = ((index % count) + count) % count;
  TrackEntry* chosen = track(jukeboxNames[next]);
  // Worked out before the fields below are overwritten. Choosing the playing track again keeps its
  // position, while entering the jukebox starts at 0.
  const bool changed = chosen != current() || !jukeboxActive_;
  jukeboxIndex = next;
  jukeboxActive_ = true;
  jukeboxPaused = !shouldPlay;
  currentState = MusicState::Jukebox;
  currentName = chosen->key;
  rate = rateTarget = 1;
  for (auto& t : tracks) {
    // A looping element never reports its end, and onEnded needs that report to advance.
    // MusicManager::play turns looping on again.
    media.setLoop(t.audio, false);
    media.setPlaybackRate(t.audio, 1);
  }
  if (changed) media.setCurrentTime(chosen->audio, 0);
  applyTargets();
}

void MusicManager::toggleJukebox() {
  if (!jukeboxActive_) {
    selectJukeboxTrack(jukeboxIndex, true);
    return;
  }
  jukeboxPaused = !jukeboxPaused;
  applyTargets();
}

void MusicManager::jukeboxNext() { selectJukeboxTrack(jukeboxIndex + 1, true); }

void MusicManager::jukeboxPrevious() {
  auto& media = platform_.media;
  TrackEntry* t = track(jukeboxNames[jukeboxIndex]);
  if (jukeboxActive_ && t && media.currentTime(t->audio) > REWIND_AFTER) {
    media.setCurrentTime(t->audio, 0);
    return;
  }
  selectJukeboxTrack(jukeboxIndex - 1, true);
}

void MusicManager::seekJukebox(double ratio) {
  auto& media = platform_.media;
  // Enters the mode paused, so that moving the slider alone starts no sound.
  if (!jukeboxActive_) selectJukeboxTrack(jukeboxIndex, false);
  TrackEntry* t = track(jukeboxNames[jukeboxIndex]);
  if (!t) return;
  double d = media.duration(t->audio);
  double length = std::isfinite(d) ? d : t->fallbackDuration;
  if (!std::isfinite(ratio)) ratio = 0;
  // For a 180 s track, 0.5 seeks to 90 and 1.2 stops at 180.
  media.setCurrentTime(t->audio, std::clamp(length * ratio, 0.0, length));
}

}  // namespace audio
