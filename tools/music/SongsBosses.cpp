/*
 * Describes the boss songs as data: each builder fills one Song with a key, section plan, chords,
 * kick, drums and tonal parts, and bossSongs() collects them. No audio is made here. The letters
 * in sections order the song, and a part's own letter string names the sections it belongs to.
 * Patterns run in sixteenth steps, 16 to a bar, with a dot for a rest and a dash for a held note.
 * Parts are adjusted before they go into a Song vector, because the vector keeps its own copy;
 * later tweaks address the stored element by index, so list order matters.
 */
#include "SongParts.hpp"

// The boss fights: 140 bpm, heavy kicks, most with a rumble under the bass.

namespace musicgen {

namespace {

using F = SynthSpec::Filter;

// The bosses' kick: a longer hold and a harder attack than the floors'.
KickSpec heavyKick(float startHz, float endHz, float decay, float drive, float click = 0.72f) {
  // zapHz is not named, so it keeps the KickSpec default. Designated initialisers have to follow
  // the order in which KickSpec declares its fields. The callers pair a lower start with a longer
  // tail: 110 Hz with a decay of 0.24 in ancre(), 170 Hz with 0.15 in prisme().
  return {.startHz = startHz,
          .endHz = endHz,
          .hold = 0.06f,
          .decay = decay,
          .drive = drive,
          .click = click,
          .clickTau = 0.013f,
          .gain = 0.82f};
}

// Weight comes from parts landing together: tom, reese and brass all strike on steps 0 and 8, the
// first and third beats. Moving one pattern alone thins that blow.
Song colosse() {
  Song s;
  s.name = "colosse";
  s.lowHits = 1.2f;
  s.role = Role::Boss;
  s.seed = 0x434F4C4F535345ull;
  s.root = 49;  // C# minor
  s.mode = Mode::Minor;
  s.sections = "I8 M16 B16 U8 D16 O*";
  s.progression = "1 1 6 7";
  s.breakProgression = "6 6 7 7";
  s.kick = heavyKick(120.0f, 42.0f, 0.22f, 2.6f);
  s.rumble = 0.55f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "MUDO", 0.06f, 0.02f, 0.2f), clap("....x.......x...", "MUD", 0.34f, 0.4f),
      tom("x.......x.......", "bD", 70.0f, 0.25f, 0.35f),
      hat("..x..x....x..x..", "MD", 0.08f, 0.07f, -0.45f),  // syncopation over the straight kick
  };
  // Index 1 is the clap because it stands second in the list above. Put another drum before it and
  // these settings land on the wrong part.
  s.drums[1].clap.tone = 0.6f;
  s.drums[1].clap.toneHz = 170.0f;
  SynthSpec reese = patch::reeseBass();
  // 37 is the root 49 less an octave of 12 semitones, so the bass sits on C#. When the root
  // changes, this number has to move with it to stay on the tonic.
  s.riffs = {bassRiff(reese, "!0 - - - - - - - 0 - - - - - - -", "MUDo", 37)};
  SynthSpec brass = patch::stab();
  brass.unison = 5;
  brass.cutoff = 500.0f;
  brass.envOct = 2.4f;
  brass.drive = 1.2f;
  brass.amp = {0.01f, 0.5f, 0.5f, 0.2f};
  brass.fenv = {0.015f, 0.3f, 0.25f, 0.2f};
  brass.gain = 0.07f;
  PadPart hits = pad(brass, "MD", 56, 3, 0.4f);
  hits.stabs = "x-------x---x---";
  SynthSpec choir = patch::warmPad();
  choir.filter = F::BandPass;
  choir.cutoff = 800.0f;
  choir.q = 1.4f;
  choir.keyTrack = 0.2f;
  choir.vibCents = 10.0f;
  choir.vibRate = 4.5f;
  choir.gain = 0.16f;
  // The two pads share out the plan: brass in M and D, choir in I, B, U and O. No section has
  // both, and none is left without a pad.
  s.pads = {hits, pad(choir, "IBUO", 61, 4, 0.5f)};
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 1100.0f;
  lead.drive = 0.8f;
  s.melodies = {melody(lead, "x-------x---x---x-------x-x-x---", "bD", 64, 13, 1)};
  s.reverb.rt60 = 3.0f;
  s.reverb.size = 1.3f;
  s.duckBass = 0.85f;
  s.loudness = -14.5f;
  s.width = 1.6f;
  s.breakKick = 0.6f;
  return s;
}

