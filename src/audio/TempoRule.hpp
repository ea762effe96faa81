#pragma once
// The music-energy tempo rule: the enemies' speed follows how hard the music is pushing, and
// a lasting change of pace is announced, no more than once in five seconds.
#include <cstdint>

namespace audio {

// The music's pace as the rule last took it.
enum class Tempo : std::uint8_t { Normal, Fast, Slow };

class TempoRule {
 public:
  enum class Announcement { None, Fast, Slow };

  // `energyRatio` is this frame's energy against its running average (1 in silence).
  Announcement update(double dt, double energyRatio);
  void reset() { *this = TempoRule{}; }

  double musicSpeedMult = 1;
  Tempo musicTempoState = Tempo::Normal;
  double tempoAnnounceCooldown = 3;
};

}  // namespace audio
