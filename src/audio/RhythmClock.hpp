#pragma once
// The beat clock: tempo and beat position of the music that plays (the page's clock at
// 128 beats per minute when nothing does), beat and bar windows, and the on-beat combo.
namespace audio {
class MusicManager;
}
namespace platform {
class Clock;
}

namespace audio {

class RhythmClock {
 public:
  static constexpr double ON_BEAT_DAMAGE_MULT = 1.2;
  static constexpr double COMBO_STEP = 0.02;
  static constexpr double COMBO_MAX_MULT = 1.5;
  static constexpr double TOLERANCE = 0.09;

  explicit RhythmClock(platform::Clock& clock) : clock_(&clock) {}

  void bind(audio::MusicManager* music) { music_ = music; }

  double bpm() const;
  // The page's monotonic clock in seconds, and in milliseconds for animation phases.
  double now() const;
  double nowMs() const;
  double trackTime() const;

  bool isOnBeat(double toleranceSec = TOLERANCE) const;
  bool isDownbeat(double toleranceSec = TOLERANCE) const;
  double timeToNextBeatBoundary(int beatsAhead = 1) const;
  // The value of one strike landing now; advances or resets the combo.
  double damageMultiplier();
  double comboMultiplier() const;

  void resetRun() { combo = bestCombo = 0; }
  void resetCombo() { combo = 0; }

  int combo = 0;
  int bestCombo = 0;

 private:
  double phase(double period) const;
  platform::Clock* clock_;
  audio::MusicManager* music_ = nullptr;
};

}  // namespace audio