Song eyeAndHive() {
  Song s;
  s.name = "oeil-ruche";
  s.role = Role::Boss;
  s.seed = 0x4F45494Cull;
  s.root = 57;  // A phrygian dominant
  s.mode = Mode::PhrygianDominant;
  // There is no O section, so the song ends on a D. The O in the part strings below therefore
  // matches nothing until such a section is added.
  s.sections = "I16 M16 B8 U8 D16 M16 D16";
  s.progression = "1 2 1 7";
  s.breakProgression = "2 2 1 1";
  s.kick = heavyKick(150.0f, 46.0f, 0.17f, 1.8f);
  s.rumble = 0.3f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, -0.2f), hat("..x...x...x...x.", "MD", 0.07f, 0.09f, 0.2f),
      clap("....x.......x...", "MUD", 0.3f),
      hat("...x..x...x..x.x", "MD", 0.08f, 0.07f, 0.50f),  // syncopation over the straight kick
  };
  SynthSpec roll = patch::pluckBass();
  roll.amp = {0.004f, 0.1f, 0.3f, 0.03f};
  roll.fenv.decay = 0.045f;
  roll.cutoff = 200.0f;
  // The notes begin on steps 1, 9 and 11, leaving the beats at 0, 4, 8 and 12 to the kick. Filling
  // a beat would make the bass compete with it.
  s.riffs = {bassRiff(roll, ". !0 - . . . . . . 0 - 0 . . . .", "MUDo", 33)};
  s.riffs[0].gate = 0.75f;
  // the hive: a narrow buzzing sequence
  SynthSpec buzz = sequenceVoice(1600.0f, 0.5f);
  buzz.saw = 0.0f;
  buzz.pulse = 1.0f;
  buzz.width = 0.12f;
  buzz.filter = F::BandPass;
  buzz.q = 1.5f;
  buzz.gain = 0.09f;
  s.arps = {legatoArp(buzz, "2 0 0 1 2 0 1 1", "iMUD", 74)};
  SynthSpec dark = patch::warmPad();
  dark.cutoff = 800.0f;
  s.pads = {pad(dark, "IMBUDO", 60, 3)};
  // the eye: a thin, wavering voice
  SynthSpec eye;
  eye.saw = 0.0f;
  eye.sine = 0.6f;
  eye.fm = 0.6f;
  eye.fmRatio = 1.5f;
  eye.fmIndex = 1.2f;
  eye.fmSustain = 1.0f;
  eye.filter = F::LowPass;
  eye.cutoff = 3000.0f;
  // With keyTrack and envOct at zero the cutoff stays at 3000 for low and high notes alike, so the
  // wavering comes from the vibrato and not from the filter.
  eye.keyTrack = 0.0f;
  eye.envOct = 0.0f;
  eye.amp = {0.05f, 0.5f, 0.85f, 0.3f};
  eye.vibRate = 6.0f;
  eye.vibCents = 22.0f;
  eye.vibDelay = 0.1f;
  eye.glide = 0.06f;
  eye.gain = 0.12f;
  s.melodies = {melody(eye, "x-------x-x-x---x-------x---x-x-", "BD", 76, 19, 0)};
  s.loudness = -14.5f;
  return s;
}

