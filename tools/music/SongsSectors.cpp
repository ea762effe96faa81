/*
 * Lays out the songs of the sector floors: each builder chooses key, mode, section plan, chords,
 * kick, drums and parts for one Song, and sectorSongs() gathers them. Helpers such as bassRiff()
 * and legatoArp() make a part from a synth, a step pattern, section letters and a note number, and
 * the builder then overrides single fields. Such changes must be complete before a local part
 * enters the Song, which keeps a copy. All the floors share a loudness of -16.5, so a new level
 * belongs in every builder at once. The builders share no state and can be tuned one by one.
 */
#include "SongParts.hpp"

// The sector floors: 128 bpm, one colour per sector.

namespace musicgen {

namespace {

using F = SynthSpec::Filter;

Song neonRecovery() {
  Song s;
  s.name = "neon-recovery";
  s.loudness = -16.5f;
  s.seed = 0x4E454F4E01ull;
  s.root = 57;  // A minor
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 M8 D8 O*";
  s.progression = "1 6 3 7";
  s.breakProgression = "6 7 1 1";
  s.kick = {.startHz = 150.0f, .endHz = 50.0f};
  s.drums = {
      hat("o.x.o.x.o.x.o.x.", "iMUDO", 0.10f, 0.025f, 0.15f),
      hat("..x...x...x...x.", "MD", 0.09f, 0.14f, -0.1f),
      clap("....x.......x...", "MuD", 0.32f),
  };
  // The bass sounds on steps 2, 6, 10 and 14, halfway between the beats, so it and the kick take
  // turns. 33 is the tonic A, two octaves under the root of 57.
  s.riffs = {bassRiff(patch::pluckBass(), ". . !0 . . . 0 . . . !0 . . . 0 .", "MUDo", 33)};
  s.pads = {pad(patch::supersawPad(), "IMBUDO", 62)};
  s.arps = {legatoArp(sequenceVoice(900.0f, 0.6f), "0 1 2 4 2 1 3 2", "iMUD", 69)};
  s.melodies = {melody(patch::sawLead(), "x.x.x--.x-x.x---x.x.x--.x---x---", "BD", 76, 11)};
  s.rumble = 0.0f;
  return s;
}

Song descendingTower() {
  Song s;
  s.name = "descending-tower";
  s.loudness = -16.5f;
  s.seed = 0x544F574552ull;
  s.root = 48;  // C minor, the bass walking down
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 M8 O*";
  // In C minor the degrees 1, 7, 6 and 5 are C, B flat, A flat and G: the roots step down the
  // scale one at a time, and the wrap back to 1 starts the descent again.
  s.progression = "1 7 6 5";
  s.breakProgression = "6 6 5 5";
  s.kick = {.startHz = 140.0f, .endHz = 45.0f, .hold = 0.05f, .decay = 0.19f, .drive = 1.6f, .click = 0.58f};
  s.rumble = 0.35f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, 0.2f),
      ride("x...x...x...x...", "D", 0.06f),
      clap("....x.......x...", "MuD", 0.28f, 0.35f),
  };
  SynthSpec acid = patch::acidBass();
  acid.gain = 0.2f;
  acid.bendAccent = 0.25f;
  RiffPart bass = bassRiff(acid, "!0 - 0 - 0 - !7 - 0 - 3 - 0 - 5 -", "MUDo", 36);
  bass.slide = true;
  s.riffs = {bass};
  SynthSpec dark = patch::warmPad();
  dark.cutoff = 650.0f;
  s.pads = {pad(dark, "IMBUDO", 58, 4)};
  SynthSpec seq = sequenceVoice(700.0f, 0.5f);
  seq.q = 2.2f;
  // Two falling runs, 4 to 1 and then 3 to 0, the second one step lower, so the sequence sinks
  // with the chords.
  s.arps = {legatoArp(seq, "4 3 2 1 3 2 1 0", "MUD", 67)};
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 1400.0f;
  s.melodies = {melody(lead, "x---x-x-x---x---x-x-x---x-------", "BD", 74, 5, 2)};
  s.swell = 0.14f;
  s.width = 1.4f;
  return s;
}

