/*
 * Builds ready-made synth settings: each function overrides some fields of a default SynthSpec and
 * returns it by value, so a song can alter its copy without touching another's. Fields left alone
 * keep the SynthSpec defaults, so a changed default reaches the patches that do not set it. The
 * basses set gains from 0.28 to 0.5 and no lowCut. The other voices sit between 0.06 and 0.11 and
 * set a lowCut of 150 to 300, which leaves the bottom to the basses.
 */
#pragma once
// Starting points for the songs' voices; each song adjusts them to its own colour.
#include "Song.hpp"

namespace musicgen::patch {

using F = SynthSpec::Filter;

// With keyTrack and envOct both at zero, the 500 Hz cutoff is given no movement from key or
// envelope, so the tone stays even from note to note.
inline SynthSpec subBass() {
  SynthSpec s;
  s.saw = 0.0f;
  s.sine = 1.0f;
  s.tri = 0.25f;
  s.filter = F::LowPass;
  s.cutoff = 500.0f;
  s.keyTrack = 0.0f;
  s.envOct = 0.0f;
  s.amp = {0.004f, 0.4f, 1.0f, 0.04f};
  s.gain = 0.5f;
  return s;
}

// The sound rests on the filter envelope: a low cutoff of 180 with a large envOct, and a short
// fenv whose third value is zero, so the brightness falls away while the amp envelope still holds.
inline SynthSpec pluckBass() {
  SynthSpec s;
  s.saw = 0.8f;
  s.pulse = 0.3f;
  s.width = 0.35f;
  s.sub = 0.6f;
  s.filter = F::LowPass;
  s.steep = true;
  s.cutoff = 180.0f;
  s.keyTrack = 0.3f;
  s.envOct = 2.6f;
  s.q = 0.9f;
  s.fenv = {0.002f, 0.09f, 0.0f, 0.1f};
  s.amp = {0.004f, 0.25f, 0.6f, 0.05f};
  s.gain = 0.42f;
  return s;
}

// Has the highest q and envOct of the basses and is the only one to set glide. Raising q or drive
// also raises the level, so check gain with them.
inline SynthSpec acidBass() {
  SynthSpec s;
  s.saw = 1.0f;
  s.filter = F::LowPass;
  s.steep = true;
  s.cutoff = 260.0f;
  s.keyTrack = 0.4f;
  s.envOct = 3.2f;
  s.q = 3.2f;
  s.fenv = {0.002f, 0.12f, 0.0f, 0.1f};
  s.amp = {0.004f, 0.3f, 0.7f, 0.04f};
  s.glide = 0.05f;
  s.drive = 1.5f;
  s.gain = 0.28f;
  return s;
}

// The movement comes from three detuned saws beating against each other. A smaller detune slows
// the beating.
inline SynthSpec reeseBass() {
  SynthSpec s;
  s.unison = 3;
  s.detune = 24.0f;
  s.saw = 1.0f;
  s.sub = 0.8f;
  s.filter = F::LowPass;
  s.steep = true;
  s.cutoff = 320.0f;
  s.keyTrack = 0.2f;
  s.envOct = 1.0f;
  s.q = 1.1f;
  s.fenv = {0.01f, 0.3f, 0.2f, 0.2f};
  s.amp = {0.006f, 0.4f, 0.9f, 0.06f};
  s.drive = 1.8f;
  s.gain = 0.36f;
  return s;
}

inline SynthSpec supersawPad() {
  SynthSpec s;
  s.unison = 4;
  s.detune = 26.0f;
  s.spread = 0.9f;
  s.saw = 1.0f;
  s.filter = F::LowPass;
  s.cutoff = 1500.0f;
  s.keyTrack = 0.3f;
  s.envOct = 0.6f;
  s.q = 0.7f;
  s.fenv = {0.4f, 1.0f, 0.3f, 0.8f};
  s.amp = {0.25f, 1.0f, 0.85f, 0.45f};
  s.gain = 0.07f;
  s.lowCut = 220.0f;
  return s;
}

inline SynthSpec warmPad() {
  SynthSpec s;
  s.unison = 3;
  s.detune = 14.0f;
  s.spread = 0.7f;
  s.saw = 0.6f;
  s.pulse = 0.5f;
  s.pwm = 0.2f;
  s.filter = F::LowPass;
  s.cutoff = 900.0f;
  s.keyTrack = 0.3f;
  s.envOct = 0.4f;
  s.fenv = {0.8f, 1.5f, 0.5f, 1.0f};
  s.amp = {0.6f, 1.0f, 0.9f, 0.6f};
  s.gain = 0.08f;
  s.lowCut = 180.0f;
  return s;
}

// The whole fmRatio of 3 keeps the sidebands on harmonics of the note, so chords stay in tune.
inline SynthSpec glassPad() {
  SynthSpec s;
  s.saw = 0.0f;
  s.fm = 0.8f;
  s.fmRatio = 3.0f;
  s.fmIndex = 1.6f;
  s.fmSustain = 0.6f;
  s.fmDecay = 1.2f;
  s.sine = 0.4f;
  s.filter = F::LowPass;
  s.cutoff = 5000.0f;
  s.keyTrack = 0.0f;
  s.envOct = 0.0f;
  s.amp = {0.9f, 2.0f, 0.8f, 0.8f};
  s.vibRate = 0.35f;
  s.vibCents = 6.0f;
  s.vibDelay = 0.0f;
  s.gain = 0.07f;
  s.lowCut = 200.0f;
  return s;
}

// A ratio of 1 puts the sidebands on whole multiples of the note.
inline SynthSpec ePiano() {
  SynthSpec s;
  s.saw = 0.0f;
  s.fm = 1.0f;
  s.fmRatio = 1.0f;
  s.fmIndex = 2.2f;
  s.fmSustain = 0.3f;
  s.fmDecay = 0.35f;
  s.sine = 0.3f;
  s.filter = F::LowPass;
  s.cutoff = 4000.0f;
  s.keyTrack = 0.0f;
  s.envOct = 0.0f;
  s.amp = {0.006f, 1.1f, 0.25f, 0.5f};
  s.gain = 0.09f;
  s.lowCut = 150.0f;
  return s;
}

// A ratio of 3.5 puts sidebands between the harmonics, at 2.5, 4.5, 6 and 8 times the note, which
// gives the metallic ring.
inline SynthSpec bell() {
  SynthSpec s;
  s.saw = 0.0f;
  s.fm = 1.0f;
  s.fmRatio = 3.5f;
  s.fmIndex = 3.0f;
  s.fmSustain = 0.2f;
  s.fmDecay = 0.5f;
  // the upper sidebands ring on with the echo; above this they would whistle
  s.filter = F::LowPass;
  s.steep = true;
  s.cutoff = 3600.0f;
  s.keyTrack = 0.0f;
  s.envOct = 0.0f;
  s.amp = {0.008f, 0.9f, 0.0f, 0.9f};
  s.gain = 0.1f;
  s.lowCut = 300.0f;
  return s;
}

// Read as octaves, envOct lifts the cutoff from 500 to 500 * 8 = 4000 at the envelope's top,
// before key tracking.
inline SynthSpec pluck() {
  SynthSpec s;
  s.unison = 2;
  s.detune = 10.0f;
  s.spread = 0.5f;
  s.saw = 1.0f;
  s.filter = F::LowPass;
  s.cutoff = 500.0f;
  s.keyTrack = 0.5f;
  s.envOct = 3.0f;
  s.q = 1.0f;
  s.fenv = {0.003f, 0.12f, 0.0f, 0.1f};
  s.amp = {0.004f, 0.16f, 0.0f, 0.08f};
  s.gain = 0.1f;
  s.lowCut = 200.0f;
  return s;
}

inline SynthSpec sawLead() {
  SynthSpec s;
  s.unison = 3;
  s.detune = 12.0f;
  s.spread = 0.4f;
  s.saw = 1.0f;
  s.filter = F::LowPass;
  s.cutoff = 1800.0f;
  s.keyTrack = 0.6f;
  s.envOct = 1.0f;
  s.q = 0.9f;
  s.fenv = {0.01f, 0.3f, 0.3f, 0.3f};
  s.amp = {0.012f, 0.5f, 0.8f, 0.18f};
  s.vibRate = 5.2f;
  s.vibCents = 14.0f;
  s.vibDelay = 0.25f;
  s.glide = 0.03f;
  s.gain = 0.11f;
  s.lowCut = 250.0f;
  return s;
}

inline SynthSpec squareLead() {
  SynthSpec s;
  s.saw = 0.0f;
  s.pulse = 1.0f;
  s.width = 0.42f;
  s.pwm = 0.08f;
  s.pwmRate = 0.6f;
  s.filter = F::LowPass;
  s.cutoff = 2200.0f;
  s.keyTrack = 0.5f;
  s.envOct = 0.6f;
  s.fenv = {0.01f, 0.25f, 0.4f, 0.2f};
  s.amp = {0.01f, 0.4f, 0.75f, 0.15f};
  s.vibRate = 5.5f;
  s.vibCents = 12.0f;
  s.vibDelay = 0.3f;
  s.glide = 0.025f;
  s.gain = 0.09f;
  s.lowCut = 250.0f;
  return s;
}

inline SynthSpec stab() {
  SynthSpec s;
  s.unison = 4;
  s.detune = 20.0f;
  s.spread = 0.8f;
  s.saw = 1.0f;
  s.filter = F::LowPass;
  s.cutoff = 900.0f;
  s.keyTrack = 0.3f;
  s.envOct = 2.0f;
  s.fenv = {0.003f, 0.15f, 0.2f, 0.15f};
  s.amp = {0.006f, 0.3f, 0.5f, 0.12f};
  s.gain = 0.06f;
  s.lowCut = 160.0f;
  return s;
}

}  // namespace musicgen::patch
