#pragma once
// A song is data: tempo, key, chords, a plan of sections, and the parts that play in them.
// The arranger turns it into events on a sample-exact beat grid.
//
// Section plan: "I16 M16 B8 U8 D16 O*" (intro, main, breakdown, build, drop, outro; the
// star fills the whole bars that remain). A part's `on` lists the section letters where it
// plays; a lower-case letter plays only half of that section: the second half of I, M, B
// and D (parts enter), the first half of U and O (parts leave).
//
// Step patterns are sixteenth notes, 16 per bar, and repeat over their own length:
//   drums   "x" full hit, "o" soft hit, "." nothing
//   riffs   tokens separated by spaces: a number is scale steps above the chord's root
//           ("!" in front accents it), "-" holds the previous note, "." rests
//   arps    tokens index the chord's tones, upward across octaves ("0 1 2 3" = root, third,
//           fifth, root an octave up), "." rests
//   rhythm  of a melody: "x" starts a note, "-" holds it, "." rests (32 steps = 2 bars)
#include <cstdint>
#include <string>
#include <vector>

#include "Effects.hpp"
#include "Instruments.hpp"

namespace musicgen {

enum class Mode { Major, Dorian, Phrygian, Lydian, Mixolydian, Minor, HarmonicMinor, PhrygianDominant };

struct DrumPart {
  enum class Kind { Hat, Clap, Ride, Tom, Shaker } kind = Kind::Hat;
  HatSpec hat;
  ClapSpec clap;
  PitchedDrumSpec tom;
  std::string pattern;
  std::string on;
  Route route{Bus::Drums, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float swing = 0.0f;     // delay of odd sixteenths, fraction of a sixteenth
  bool backbeat = false;  // plays its context's backbeat and fills instead of `pattern`
};

struct RiffPart {
  SynthSpec synth;
  std::string pattern;
  std::string on;
  int base = 36;  // MIDI note of the key's root in the riff's octave
  Route route{Bus::Bass, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float gate = 0.9f;        // fraction of the written length that sounds
  bool slide = false;       // held notes glide into the next pitch
  float brightness = 1.0f;  // how strongly the section brightness moves its filter
};

struct PadPart {
  SynthSpec synth;
  std::string on;
  int center = 60;    // voicing stays around this note
  int voices = 4;     // 3: triads; 4: adds the seventh
  std::string stabs;  // empty: one chord held over each chord's length
  Route route{Bus::Music, 1.0f, 0.0f, 0.3f, 0.0f, 0.0f};
  float brightness = 1.0f;
};

struct ArpPart {
  SynthSpec synth;
  std::string pattern;
  std::string on;
  int center = 64;
  int rate = 1;  // sixteenths per token
  float gate = 0.6f;
  Route route{Bus::Music, 1.0f, 0.0f, 0.2f, 0.2f, 0.0f};
  float brightness = 1.0f;
  float panSwing = 0.0f;  // alternate notes left and right
  bool legato = false;    // one unbroken note per run (with gate 1)
};

struct MelodyPart {
  SynthSpec synth;
  std::string rhythm;  // 32 steps
  std::string on;
  int center = 72;  // MIDI note around which the line moves
  int range = 5;    // scale steps either side
  uint64_t seed = 1;
  Route route{Bus::Music, 1.0f, 0.0f, 0.25f, 0.2f, 0.0f};
  float breakGain = 0.55f;  // the breakdown states the theme more softly
  float brightness = 0.6f;
  bool legato = false;
  float pan = 0.0f;
  bool answer = false;  // alternates sides phrase by phrase (call and response)
  int contour = -1;     // 0 arch, 1 valley, 2 falling, 3 rising; -1 from the seed
  int climax = 2;       // scale steps the second half of a drop lifts the line: its peak
};

// What the track accompanies: sets how hard its drums hit and how loud it plays.
enum class Role { Title, Loadout, Archive, Floor, Ascent, Boss };

struct Song {
  std::string name;
  Role role = Role::Floor;
  double bpm = 128;
  double duration = 120;
  uint64_t seed = 1;
  int root = 57;  // MIDI note of the key
  Mode mode = Mode::Minor;
  std::string sections;
  std::string progression;       // scale degrees from 1, one per `chordBars`
  std::string breakProgression;  // breakdown and build; empty: the main one
  int chordBars = 2;

  KickSpec kick;
  float kickReverb = 0.0f;
  float rumble = 0.0f;
  float breakKick = 0.8f;     // kick level in the breakdown
  float weakBeatKick = 0.8f;  // kick level on the bar's other three beats: the first one leads
  float lowHits = 1.0f;       // the groove's own drums (low and tuned hits), against their context's level
  int fill = 0;               // which of its context's fills the track plays
  std::vector<DrumPart> drums;
  std::vector<RiffPart> riffs;
  std::vector<PadPart> pads;
  std::vector<ArpPart> arps;
  std::vector<MelodyPart> melodies;

  float crash = 0.22f;  // cymbal on the first downbeat of sections
  std::string crashOn = "IMBUDO";
  float riser = 0.07f;   // noise sweep through the build
  float swell = 0.16f;   // reversed cymbal into drops and back to the top
  float impact = 0.35f;  // low boom under a drop's first downbeat
  float air = 0.0f;      // a breath of high noise under everything, wide: the quiet tracks' top end

  ReverbSpec reverb;
  float reverbWet = 0.5f;
  DelaySpec delay;  // time in sixteenths below (0: three of them)
  int delaySteps = 3;
  float delayWet = 0.5f;

  float roomWet = 0.5f;  // the drums' short room
  float width = 1.0f;    // ensemble on the music bus: how far chords and lines spread

  // the tonal buses' equaliser: a dip where pads and bass harmonics pile up, a shelf of air
  float lowMidCut = 3.0f;  // dB at 320 Hz
  float presence = 2.5f;   // dB above 3.5 kHz
  float lowShelf = 10.0f;  // dB taken off the whole mix under 140 Hz: kick and sub stay felt, not dominant

  float duckBass = 0.8f;      // side-chain depth on the bass bus
  float duckMusic = 0.45f;    // and on the music bus and the effect returns
  float duckRelease = 0.55f;  // fraction of a beat to recover
  float loudness = -15.0f;    // target integrated loudness, LUFS (the peak ceiling wins if lower)
  float musicGain = 1.5f;     // everything but the drums, against the kick
};

}  // namespace musicgen
