#include "audio/RhythmClock.hpp"

#include <algorithm>
#include <cmath>

#include "audio/MusicManager.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "platform/Clock.hpp"

namespace audio {

double RhythmClock::bpm() const { return music_ ? music_->bpm() : MusicManager::DEFAULT_BPM; }

double RhythmClock::nowMs() const { return clock_->now(); }

double RhythmClock::now() const { return nowMs() / 1000.0; }

double RhythmClock::trackTime() const { return music_ ? music_->trackTime(now()) : now(); }

namespace {
// Clock readings in milliseconds turned into seconds carry rounding noise; a strike exactly at
// the window's edge still counts.
constexpr double EDGE = 1e-9;
}  // namespace

double RhythmClock::phase(double period) const {
  double p = std::fmod(trackTime(), period) / period;
  return p < 0 ? p + 1 : p;
}

bool RhythmClock::isOnBeat(double toleranceSec) const {
  double beat = 60.0 / bpm();
  double ph = phase(beat);
  return std::min(ph, 1 - ph) * beat <= toleranceSec + EDGE;
}

bool RhythmClock::isDownbeat(double toleranceSec) const {
  double bar = 4 * 60.0 / bpm();
  double ph = phase(bar);
  return std::min(ph, 1 - ph) * bar <= toleranceSec + EDGE;
}

double RhythmClock::timeToNextBeatBoundary(int beatsAhead) const {
  double beat = 60.0 / bpm();
  return (1 - phase(beat)) * beat + (beatsAhead - 1) * beat;
}

double RhythmClock::comboMultiplier() const {
  return std::min(ON_BEAT_DAMAGE_MULT + combo * COMBO_STEP, COMBO_MAX_MULT);
}

double RhythmClock::damageMultiplier() {
  if (!isOnBeat()) {
    combo = 0;
    return 1;
  }
  ++combo;
  bestCombo = std::max(bestCombo, combo);
  if (combo % 5 == 0) core::events.emit(core::ev::RhythmCombo{combo});
  return comboMultiplier();
}

}  // namespace audio
