#include "audio/TempoRule.hpp"

#include <algorithm>

namespace audio {

TempoRule::Announcement TempoRule::update(double dt, double ratio) {
  musicSpeedMult = std::min(1.25, std::max(0.85, 1 + 0.6 * (ratio - 1)));
  tempoAnnounceCooldown -= dt;
  std::string candidate = musicTempoState;
  if (ratio > 1.18) candidate = "fast";
  else if (ratio < 0.82) candidate = "slow";
  else if (ratio > 0.92 && ratio < 1.08) candidate = "normal";
  if (candidate == musicTempoState || tempoAnnounceCooldown > 0) return Announcement::None;
  musicTempoState = candidate;
  tempoAnnounceCooldown = 5;
  if (candidate == "fast") return Announcement::Fast;
  if (candidate == "slow") return Announcement::Slow;
  return Announcement::None;
}

}  // namespace audio
