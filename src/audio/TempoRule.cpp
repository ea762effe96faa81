#include "audio/TempoRule.hpp"

#include <algorithm>

namespace audio {

TempoRule::Announcement TempoRule::update(double dt, double ratio) {
  musicSpeedMult = std::min(1.25, std::max(0.85, 1 + 0.6 * (ratio - 1)));
  tempoAnnounceCooldown -= dt;
  Tempo candidate = musicTempoState;
  if (ratio > 1.18) candidate = Tempo::Fast;
  else if (ratio < 0.82) candidate = Tempo::Slow;
  else if (ratio > 0.92 && ratio < 1.08) candidate = Tempo::Normal;
  if (candidate == musicTempoState || tempoAnnounceCooldown > 0) return Announcement::None;
  musicTempoState = candidate;
  tempoAnnounceCooldown = 5;
  if (candidate == Tempo::Fast) return Announcement::Fast;
  if (candidate == Tempo::Slow) return Announcement::Slow;
  return Announcement::None;
}

}  // namespace audio