Song mitose() {
  Song s;
  s.name = "mitose";
  s.role = Role::Boss;
  s.seed = 0x4D49544F5345ull;
  s.root = 53;  // F minor
  s.mode = Mode::Minor;
  s.sections = "I8 M16 B8 U8 D16 M8 D8 O*";
  s.progression = "1 3 7 6";
  s.breakProgression = "6 7 1 1";
  s.kick = heavyKick(165.0f, 48.0f, 0.15f, 1.5f);
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, 0.3f), hat("oxoxoxoxoxoxoxox", "MD", 0.05f, 0.02f, -0.3f),
      clap("....x.......x...", "MUD", 0.3f),
      hat(".x..x..x..x..x..", "MD", 0.08f, 0.07f, -0.55f),  // syncopation over the straight kick
  };
  SynthSpec acid = patch::acidBass();
  acid.gain = 0.18f;
  acid.bendAccent = 0.5f;
  RiffPart bass = bassRiff(acid, "!0 0 - - !7 - - - 0 0 - !5 - - 3 -", "MUDo", 41);
  bass.slide = true;
  s.riffs = {bass};
  SynthSpec padSynth = patch::supersawPad();
  padSynth.cutoff = 1100.0f;
  s.pads = {pad(padSynth, "IMBUDO", 60)};
  // one cell splitting in two: the sequence and the lead answer each other across the field
  ArpPart left = legatoArp(sequenceVoice(1000.0f, 0.6f), "0 2 1 3 . . . .", "iMUD", 65);
  left.route.pan = -0.6f;
  // Left fills slots 0 to 3 and right fills 4 to 7, so they alternate and never start a note in
  // the same slot. Right sits 7 semitones higher, 72 against 65.
  ArpPart right = legatoArp(sequenceVoice(1000.0f, 0.6f), ". . . . 0 2 1 3", "MUD", 72);
  right.route.pan = 0.6f;
  s.arps = {left, right};
  MelodyPart lead = melody(patch::squareLead(), "x-x-x---x-x-x---x---x-x-x-------", "BD", 72, 43, 0);
  lead.answer = true;
  s.melodies = {lead};
  s.loudness = -14.5f;
  return s;
}

Song prisme() {
  Song s;
  s.name = "prisme";
  s.role = Role::Boss;
  s.seed = 0x505249534D45ull;
  s.root = 58;  // B flat harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I16 M16 B8 U8 D16 M16 B8 U8 D8 O*";
  // In B flat harmonic minor these degrees are B flat, G flat, E flat and F. The mode's raised
  // seventh makes the chord on 5 major, which pulls back to 1 as the cycle restarts.
  s.progression = "1 6 4 5";
  s.breakProgression = "4 5 1 1";
  s.kick = heavyKick(170.0f, 49.0f, 0.15f, 1.4f);
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.08f, 0.02f, 0.2f), ride("x.x.x.x.x.x.x.x.", "D", 0.05f),
      clap("....x.......x...", "MUD", 0.28f),
      hat("..x...x..x...x..", "MD", 0.08f, 0.07f, 0.40f),  // syncopation over the straight kick
  };
  SynthSpec bass = patch::pluckBass();
  s.riffs = {bassRiff(bass, ". !0 - . . . . . . 0 - 4 - . . .", "MUDo", 34)};
  SynthSpec bright = patch::supersawPad();
  bright.cutoff = 2600.0f;
  bright.gain = 0.06f;
  s.pads = {pad(bright, "IMBUDO", 65)};
  // light through glass: a crystalline sequence that keeps ringing
  SynthSpec crystal = sequenceVoice(3000.0f, 0.25f);
  crystal.saw = 0.0f;
  crystal.unison = 1;
  crystal.fm = 1.0f;
  // A whole-number ratio keeps the overtones in tune with the note, which a melodic sequence
  // needs; titanForge() uses 1.414 for the opposite effect.
  crystal.fmRatio = 3.0f;
  crystal.fmIndex = 1.4f;
  crystal.fmSustain = 1.0f;
  crystal.sine = 0.3f;
  crystal.gain = 0.06f;
  s.arps = {legatoArp(crystal, "3 2 1 2 0 1 2 1", "iMUD", 79)};
  SynthSpec lead = patch::squareLead();
  lead.width = 0.5f;
  lead.cutoff = 3000.0f;
  s.melodies = {melody(lead, "x-x-x-x-x---x---x-x-x-x-x-------", "BD", 77, 47, 3)};
  s.reverb.rt60 = 2.6f;
  s.presence = 1.0f;  // the beam stays cold: its top end bright enough as it is
  s.loudness = -14.5f;
  return s;
}

