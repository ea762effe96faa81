#pragma once
// Turns a song into 48 kHz stereo PCM of exactly its declared length.
#include <cstdint>
#include <vector>

#include "Samples.hpp"
#include "Song.hpp"

namespace musicgen {

struct Pcm {
  Samples left, right;
  int64_t frames() const { return static_cast<int64_t>(left.size()); }
};

struct SectionSpan {
  char kind;
  int startBar;
  int bars;
};

// The seven semitone offsets of a mode, from its root.
const int* modeSteps(Mode m);
// The song's sample count: its duration at 48 kHz, rounded to the nearest sample.
int64_t songFrames(const Song& song);
// Whole 4/4 bars that fit in the song; the rest is the tail back to the top.
int wholeBars(const Song& song);
// The section plan laid out over the whole bars.
std::vector<SectionSpan> planSections(const Song& song);

// With `pitched`, also the tonal parts alone (bass, chords, lines and their hall and echo),
// mixed and scaled exactly as they sound in the track.
Pcm renderSong(const Song& song, Pcm* pitched = nullptr);

}  // namespace musicgen