Song chlorophyllCircuit() {
  Song s;
  s.name = "chlorophyll-circuit";
  s.lowHits = 1.2f;
  s.loudness = -16.5f;
  s.seed = 0x43484C4F52ull;
  s.root = 55;  // G dorian
  s.mode = Mode::Dorian;
  s.sections = "I16 M16 B16 U8 D16 M16 D8 O*";
  // Dorian raises the sixth of the minor scale, here from E flat to E, which makes the chord on 4
  // C major. In plain minor this progression would lose that bright turn.
  s.progression = "1 4 7 4";
  s.breakProgression = "4 5 1 1";
  s.kick = {.startHz = 160.0f, .endHz = 53.0f, .decay = 0.14f, .drive = 0.6f};
  s.drums = {
      shaker("oxoxoxoxoxoxoxox", "IMBUDO", 0.06f, 0.25f),
      hat("..x...x...x...x.", "MD", 0.07f, 0.1f, -0.2f),
      clap("....x.......x...", "MUD", 0.22f, 0.3f),
      tom("x.......x.......", "D", 165.0f, 0.2f, 0.18f),
  };
  // a rubbery bass that bounces on the beat and slides to the next
  SynthSpec rubber = patch::pluckBass();
  rubber.cutoff = 240.0f;
  rubber.q = 1.6f;
  rubber.glide = 0.04f;
  RiffPart bass = bassRiff(rubber, "!0 - 0 - - - 4 - !0 - 0 - - - 2 -", "MUDo", 43);
  bass.slide = true;
  s.riffs = {bass};
  SynthSpec air = patch::warmPad();
  air.cutoff = 1400.0f;
  air.gain = 0.07f;
  s.pads = {pad(air, "IMBUDO", 65, 4)};
  // wooden mallet line, struck on the beats
  SynthSpec marimba;
  marimba.saw = 0.0f;
  marimba.fm = 1.0f;
  marimba.fmRatio = 4.0f;
  marimba.fmIndex = 1.8f;
  // The modulation decays in 0.05 while the note takes 0.3, so the bright knock goes first and a
  // rounder tone is left.
  marimba.fmDecay = 0.05f;
  marimba.sine = 0.4f;
  marimba.filter = F::LowPass;
  marimba.cutoff = 3500.0f;
  marimba.keyTrack = 0.0f;
  marimba.envOct = 0.0f;
  marimba.amp = {0.003f, 0.3f, 0.0f, 0.2f};
  marimba.gain = 0.09f;
  ArpPart mallets;
  mallets.synth = marimba;
  mallets.pattern = "0 2 1 3";
  // One note takes four steps, a beat, so the four-note pattern fills a 16-step bar. With the gate
  // of 0.5 below, each note sounds for two of its four steps.
  mallets.rate = 4;
  mallets.on = "iMBUD";
  mallets.center = 72;
  mallets.gate = 0.5f;
  mallets.panSwing = 0.3f;
  s.arps = {mallets, legatoArp(sequenceVoice(1300.0f, 0.5f), "0 4 2 4 1 4 2 4", "MUD", 62)};
  SynthSpec whistle = softLead();
  whistle.tri = 0.2f;
  whistle.sine = 0.9f;
  whistle.vibCents = 16.0f;
  s.melodies = {melody(whistle, "x-x-x---x-x-x---x-x-x-x-x-------", "BD", 79, 23, 0)};
  s.reverb.rt60 = 2.2f;
  s.reverbWet = 0.5f;
  s.lowShelf = 12.0f;
  s.presence = 3.5f;
  return s;
}

Song unsignedOrders() {
  Song s;
  s.name = "unsigned-orders";
  s.lowHits = 1.4f;  // over the held reese
  s.loudness = -16.5f;
  s.seed = 0x4F5244455253ull;
  s.root = 47;  // B harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I16 M16 B8 U8 D16 M16 B8 U8 D8 O*";
  s.progression = "1 6 4 5";
  s.breakProgression = "6 5 1 1";
  s.kick = {.startHz = 170.0f, .endHz = 50.0f, .decay = 0.13f, .drive = 1.0f, .click = 0.64f};
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, -0.15f),
      clap("....x.......x...", "MUD", 0.3f, 0.3f),
      tom("x...............", "MD", 95.0f, 0.22f, 0.3f),
      ride("x.x.x.x.x.x.x.x.", "D", 0.04f),
  };
  s.drums[1].clap.tone = 0.5f;
  s.drums[1].clap.toneHz = 210.0f;
  s.drums[1].clap.bandHz = 3000.0f;
  SynthSpec reese = patch::reeseBass();
  reese.gain = 0.28f;
  s.riffs = {bassRiff(reese, "!0 - - - 0 - - - !0 - - - 0 - 4 -", "MUDo", 35)};
  // brass on the beats
  SynthSpec brass = patch::stab();
  brass.cutoff = 700.0f;
  brass.envOct = 2.2f;
  brass.fenv = {0.02f, 0.25f, 0.3f, 0.2f};
  brass.amp = {0.012f, 0.4f, 0.6f, 0.15f};
  PadPart horns = pad(brass, "MD", 59, 3, 0.35f);
  // Hits on steps 0, 4 and 8 last 3, 3 and 6 steps, each followed by a rest. Those dots keep the
  // horns apart; dashes in their place would run the hits together.
  horns.stabs = "x--.x--.x-----..";
  SynthSpec strings = patch::warmPad();
  strings.saw = 1.0f;
  strings.pulse = 0.0f;
  strings.cutoff = 1100.0f;
  // Horns in M and D, strings in I, B, U and O: together they cover the plan with one pad part per
  // section.
  s.pads = {horns, pad(strings, "IBUO", 62, 4)};
  SynthSpec seq = sequenceVoice(1000.0f, 0.6f);
  // D is left out, so the sequence stops where the ride comes in.
  s.arps = {legatoArp(seq, "0 1 2 1 0 1 2 3", "iMU", 66)};
  s.melodies = {melody(patch::squareLead(), "x---x.x-x---x---x---x.x-x---x---", "BD", 71, 7, 3)};
  s.width = 1.4f;
  return s;
}