Song citadelle() {
  Song s;
  s.name = "citadelle";
  s.role = Role::Boss;
  s.seed = 0x434954414445ull;
  s.root = 50;  // D harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I16 M16 B16 U8 D16 M16 D8 O*";
  s.progression = "1 4 5 1";
  s.breakProgression = "6 4 5 5";
  s.kick = heavyKick(140.0f, 45.0f, 0.19f, 2.0f, 0.96f);  // a sharper beater cuts through the choir
  s.rumble = 0.25f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.06f, 0.02f, -0.2f), clap("....x.......x...", "MUD", 0.3f, 0.4f),
      tom("x.......x.......", "MD", 82.0f, 0.25f, 0.35f),    ride("x...x...x...x...", "D", 0.05f),
      hat("...x...x..x..x..", "MD", 0.08f, 0.07f, 0.50f),  // syncopation over the straight kick
  };
  s.drums[1].clap.tone = 0.4f;
  SynthSpec reese = patch::reeseBass();
  reese.gain = 0.3f;
  s.riffs = {bassRiff(reese, "!0 - - - 0 - - - !0 - - - 4 - - -", "MUDo", 38)};
  // a choir behind the walls
  SynthSpec choir = patch::warmPad();
  choir.filter = F::BandPass;
  choir.cutoff = 950.0f;
  choir.q = 1.3f;
  choir.keyTrack = 0.2f;
  choir.vibCents = 8.0f;
  choir.gain = 0.17f;
  s.pads = {pad(choir, "IMBUDO", 62, 4, 0.5f)};
  SynthSpec bells = patch::bell();
  bells.gain = 0.06f;
  MelodyPart chimes = melody(bells, "x---x---x---x---x---x---x-------", "iBD", 86, 53, 1);
  // The chimes are struck notes that decay, so they are not joined into a legato line. This has to
  // be set before s.melodies copies the part.
  chimes.legato = false;
  chimes.climax = 0;  // the bells keep their height; the lead alone climbs
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 2000.0f;
  lead.unison = 4;
  lead.detune = 16.0f;
  // D is the one section both melodies share; 86 against 74 keeps them an octave apart there.
  s.melodies = {chimes, melody(lead, "x---x-x-x---x---x-x-x-x-x-------", "D", 74, 59, 0)};
  s.arps = {legatoArp(sequenceVoice(800.0f, 0.6f), "0 1 2 1 0 1 2 4", "MU", 62)};
  s.reverb.rt60 = 3.4f;
  s.reverb.size = 1.3f;
  s.loudness = -14.5f;
  return s;
}

Song ancre() {
  Song s;
  s.name = "ancre";
  s.role = Role::Boss;
  s.seed = 0x414E435245ull;
  s.root = 55;  // G minor, deep
  s.mode = Mode::Minor;
  // The counted sections add up to 112, the longest plan among the bosses, because the run M16 B8
  // U8 D16 comes twice. The closing O has a star in place of a count.
  s.sections = "I16 M16 B8 U8 D16 M16 B8 U8 D16 O*";
  s.progression = "1 1 4 6";
  s.breakProgression = "6 6 7 7";
  s.kick = heavyKick(110.0f, 40.0f, 0.24f, 2.2f);
  s.rumble = 0.6f;
  s.drums = {
      hat("o.x.o.x.o.x.o.x.", "iMUDO", 0.08f, 0.03f, 0.15f), clap("....x.......x...", "MUD", 0.3f, 0.5f),
      ride("x...x...x...x...", "D", 0.05f),
      hat("......x.......x.", "MD", 0.08f, 0.07f, -0.40f),  // syncopation over the straight kick
  };
  s.drums[1].clap.bandHz = 2800.0f;
  s.drums[1].clap.tail = 0.14f;
  SynthSpec sub = patch::subBass();
  sub.gain = 0.45f;
  SynthSpec reese = patch::reeseBass();
  reese.cutoff = 220.0f;
  reese.gain = 0.2f;
  // Two basses an octave apart: the sub holds one note for the whole bar on 31, and the quieter
  // reese on 43 starts again on steps 0 and 8 to give it movement.
  s.riffs = {bassRiff(sub, "!0 - - - - - - - - - - - - - - -", "MUDO", 31),
             bassRiff(reese, "!0 - - - - - - - 0 - - - - - - -", "MUDo", 43)};
  SynthSpec deep = patch::warmPad();
  deep.cutoff = 550.0f;
  deep.gain = 0.1f;
  s.pads = {pad(deep, "IMBUDO", 55, 4, 0.5f)};
  SynthSpec bell = patch::bell();
  bell.gain = 0.05f;
  bell.fmRatio = 2.76f;
  MelodyPart chimes = melody(bell, "x-------x-------x-------x---x---", "IBO", 79, 61, 2);
  chimes.legato = false;
  chimes.route.delay = 0.45f;
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 1000.0f;
  lead.gain = 0.1f;
  // The lead uses the same 32-step rhythm as the chimes, but in M and D where the chimes have I, B
  // and O, so the two pass the phrase along and never overlap.
  s.melodies = {chimes, melody(lead, "x-------x-------x-------x---x---", "MD", 69, 67, 1)};
  s.arps = {legatoArp(sequenceVoice(600.0f, 0.8f), "0 0 1 0 2 0 1 0", "mUD", 55)};
  s.reverb.rt60 = 4.0f;
  s.reverb.size = 1.4f;
  s.reverbWet = 0.6f;
  s.duckRelease = 0.7f;
  s.loudness = -14.5f;
  s.width = 2.0f;
  return s;
}

