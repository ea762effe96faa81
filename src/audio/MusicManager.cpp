#include "audio/MusicManager.hpp"

#include <algorithm>
#include <cmath>

namespace audio {

// Until the tracks are wired, nothing plays: every read falls back to the page's clock at
// the default tempo, exactly as when the music is missing.
MusicManager::MusicManager() = default;

void MusicManager::play(std::string_view, bool, std::optional<std::string_view>) {}
void MusicManager::setPaused(bool) {}
void MusicManager::setPlaybackRate(double rate) { rate_ = rate; }
void MusicManager::rampPlaybackRate(double target, double) { rate_ = target; }

double MusicManager::beatPulse(double fallbackTime) const {
  double beat = 60.0 / bpm_;
  double t = trackTime(fallbackTime);
  double phase = std::fmod(t, beat) / beat;
  if (phase < 0) phase += 1;
  return std::pow(1 - phase, 2.4);
}

MusicBands MusicManager::getBands(double fallbackTime) const {
  double p = beatPulse(fallbackTime);
  return MusicBands{p, 0.7 * p, 0.4 * p, {}};
}

double MusicManager::getImpact(double wallTime) const {
  if (!hasTrack_) return 0;
  return std::max(0.0, (beatPulse(wallTime) - 0.55) / 0.45);
}

double MusicManager::getEnergyRatio(double, double) { return 1; }

// The jukebox comes with the catalogue; until then its list is empty and it never plays.
std::vector<JukeboxTrackInfo> MusicManager::getJukeboxTracks() const { return {}; }
JukeboxSnapshot MusicManager::getJukeboxSnapshot() const { return {}; }
void MusicManager::selectJukeboxTrack(int, bool) {}
void MusicManager::toggleJukebox() {}
void MusicManager::jukeboxNext() {}
void MusicManager::jukeboxPrevious() {}
void MusicManager::seekJukebox(double) {}

double MusicManager::trackTime(double fallbackTime) const { return fallbackTime; }

}  // namespace audio