Song ascensionOne() {
  Song s;
  s.name = "ascension-1";
  s.role = Role::Ascent;
  s.loudness = -16.5f;
  s.seed = 0x415343454E31ull;
  s.root = 53;  // F major, opening on D minor
  s.mode = Mode::Major;
  s.sections = "I16 M16 B16 U8 D16 O*";
  // In F major these degrees are D minor, B flat, F and C, so the home chord is not heard until
  // third place.
  s.progression = "6 4 1 5";
  s.breakProgression = "4 5 6 6";
  s.kick = {.startHz = 160.0f, .endHz = 50.0f, .decay = 0.15f, .drive = 0.9f};
  s.drums = {
      hat("..x...x...x...x.", "iMUDO", 0.1f, 0.12f, 0.1f),
      hat("o.o.o.o.o.o.o.o.", "MUD", 0.05f, 0.02f, -0.25f),
      clap("....x.......x...", "MUD", 0.28f),
  };
  SynthSpec bass = patch::pluckBass();
  bass.sub = 0.8f;
  // Each note falls on the last step before a beat: 3, 7, 11 and 15. The number 38 is D, matching
  // the opening chord, and not the F of the root.
  s.riffs = {bassRiff(bass, ". . . !0 . . . 0 . . . !0 . . . 0", "MUDo", 38)};
  s.pads = {pad(patch::supersawPad(), "IMBUDO", 65)};
  SynthSpec seq = sequenceVoice(1100.0f, 0.7f);
  seq.unison = 3;
  seq.detune = 16.0f;
  s.arps = {legatoArp(seq, "0 1 2 3 4 3 2 1", "iMUD", 72)};
  SynthSpec lead = patch::sawLead();
  lead.unison = 5;
  lead.detune = 20.0f;
  lead.spread = 0.6f;
  lead.cutoff = 2400.0f;
  lead.gain = 0.1f;
  s.melodies = {melody(lead, "x-x-x-x---x-x---x-x-x-x---x-----", "BD", 77, 31, 0)};
  s.reverb.rt60 = 2.8f;
  s.reverbWet = 0.6f;
  return s;
}

Song ascensionTwo() {
  Song s;
  s.name = "ascension-2";
  s.role = Role::Ascent;
  s.loudness = -16.5f;
  s.seed = 0x415343454E32ull;
  s.root = 51;  // E flat major
  s.mode = Mode::Major;
  s.sections = "I8 M16 B16 U8 D16 M8 O*";
  s.progression = "1 5 6 4";
  s.breakProgression = "4 5 6 6";
  s.kick = {.startHz = 175.0f, .endHz = 51.0f, .decay = 0.14f, .drive = 1.1f, .click = 0.64f};
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.018f, 0.25f),
      hat("..x...x...x...x.", "D", 0.08f, 0.15f, -0.1f),
      clap("....x.......x...", "MUD", 0.3f),
  };
  // rolling bass: three sixteenths after each kick
  SynthSpec roll = patch::pluckBass();
  roll.amp = {0.004f, 0.12f, 0.3f, 0.03f};
  roll.fenv.decay = 0.05f;
  s.riffs = {bassRiff(roll, ". . . !0 - . . 0 . . . !0 - . . 0", "MUDo", 39)};
  // The riff was built inside the vector, so the gate is set through index 0; a riff placed before
  // it would take the change instead.
  s.riffs[0].gate = 0.8f;
  SynthSpec keys = patch::ePiano();
  keys.gain = 0.06f;
  PadPart piano = pad(keys, "IBU", 67, 4);
  piano.stabs = "x-------x-------";
  SynthSpec saws = patch::supersawPad();
  saws.cutoff = 2000.0f;
  s.pads = {pad(saws, "MUDO", 63), piano};
  SynthSpec seq = sequenceVoice(1500.0f, 0.5f);
  seq.saw = 0.0f;
  seq.pulse = 1.0f;
  seq.width = 0.25f;
  s.arps = {legatoArp(seq, "0 2 4 5 4 2 3 1", "MUD", 74)};
  SynthSpec lead = patch::squareLead();
  lead.width = 0.3f;
  lead.gain = 0.1f;
  s.melodies = {melody(lead, "x-----x-x-----x-x-x-x---x-------", "BD", 79, 37, 3)};
  return s;
}

}  // namespace

// main() turns positions into titles and track numbers, so a song inserted in the middle renumbers
// those behind it.
std::vector<Song> sectorSongs() {
  return {neonRecovery(), descendingTower(), chlorophyllCircuit(), unsignedOrders(), ascensionOne(), ascensionTwo()};
}

}  // namespace musicgen