Song titanForge() {
  Song s;
  s.name = "titan-forge";
  s.role = Role::Boss;
  s.seed = 0x464F524745ull;
  s.root = 52;  // E harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I8 M16 B8 U8 D16 M8 D8";
  s.progression = "1 6 4 5";
  s.breakProgression = "1 1 5 5";
  s.kick = heavyKick(160.0f, 44.0f, 0.16f, 3.0f, 0.8f);
  s.rumble = 0.4f;
  s.drums = {
      hat("xoxoxoxoxoxoxoxo", "iMbUDO", 0.07f, 0.02f, 0.25f), clap("....x.......x...", "MUD", 0.36f, 0.3f),
      hat(".x.x..x..x.x..x.", "MD", 0.08f, 0.07f, 0.45f),  // syncopation over the straight kick
  };
  s.drums[1].clap.tone = 0.7f;
  s.drums[1].clap.toneHz = 180.0f;
  s.drums[1].clap.bandHz = 3400.0f;
  // hammer on the anvil: inharmonic metal struck on the beats
  SynthSpec anvil;
  anvil.saw = 0.0f;
  anvil.fm = 1.0f;
  // 1.414 is not a ratio of small whole numbers, so the FM sidebands miss the harmonic series and
  // the tone clangs. Rounding it to 1 or 1.5 would make it sound tuned.
  anvil.fmRatio = 1.414f;
  anvil.fmIndex = 7.0f;
  anvil.fmSustain = 1.0f;
  anvil.fmDecay = 0.12f;
  anvil.filter = F::HighPass;
  anvil.cutoff = 400.0f;
  anvil.keyTrack = 0.0f;
  anvil.envOct = 0.0f;
  anvil.amp = {0.001f, 0.22f, 0.0f, 0.15f};
  anvil.gain = 0.06f;
  // Two bars of 16 steps, struck at 4, 12, 20 and 28. The clap plays steps 4 and 12 of its bar, so
  // hammer and clap fuse into one hit in M and D.
  s.riffs = {musicRiff(anvil, ". . . . !0 . . . . . . . 0 . . . . . . . !0 . . . . . . . 3 . . .", "MD", 64, 0.4f, 0.0f,
                       0.25f)};
  SynthSpec grind = patch::reeseBass();
  grind.drive = 1.8f;
  grind.cutoff = 300.0f;
  grind.unison = 2;
  grind.gain = 0.26f;
  s.riffs.push_back(bassRiff(grind, "!0 - - - 0 - - - !0 - - - 0 - - -", "MUDo", 40));
  SynthSpec dark = patch::warmPad();
  dark.saw = 1.0f;
  dark.pulse = 0.0f;
  dark.cutoff = 700.0f;
  s.pads = {pad(dark, "IBU", 64, 3)};
  SynthSpec seq = sequenceVoice(900.0f, 0.4f);
  seq.drive = 0.6f;
  s.arps = {legatoArp(seq, "0 0 2 0 1 0 2 3", "iMUD", 64)};
  SynthSpec lead = patch::sawLead();
  lead.drive = 0.4f;
  lead.cutoff = 1600.0f;
  s.melodies = {melody(lead, "x---x---x-x-x---x---x---x-x-x---", "BD", 74, 71, 3)};
  s.loudness = -14.5f;
  s.width = 1.6f;
  return s;
}

}  // namespace

// The order is part of the result: makeSongs() promises catalogue order, and main() takes a
// recording's title and track number from its index. Add or move an entry only together with the
// catalogue.
std::vector<Song> bossSongs() {
  return {colosse(), eyeAndHive(), mitose(), prisme(), citadelle(), ancre(), titanForge()};
}

}  // namespace musicgen
