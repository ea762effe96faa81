#pragma once
// The rhythm that the tracks of one context share. Every track keeps its kick on every beat
// (the game reads it); what tells a menu from a floor, a boss or the final climb is what
// falls between the beats: low hits of the bass drum's body, too soft and too low for the
// game's attack rule, where the clap lands, and a tuned drum of the context's own. The last bar of each eight-bar
// phrase plays a fill, a different one on each track of the context.
#include <array>
#include <string>
#include <vector>

#include "Song.hpp"

namespace musicgen {

struct Groove {
  struct Fill {
    std::string low;       // 16 steps
    std::string backbeat;  // 16 steps; hits stay on a beat or just after it
    std::string hits;      // 16 steps of the tuned hit, as `Groove::hits`
  };
  std::string low;       // 16 steps: "x" full, "o" soft
  float level;           // of the low hits: those just before a beat stay softer, not to hide its kick
  std::string backbeat;  // 16 steps: the clap
  std::vector<Fill> fills;
  // The kick's body on each beat of the bar, against its full weight; its click stays whole,
  // so the game hears every beat while a listener feels the groove's own accents.
  std::array<float, 4> beatBody{1.0f, 1.0f, 1.0f, 1.0f};
  std::string kicks{};  // 16 steps: bodies of the kick without their click, between the beats
  // The context's own drum in the low mids, tuned to the key: "r" on its root, "f" on its
  // fifth, upper case full, lower case soft. It sits where a listener hears a rhythm and the
  // game's attack band hardly looks: on a beat, or in the sixteenth after one, while the
  // beat's own attack still holds.
  std::string hits{};
  int hitLow = 55;  // MIDI: the root is played in the octave from here up
  TunedHitSpec hit{};
};

const Groove& grooveOf(Role role);
// The fill a track plays: its own among its context's.
const Groove::Fill& fillOf(const Song& song);
// Whether the bar closes an eight-bar phrase of its section.
inline bool isFillBar(int barInSection) { return barInSection % 8 == 7; }

}  // namespace musicgen
