/*
 * Sets up the quieter songs: each builder writes a Song from a key, a section plan, chords, a
 * light kick and soft parts, and menuSongs() hands them back in order. Loudness is -19 or -19.5,
 * against -16.5 for the floors and -14.5 for the bosses. A kick still runs in each song, since it
 * serves as the beat clock. Local parts are finished before they are copied into the Song, and
 * edits by index come after the list is filled.
 */
#include "SongParts.hpp"

// The menu themes: slower and softer than the floors.

namespace musicgen {

namespace {

using F = SynthSpec::Filter;

Song lastSignal() {
  Song s;
  s.name = "last-signal";
  s.role = Role::Title;
  s.seed = 0x5349474E414Cull;
  s.root = 50;  // D minor
  s.mode = Mode::Minor;
  s.sections = "I8 M16 B8 U8 D8 O*";
  s.progression = "1 6 3 7";
  s.breakProgression = "4 1 6 7";
  s.kick = {.startHz = 115.0f,
            .endHz = 47.0f,
            .zapHz = 1100.0f,
            .hold = 0.02f,
            .decay = 0.15f,
            .drive = 0.25f,
            .click = 0.48f,
            .gain = 0.7f};
  s.breakKick = 0.85f;
  s.drums = {
      // soft and sparse: a brushed shaker and a rim on the backbeat of the drop alone
      shaker("o...x...o...x.o.", "iMBUDO", 0.05f, 0.2f),
      clap("....x.......x...", "D", 0.1f, 0.5f),
  };
  // The clap sits at index 1, behind the shaker, and the index must follow if the list is
  // reordered. Two bursts and a tail of 0.06 shorten it into the rim sound.
  s.drums[1].clap.bandHz = 3800.0f;
  s.drums[1].clap.tail = 0.06f;
  s.drums[1].clap.bursts = 2;

  SynthSpec sub = patch::subBass();
  sub.amp = {0.01f, 0.5f, 1.0f, 0.08f};
  // One attack and fifteen holds: a single note lasts the whole bar, so the bass adds no pulse of
  // its own between the downbeats.
  s.riffs = {bassRiff(sub, "!0 - - - - - - - - - - - - - - -", "MUDo", 38)};
  // the beacon: a high ping on the bar's first beat, answered by its own echo
  SynthSpec ping;
  ping.saw = 0.0f;
  ping.sine = 1.0f;
  ping.fm = 0.25f;
  ping.fmRatio = 2.0f;
  ping.fmIndex = 1.0f;
  ping.filter = F::None;
  ping.amp = {0.004f, 0.45f, 0.0f, 0.3f};
  ping.gain = 0.05f;
  s.riffs.push_back(musicRiff(ping, "!0 . . . . . . . . . . . . . . . . . . . . . . . 4 . . . . . . .", "IBOD", 86,
                              0.5f, 0.55f, 0.3f));

  SynthSpec warm = patch::warmPad();
  warm.gain = 0.09f;
  s.pads = {pad(warm, "IMBUDO", 62, 4, 0.4f)};
  SynthSpec keys = patch::ePiano();
  keys.gain = 0.05f;
  PadPart stabs = pad(keys, "MD", 67, 3, 0.35f);
  // Struck on steps 0 and 8, twice a bar. The pattern has to be in place before push_back, which
  // stores a copy.
  stabs.stabs = "x-------x-------";
  s.pads.push_back(stabs);

  SynthSpec flute = softLead();
  s.melodies = {melody(flute, "x---x---x-x-x---x-------x---x---", "BD", 74, 3, 0)};
  SynthSpec chime = patch::bell();
  chime.gain = 0.05f;
  MelodyPart bells = melody(chime, "x---x---x---x---x---x---x-------", "mD", 81, 17, 3);
  bells.legato = false;
  bells.route.delay = 0.3f;
  s.melodies.push_back(bells);

  s.crash = 0.1f;
  s.riser = 0.04f;
  s.swell = 0.09f;
  s.impact = 0.18f;
  s.reverb.rt60 = 3.4f;
  s.reverb.size = 1.2f;
  s.reverbWet = 0.7f;
  s.delay.feedback = 0.45f;
  s.delayWet = 0.5f;
  s.duckBass = 0.5f;
  s.duckMusic = 0.3f;
  s.duckRelease = 0.6f;
  s.loudness = -19.0f;
  s.musicGain = 1.1f;
  s.lowShelf = 15.0f;
  s.presence = 4.5f;
  s.air = 0.06f;
  return s;
}

Song loadout() {
  Song s;
  s.name = "loadout";
  s.role = Role::Loadout;
  s.seed = 0x4C4F41444F5554ull;
  s.root = 52;  // E dorian
  s.mode = Mode::Dorian;
  s.sections = "D8 O*";  // a short loop: full energy, then a breath before it comes round
  s.progression = "1 7 4 7";
  // One chord per bar makes the turn E, D, A, D last 4 bars, so D8 holds exactly two turns. A
  // value of 3 would need 12 bars and cut the cycle short.
  s.chordBars = 1;
  s.kick = {.startHz = 185.0f, .endHz = 52.0f, .decay = 0.12f, .drive = 1.0f, .click = 0.67f, .gain = 0.85f};
  s.drums = {
      hat(".oxo.oxo.oxo.oxo", "DO", 0.09f, 0.022f, 0.2f),
      hat("..x...x...x...x.", "Do", 0.08f, 0.12f, -0.15f),
      clap("....x.......x...", "Do", 0.3f),
  };
  SynthSpec bass = patch::pluckBass();
  bass.fenv.decay = 0.07f;
  // Notes start on steps 0, 5 and 13. Only the first is on a beat; the others come one step after
  // the claps on 4 and 12 and so answer them.
  s.riffs = {bassRiff(bass, "!0 - - - - 0 - . . . . . . 7 - .", "Do", 40)};
  SynthSpec padSynth = patch::supersawPad();
  padSynth.cutoff = 1900.0f;
  padSynth.amp.attack = 0.08f;
  s.pads = {pad(padSynth, "DO", 64, 3)};
  SynthSpec seq = sequenceVoice(1200.0f, 0.3f);
  seq.pulse = 0.5f;
  seq.width = 0.3f;
  s.arps = {legatoArp(seq, "0 2 4 2 3 2 1 2", "DO", 71)};
  SynthSpec lead = patch::squareLead();
  lead.amp.attack = 0.03f;  // the lead swells in: its notes are no beats for the game
  s.melodies = {melody(lead, "x-x-x.x-x---x-x-x-x-x.x-x-------", "D", 76, 29, 3)};
  s.crash = 0.16f;
  s.crashOn = "D";
  s.swell = 0.12f;
  s.impact = 0.3f;
  s.reverb.rt60 = 1.6f;
  s.reverbWet = 0.4f;
  s.delayWet = 0.35f;
  s.duckMusic = 0.5f;
  s.loudness = -19.0f;
  return s;
}

Song archives() {
  Song s;
  s.name = "archives";
  s.role = Role::Archive;
  s.seed = 0x41524348495645ull;
  s.root = 54;  // F# minor
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 O*";
  s.progression = "1 6 4 5";
  s.breakProgression = "6 7 1 1";
  // Four bars to a chord: F#, D, B and C# together take 16 bars, the length of I16, M16 and D16.
  // An 8-bar section has room for only two chords.
  s.chordBars = 4;
  s.kick = {.startHz = 95.0f,
            .endHz = 45.0f,
            .zapHz = 900.0f,
            .hold = 0.015f,
            .decay = 0.12f,
            .drive = 0.0f,
            .click = 0.42f,
            .clickTau = 0.014f,
            .gain = 0.6f};
  s.breakKick = 0.9f;
  s.weakBeatKick = 0.72f;
  // nearly no drums: a soft heartbeat of a kick for the beat clock and a faint shaker
  s.drums = {shaker("o.o.x.o.o.o.x.o.", "MUDO", 0.03f, -0.3f)};
  SynthSpec sub = patch::subBass();
  sub.amp = {0.02f, 0.5f, 1.0f, 0.12f};
  s.riffs = {bassRiff(sub, "!0 - - - - - - - - - - - - - - -", "MUDO", 42)};
  // data being read: single chimes on beats, repeated by a long echo
  SynthSpec blip = patch::bell();
  blip.fmRatio = 5.0f;
  blip.fmIndex = 2.0f;
  blip.amp = {0.006f, 0.3f, 0.0f, 0.2f};
  blip.gain = 0.045f;
  // The chimes fall on steps 0, 8 and 20 of 32. Each is a multiple of 4, which is what keeps them
  // on beats.
  s.riffs.push_back(musicRiff(blip, "!0 . . . . . . . 2 . . . . . . . . . . . !4 . . . . . . . . . . .", "iMDo", 78,
                              0.5f, 0.7f, -0.35f));
  SynthSpec glass = patch::glassPad();
  s.pads = {pad(glass, "IMBUDO", 66, 4, 0.5f)};
  SynthSpec drone = patch::warmPad();
  drone.cutoff = 500.0f;
  drone.gain = 0.07f;
  s.pads.push_back(pad(drone, "IMBUDO", 50, 3, 0.3f));
  SynthSpec flute = softLead();
  flute.cutoff = 2400.0f;
  // The slow attack lets the flute fade in, the same care as in loadout(), where the lead's notes
  // must not count as beats.
  flute.amp.attack = 0.07f;
  s.melodies = {melody(flute, "x-------x---x---x-------x-------", "BD", 73, 41, 1)};
  s.crash = 0.08f;
  s.riser = 0.03f;
  s.swell = 0.07f;
  s.impact = 0.15f;
  s.reverb.rt60 = 5.0f;
  s.reverb.size = 1.4f;
  s.reverb.damping = 4500.0f;
  s.reverbWet = 0.85f;
  // Four steps are one beat, so the repeats of a chime struck on a beat fall on later beats. A
  // value of 3 would place them in between.
  s.delaySteps = 4;
  s.delay.feedback = 0.5f;
  s.delayWet = 0.55f;
  s.duckBass = 0.45f;
  s.duckMusic = 0.25f;
  s.duckRelease = 0.7f;
  s.loudness = -19.5f;
  s.musicGain = 1.1f;
  s.lowShelf = 17.0f;
  s.presence = 6.5f;
  s.air = 0.04f;
  return s;
}

}  // namespace

// Keep this order in step with the catalogue, since main() numbers and titles recordings by
// position.
std::vector<Song> menuSongs() { return {lastSignal(), loadout(), archives()}; }

}  // namespace musicgen
