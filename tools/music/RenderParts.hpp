#pragma once
// What the parts of a song's rendering share: the key's theory, the timeline the parts place
// their events on, and each part's renderer. Only the renderer's own files include this.
#include <cstdint>
#include <string>
#include <vector>

#include "Render.hpp"

namespace musicgen {

inline int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Theory {
  int root;
  const int* steps;
  // semitones of a scale degree (0-based, any octave) above the key's root
  int offset(int deg) const {
    int oct = floorDiv(deg, 7);
    return 12 * oct + steps[deg - oct * 7];
  }
  int midi(int deg) const { return root + offset(deg); }
};

inline uint64_t mix(uint64_t a, uint64_t b) {
  uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<std::string> tokens(const std::string& text);

// Everything the parts need to place their events.
struct Timeline {
  double bpm = 128;
  double stepSec = 0;
  double barSec = 0;
  int bars = 0;
  int64_t frames = 0;
  std::vector<SectionSpan> sections;
  std::vector<int> sectionOfBar;
  std::vector<int> chordOfBar;

  const SectionSpan& sectionAt(int bar) const { return sections[sectionOfBar[bar]]; }
  int barInSection(int bar) const { return bar - sectionAt(bar).startBar; }
  double stepTime(int64_t step) const { return static_cast<double>(step) * stepSec; }
};

// Whether a part whose `on` letters name the sections it plays in plays in this bar.
bool plays(const std::string& on, const SectionSpan& s, int barInSection);
// Section-dependent brightness, 0..~1.2, for filters.
float brightness(const SectionSpan& s, double barPos);
// Joins notes that follow each other without a rest into one unbroken note that changes
// pitch: a line sung in one breath has no new attacks.
std::vector<Note> joinLegato(const std::vector<Note>& notes);

// The drums (RenderDrums.cpp); the kicks' starts are what the mix ducks under.
void renderKicks(const Song& song, const Timeline& tl, Buses& buses, std::vector<int64_t>& kickStarts);
void renderDrumPart(const Song& song, const Timeline& tl, Buses& buses, const DrumPart& part, uint64_t id);
void renderLowHits(const Song& song, const Timeline& tl, Buses& buses);
void renderGrooveHits(const Song& song, const Timeline& tl, Buses& buses);

// The tonal parts and the melodies (RenderTonal.cpp).
void renderRiff(const Song& song, const Timeline& tl, Buses& buses, const RiffPart& part, uint64_t id);
void renderPad(const Song& song, const Timeline& tl, Buses& buses, const PadPart& part, uint64_t id);
void renderArp(const Song& song, const Timeline& tl, Buses& buses, const ArpPart& part, uint64_t id);
void renderMelody(const Song& song, const Timeline& tl, Buses& buses, const MelodyPart& part, uint64_t id);

}  // namespace musicgen
