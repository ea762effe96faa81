#include "Songs.hpp"

#include "Patches.hpp"

// Arrangement notes that hold for every song: the kick is the only hard attack inside the
// attack band the game listens to (up to 10.5 kHz), so hats and cymbals live above it, and
// lines between the beats are sung legato (one unbroken note changing pitch) or enter softly.

namespace musicgen {

namespace {

using F = SynthSpec::Filter;

DrumPart hat(const std::string& pattern, const std::string& on, float gain, float decay, float pan = 0.0f) {
  DrumPart d;
  d.kind = DrumPart::Kind::Hat;
  d.pattern = pattern;
  d.on = on;
  d.hat.gain = gain;
  d.hat.decay = decay;
  d.route.pan = pan;
  d.route.reverb = 0.05f;
  return d;
}

DrumPart shaker(const std::string& pattern, const std::string& on, float gain, float pan = 0.0f) {
  DrumPart d = hat(pattern, on, gain, 0.035f, pan);
  d.kind = DrumPart::Kind::Shaker;
  d.hat.attack = 0.006f;
  d.hat.metal = 0.0f;
  d.hat.hpHz = 12500.0f;
  return d;
}

DrumPart clap(const std::string& pattern, const std::string& on, float gain, float reverb = 0.25f) {
  DrumPart d;
  d.kind = DrumPart::Kind::Clap;
  d.pattern = pattern;
  d.on = on;
  d.clap.gain = gain;
  d.route.reverb = reverb;
  return d;
}

DrumPart tom(const std::string& pattern, const std::string& on, float hz, float gain, float decay = 0.3f) {
  DrumPart d;
  d.kind = DrumPart::Kind::Tom;
  d.pattern = pattern;
  d.on = on;
  d.tomHz = hz;
  d.tomDecay = decay;
  d.route.gain = gain;
  d.route.reverb = 0.3f;
  return d;
}

DrumPart ride(const std::string& pattern, const std::string& on, float gain) {
  DrumPart d;
  d.kind = DrumPart::Kind::Ride;
  d.pattern = pattern;
  d.on = on;
  d.route.gain = gain;
  d.route.reverb = 0.1f;
  return d;
}

RiffPart bassRiff(const SynthSpec& synth, const std::string& pattern, const std::string& on, int base) {
  RiffPart r;
  r.synth = synth;
  r.pattern = pattern;
  r.on = on;
  r.base = base;
  return r;
}

RiffPart musicRiff(const SynthSpec& synth, const std::string& pattern, const std::string& on, int base, float reverb,
                   float delay, float pan = 0.0f) {
  RiffPart r = bassRiff(synth, pattern, on, base);
  r.route = Route{Bus::Music, 1.0f, pan, reverb, delay, 0.0f};
  return r;
}

PadPart pad(const SynthSpec& synth, const std::string& on, int center, int voices = 4, float reverb = 0.35f) {
  PadPart p;
  p.synth = synth;
  p.on = on;
  p.center = center;
  p.voices = voices;
  p.route.reverb = reverb;
  return p;
}

ArpPart legatoArp(const SynthSpec& synth, const std::string& pattern, const std::string& on, int center) {
  ArpPart a;
  a.synth = synth;
  a.pattern = pattern;
  a.on = on;
  a.center = center;
  a.gate = 1.0f;
  a.legato = true;
  return a;
}

MelodyPart melody(const SynthSpec& synth, const std::string& rhythm, const std::string& on, int center, uint64_t seed,
                  int contour = -1) {
  MelodyPart m;
  m.synth = synth;
  m.rhythm = rhythm;
  m.on = on;
  m.center = center;
  m.seed = seed;
  m.contour = contour;
  m.legato = true;
  return m;
}

// A stepped sequence voice that sounds as one note: the filter accents each step instead of
// a new attack.
SynthSpec sequenceVoice(float cutoff, float accent) {
  SynthSpec s = patch::pluck();
  s.amp = {0.01f, 0.3f, 0.75f, 0.1f};
  s.fenv = {0.005f, 0.12f, 0.0f, 0.1f};
  s.envOct = 1.0f;
  s.cutoff = cutoff;
  s.keyTrack = 0.1f;  // leaps move the pitch, not the brightness
  s.bendAccent = accent;
  return s;
}

SynthSpec softLead() {
  SynthSpec s;
  s.saw = 0.0f;
  s.tri = 0.6f;
  s.sine = 0.5f;
  s.filter = F::LowPass;
  s.cutoff = 3200.0f;
  s.keyTrack = 0.0f;
  s.envOct = 0.0f;
  s.amp = {0.045f, 0.6f, 0.85f, 0.35f};
  s.vibRate = 4.8f;
  s.vibCents = 9.0f;
  s.vibDelay = 0.35f;
  s.glide = 0.045f;
  s.gain = 0.13f;
  return s;
}

// ---- menus ----

Song lastSignal() {
  Song s;
  s.name = "last-signal";
  s.seed = 0x5349474E414Cull;
  s.root = 50;  // D minor
  s.mode = Mode::Minor;
  s.sections = "I8 M16 B8 U8 D8 O*";
  s.progression = "1 6 3 7";
  s.breakProgression = "4 1 6 7";
  s.kick.startHz = 115.0f;
  s.kick.endHz = 47.0f;
  s.kick.zapHz = 1100.0f;
  s.kick.hold = 0.02f;
  s.kick.decay = 0.15f;
  s.kick.drive = 0.25f;
  s.kick.click = 0.3f;
  s.kick.clickHp = 1300.0f;
  s.kick.gain = 0.7f;
  s.breakKick = 0.85f;
  s.drums = {
      shaker("oxoxoxoxoxoxoxox", "iMBUDO", 0.05f, 0.2f),
      clap("....x.......x...", "MD", 0.12f, 0.5f),
  };
  s.drums[1].clap.bandHz = 2300.0f;
  s.drums[1].clap.tail = 0.06f;
  s.drums[1].clap.bursts = 2;

  SynthSpec sub = patch::subBass();
  sub.amp = {0.01f, 0.5f, 1.0f, 0.08f};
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
  s.riffs.push_back(musicRiff(ping, "!0 . . . . . . . . . . . . . . . . . . . . . . . 4 . . . . . . .", "IBOD", 86, 0.5f,
                              0.55f, 0.3f));

  SynthSpec warm = patch::warmPad();
  warm.gain = 0.09f;
  s.pads = {pad(warm, "IMBUDO", 62, 4, 0.4f)};
  SynthSpec keys = patch::ePiano();
  keys.gain = 0.05f;
  PadPart stabs = pad(keys, "MD", 67, 3, 0.35f);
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
  s.loudness = -17.0f;
  s.musicGain = 1.1f;
  return s;
}

Song loadout() {
  Song s;
  s.name = "loadout";
  s.seed = 0x4C4F41444F5554ull;
  s.root = 52;  // E dorian
  s.mode = Mode::Dorian;
  s.sections = "D8 O*";  // a short loop: full energy, then a breath before it comes round
  s.progression = "1 7 4 7";
  s.chordBars = 1;
  s.kick.startHz = 185.0f;
  s.kick.endHz = 52.0f;
  s.kick.decay = 0.12f;
  s.kick.drive = 1.0f;
  s.kick.click = 0.42f;
  s.kick.gain = 0.85f;
  s.drums = {
      hat(".oxo.oxo.oxo.oxo", "DO", 0.09f, 0.022f, 0.2f),
      hat("..x...x...x...x.", "Do", 0.08f, 0.12f, -0.15f),
      clap("....x.......x...", "Do", 0.3f),
  };
  SynthSpec bass = patch::pluckBass();
  bass.fenv.decay = 0.07f;
  s.riffs = {bassRiff(bass, ". . !0 . . . 0 . . . !0 . . . 7 .", "Do", 40)};
  SynthSpec padSynth = patch::supersawPad();
  padSynth.cutoff = 1900.0f;
  padSynth.amp.attack = 0.08f;
  s.pads = {pad(padSynth, "DO", 64, 3)};
  SynthSpec seq = sequenceVoice(1200.0f, 0.3f);
  seq.pulse = 0.5f;
  seq.width = 0.3f;
  s.arps = {legatoArp(seq, "0 2 4 2 3 2 1 2", "DO", 71)};
  SynthSpec lead = patch::squareLead();
  s.melodies = {melody(lead, "x-x-x.x-x---x-x-x-x-x.x-x-------", "D", 76, 29, 3)};
  s.crash = 0.16f;
  s.crashOn = "D";
  s.swell = 0.12f;
  s.impact = 0.3f;
  s.reverb.rt60 = 1.6f;
  s.reverbWet = 0.4f;
  s.delayWet = 0.35f;
  s.duckMusic = 0.5f;
  s.loudness = -14.5f;
  return s;
}

Song archives() {
  Song s;
  s.name = "archives";
  s.seed = 0x41524348495645ull;
  s.root = 54;  // F# minor
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 O*";
  s.progression = "1 6 4 5";
  s.breakProgression = "6 7 1 1";
  s.chordBars = 4;
  s.kick.startHz = 95.0f;
  s.kick.endHz = 45.0f;
  s.kick.zapHz = 900.0f;
  s.kick.hold = 0.015f;
  s.kick.decay = 0.12f;
  s.kick.drive = 0.0f;
  s.kick.click = 0.26f;
  s.kick.clickHp = 1600.0f;
  s.kick.clickTau = 0.014f;
  s.kick.gain = 0.6f;
  s.breakKick = 0.9f;
  s.weakBeatKick = 0.72f;
  s.drums = {shaker("o.o.x.o.o.o.x.o.", "MUDO", 0.035f, -0.3f), ride("x...x...x...x...", "D", 0.05f)};
  SynthSpec sub = patch::subBass();
  sub.amp = {0.02f, 0.5f, 1.0f, 0.12f};
  s.riffs = {bassRiff(sub, "!0 - - - - - - - - - - - - - - -", "MUDO", 42)};
  // data being read: single chimes on beats, repeated by a long echo
  SynthSpec blip = patch::bell();
  blip.fmRatio = 5.0f;
  blip.fmIndex = 2.0f;
  blip.amp = {0.006f, 0.3f, 0.0f, 0.2f};
  blip.gain = 0.045f;
  s.riffs.push_back(musicRiff(blip, "!0 . . . . . . . 2 . . . . . . . . . . . !4 . . . . . . . . . . .", "iMDo", 78, 0.5f,
                              0.7f, -0.35f));
  SynthSpec glass = patch::glassPad();
  s.pads = {pad(glass, "IMBUDO", 66, 4, 0.5f)};
  SynthSpec drone = patch::warmPad();
  drone.cutoff = 500.0f;
  drone.gain = 0.07f;
  s.pads.push_back(pad(drone, "IMBUDO", 50, 3, 0.3f));
  SynthSpec flute = softLead();
  flute.cutoff = 2400.0f;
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
  s.delaySteps = 4;
  s.delay.feedback = 0.5f;
  s.delayWet = 0.55f;
  s.duckBass = 0.45f;
  s.duckMusic = 0.25f;
  s.duckRelease = 0.7f;
  s.loudness = -18.0f;
  s.musicGain = 1.1f;
  return s;
}

// ---- sector floors ----

Song neonRecovery() {
  Song s;
  s.name = "neon-recovery";
  s.seed = 0x4E454F4E01ull;
  s.root = 57;  // A minor
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 M8 D8 O*";
  s.progression = "1 6 3 7";
  s.breakProgression = "6 7 1 1";
  s.kick.startHz = 150.0f;
  s.kick.endHz = 50.0f;
  s.drums = {
      hat("o.x.o.x.o.x.o.x.", "iMUDO", 0.10f, 0.025f, 0.15f),
      hat("..x...x...x...x.", "MD", 0.09f, 0.14f, -0.1f),
      clap("....x.......x...", "MuD", 0.32f),
  };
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
  s.seed = 0x544F574552ull;
  s.root = 48;  // C minor, the bass walking down
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 M8 O*";
  s.progression = "1 7 6 5";
  s.breakProgression = "6 6 5 5";
  s.kick.startHz = 140.0f;
  s.kick.endHz = 45.0f;
  s.kick.hold = 0.05f;
  s.kick.decay = 0.19f;
  s.kick.drive = 1.6f;
  s.kick.click = 0.36f;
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
  s.arps = {legatoArp(seq, "4 3 2 1 3 2 1 0", "MUD", 67)};
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 1400.0f;
  s.melodies = {melody(lead, "x---x-x-x---x---x-x-x---x-------", "BD", 74, 5, 2)};
  s.swell = 0.14f;
  s.loudness = -14.5f;
  return s;
}

Song chlorophyllCircuit() {
  Song s;
  s.name = "chlorophyll-circuit";
  s.seed = 0x43484C4F52ull;
  s.root = 55;  // G dorian
  s.mode = Mode::Dorian;
  s.sections = "I16 M16 B16 U8 D16 M16 D8 O*";
  s.progression = "1 4 7 4";
  s.breakProgression = "4 5 1 1";
  s.kick.startHz = 160.0f;
  s.kick.endHz = 53.0f;
  s.kick.decay = 0.14f;
  s.kick.drive = 0.6f;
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
  RiffPart bass = bassRiff(rubber, "!0 - - 0 - - 4 - !0 - - 0 - - 2 -", "MUDo", 43);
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
  s.loudness = -15.0f;
  return s;
}

Song unsignedOrders() {
  Song s;
  s.name = "unsigned-orders";
  s.seed = 0x4F5244455253ull;
  s.root = 47;  // B harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I16 M16 B8 U8 D16 M16 B8 U8 D8 O*";
  s.progression = "1 6 4 5";
  s.breakProgression = "6 5 1 1";
  s.kick.startHz = 170.0f;
  s.kick.endHz = 50.0f;
  s.kick.decay = 0.13f;
  s.kick.drive = 1.0f;
  s.kick.click = 0.4f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, -0.15f),
      clap("....x.......x...", "MUD", 0.3f, 0.3f),
      tom("x...............", "MD", 95.0f, 0.22f, 0.3f),
      ride("x.x.x.x.x.x.x.x.", "D", 0.04f),
  };
  s.drums[1].clap.tone = 0.5f;
  s.drums[1].clap.toneHz = 210.0f;
  s.drums[1].clap.bandHz = 1800.0f;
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
  horns.stabs = "x--.x--.x-----..";
  SynthSpec strings = patch::warmPad();
  strings.saw = 1.0f;
  strings.pulse = 0.0f;
  strings.cutoff = 1100.0f;
  s.pads = {horns, pad(strings, "IBUO", 62, 4)};
  SynthSpec seq = sequenceVoice(1000.0f, 0.6f);
  s.arps = {legatoArp(seq, "0 1 2 1 0 1 2 3", "iMU", 66)};
  s.melodies = {melody(patch::squareLead(), "x---x.x-x---x---x---x.x-x---x---", "BD", 71, 7, 3)};
  s.loudness = -14.5f;
  return s;
}

Song ascensionOne() {
  Song s;
  s.name = "ascension-1";
  s.seed = 0x415343454E31ull;
  s.root = 53;  // F major, opening on D minor
  s.mode = Mode::Major;
  s.sections = "I16 M16 B16 U8 D16 O*";
  s.progression = "6 4 1 5";
  s.breakProgression = "4 5 6 6";
  s.kick.startHz = 160.0f;
  s.kick.endHz = 50.0f;
  s.kick.decay = 0.15f;
  s.kick.drive = 0.9f;
  s.drums = {
      hat("..x...x...x...x.", "iMUDO", 0.1f, 0.12f, 0.1f),
      hat("o.o.o.o.o.o.o.o.", "MUD", 0.05f, 0.02f, -0.25f),
      clap("....x.......x...", "MUD", 0.28f),
  };
  SynthSpec bass = patch::pluckBass();
  bass.sub = 0.8f;
  s.riffs = {bassRiff(bass, ". . !0 . . . 0 . . . !0 . . . 0 .", "MUDo", 38)};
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
  s.seed = 0x415343454E32ull;
  s.root = 51;  // E flat major
  s.mode = Mode::Major;
  s.sections = "I8 M16 B16 U8 D16 M8 O*";
  s.progression = "1 5 6 4";
  s.breakProgression = "4 5 6 6";
  s.kick.startHz = 175.0f;
  s.kick.endHz = 51.0f;
  s.kick.decay = 0.14f;
  s.kick.drive = 1.1f;
  s.kick.click = 0.4f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.018f, 0.25f),
      hat("..x...x...x...x.", "D", 0.08f, 0.15f, -0.1f),
      clap("....x.......x...", "MUD", 0.3f),
  };
  // rolling bass: three sixteenths after each kick
  SynthSpec roll = patch::pluckBass();
  roll.amp = {0.004f, 0.12f, 0.3f, 0.03f};
  roll.fenv.decay = 0.05f;
  s.riffs = {bassRiff(roll, ". 0 0 0 . 0 0 0 . 0 0 0 . 0 0 0", "MUDo", 39)};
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

// ---- bosses ----

KickSpec heavyKick(float startHz, float endHz, float decay, float drive) {
  KickSpec k;
  k.startHz = startHz;
  k.endHz = endHz;
  k.hold = 0.06f;
  k.decay = decay;
  k.drive = drive;
  k.click = 0.45f;
  k.clickTau = 0.013f;
  k.gain = 0.82f;
  return k;
}

Song colosse() {
  Song s;
  s.name = "colosse";
  s.seed = 0x434F4C4F535345ull;
  s.root = 49;  // C# minor
  s.mode = Mode::Minor;
  s.sections = "I8 M16 B8 U8 D16 M8 O*";
  s.progression = "1 1 6 7";
  s.breakProgression = "6 6 7 7";
  s.kick = heavyKick(120.0f, 42.0f, 0.22f, 2.6f);
  s.rumble = 0.55f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "MUDO", 0.06f, 0.02f, 0.2f),
      clap("....x.......x...", "MUD", 0.34f, 0.4f),
      tom("x.......x.......", "BD", 70.0f, 0.25f, 0.35f),
  };
  s.drums[1].clap.tone = 0.6f;
  s.drums[1].clap.toneHz = 170.0f;
  SynthSpec reese = patch::reeseBass();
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
  s.pads = {hits, pad(choir, "IBUO", 61, 4, 0.5f)};
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 1100.0f;
  lead.drive = 0.8f;
  s.melodies = {melody(lead, "x-------x---x---x-------x-x-x---", "BD", 64, 13, 1)};
  s.reverb.rt60 = 3.0f;
  s.reverb.size = 1.3f;
  s.duckBass = 0.85f;
  s.loudness = -14.0f;
  return s;
}

Song eyeAndHive() {
  Song s;
  s.name = "oeil-ruche";
  s.seed = 0x4F45494Cull;
  s.root = 57;  // A phrygian dominant
  s.mode = Mode::PhrygianDominant;
  s.sections = "I16 M16 B8 U8 D16 M16 D16";
  s.progression = "1 2 1 7";
  s.breakProgression = "2 2 1 1";
  s.kick = heavyKick(150.0f, 46.0f, 0.17f, 1.8f);
  s.rumble = 0.3f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, -0.2f),
      hat("..x...x...x...x.", "MD", 0.07f, 0.09f, 0.2f),
      clap("....x.......x...", "MUD", 0.3f),
  };
  SynthSpec roll = patch::pluckBass();
  roll.amp = {0.004f, 0.1f, 0.3f, 0.03f};
  roll.fenv.decay = 0.045f;
  roll.cutoff = 200.0f;
  s.riffs = {bassRiff(roll, ". 0 0 0 . 0 0 0 . 0 0 0 . 0 0 0", "MUDo", 33)};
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
  s.seed = 0x4D49544F5345ull;
  s.root = 53;  // F minor
  s.mode = Mode::Minor;
  s.sections = "I8 M16 B8 U8 D16 M8 D8 O*";
  s.progression = "1 3 7 6";
  s.breakProgression = "6 7 1 1";
  s.kick = heavyKick(165.0f, 48.0f, 0.15f, 1.5f);
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.07f, 0.02f, 0.3f),
      hat("oxoxoxoxoxoxoxox", "MD", 0.05f, 0.02f, -0.3f),
      clap("....x.......x...", "MUD", 0.3f),
  };
  SynthSpec acid = patch::acidBass();
  acid.gain = 0.18f;
  acid.bendAccent = 0.5f;
  RiffPart bass = bassRiff(acid, "!0 - 0 - !7 - 0 - 0 - !5 - 0 - 3 -", "MUDo", 41);
  bass.slide = true;
  s.riffs = {bass};
  SynthSpec padSynth = patch::supersawPad();
  padSynth.cutoff = 1100.0f;
  s.pads = {pad(padSynth, "IMBUDO", 60)};
  // one cell splitting in two: the sequence and the lead answer each other across the field
  ArpPart left = legatoArp(sequenceVoice(1000.0f, 0.6f), "0 2 1 3 . . . .", "iMUD", 65);
  left.route.pan = -0.6f;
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
  s.seed = 0x505249534D45ull;
  s.root = 58;  // B flat harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I16 M16 B8 U8 D16 M16 B8 U8 D8 O*";
  s.progression = "1 6 4 5";
  s.breakProgression = "4 5 1 1";
  s.kick = heavyKick(170.0f, 49.0f, 0.15f, 1.4f);
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.08f, 0.02f, 0.2f),
      ride("x.x.x.x.x.x.x.x.", "D", 0.05f),
      clap("....x.......x...", "MUD", 0.28f),
  };
  SynthSpec bass = patch::pluckBass();
  s.riffs = {bassRiff(bass, ". . !0 . . . 0 . . . !0 . . . 4 .", "MUDo", 34)};
  SynthSpec bright = patch::supersawPad();
  bright.cutoff = 2600.0f;
  bright.gain = 0.06f;
  s.pads = {pad(bright, "IMBUDO", 65)};
  // light through glass: a crystalline sequence that keeps ringing
  SynthSpec crystal = sequenceVoice(3000.0f, 0.25f);
  crystal.saw = 0.0f;
  crystal.unison = 1;
  crystal.fm = 1.0f;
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
  s.loudness = -14.5f;
  return s;
}

Song citadelle() {
  Song s;
  s.name = "citadelle";
  s.seed = 0x434954414445ull;
  s.root = 50;  // D harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I16 M16 B16 U8 D16 M16 D8 O*";
  s.progression = "1 4 5 1";
  s.breakProgression = "6 4 5 5";
  s.kick = heavyKick(140.0f, 45.0f, 0.19f, 2.0f);
  s.rumble = 0.25f;
  s.drums = {
      hat("oxoxoxoxoxoxoxox", "iMUDO", 0.06f, 0.02f, -0.2f),
      clap("....x.......x...", "MUD", 0.3f, 0.4f),
      tom("x.......x.......", "MD", 82.0f, 0.25f, 0.35f),
      ride("x...x...x...x...", "D", 0.05f),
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
  chimes.legato = false;
  SynthSpec lead = patch::sawLead();
  lead.cutoff = 2000.0f;
  lead.unison = 4;
  lead.detune = 16.0f;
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
  s.seed = 0x414E435245ull;
  s.root = 55;  // G minor, deep
  s.mode = Mode::Minor;
  s.sections = "I16 M16 B8 U8 D16 M16 B8 U8 D16 O*";
  s.progression = "1 1 4 6";
  s.breakProgression = "6 6 7 7";
  s.kick = heavyKick(110.0f, 40.0f, 0.24f, 2.2f);
  s.rumble = 0.6f;
  s.drums = {
      hat("o.x.o.x.o.x.o.x.", "iMUDO", 0.08f, 0.03f, 0.15f),
      clap("....x.......x...", "MUD", 0.3f, 0.5f),
      ride("x...x...x...x...", "D", 0.05f),
  };
  s.drums[1].clap.bandHz = 1000.0f;
  s.drums[1].clap.tail = 0.14f;
  SynthSpec sub = patch::subBass();
  sub.gain = 0.45f;
  SynthSpec reese = patch::reeseBass();
  reese.cutoff = 220.0f;
  reese.gain = 0.2f;
  s.riffs = {bassRiff(sub, "!0 - - - - - - - - - - - - - - -", "MUDO", 31), bassRiff(reese, "!0 - - - - - - - 0 - - - - - - -", "MUDo", 43)};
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
  s.melodies = {chimes, melody(lead, "x-------x-------x-------x---x---", "MD", 69, 67, 1)};
  s.arps = {legatoArp(sequenceVoice(600.0f, 0.8f), "0 0 1 0 2 0 1 0", "mUD", 55)};
  s.reverb.rt60 = 4.0f;
  s.reverb.size = 1.4f;
  s.reverbWet = 0.6f;
  s.duckRelease = 0.7f;
  s.loudness = -14.5f;
  return s;
}

Song titanForge() {
  Song s;
  s.name = "titan-forge";
  s.seed = 0x464F524745ull;
  s.root = 52;  // E harmonic minor
  s.mode = Mode::HarmonicMinor;
  s.sections = "I8 M16 B8 U8 D16 M8 D8";
  s.progression = "1 6 4 5";
  s.breakProgression = "1 1 5 5";
  s.kick = heavyKick(160.0f, 44.0f, 0.16f, 3.0f);
  s.kick.click = 0.5f;
  s.rumble = 0.4f;
  s.drums = {
      hat("xoxoxoxoxoxoxoxo", "iMbUDO", 0.07f, 0.02f, 0.25f),
      clap("....x.......x...", "MUD", 0.36f, 0.3f),
  };
  s.drums[1].clap.tone = 0.7f;
  s.drums[1].clap.toneHz = 180.0f;
  s.drums[1].clap.bandHz = 2000.0f;
  // hammer on the anvil: inharmonic metal struck on the beats
  SynthSpec anvil;
  anvil.saw = 0.0f;
  anvil.fm = 1.0f;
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
  s.riffs = {musicRiff(anvil, ". . . . !0 . . . . . . . 0 . . . . . . . !0 . . . . . . . 3 . . .", "MD", 64, 0.4f, 0.0f, 0.25f)};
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
  s.loudness = -14.0f;
  return s;
}

}  // namespace

std::vector<Song> makeSongs() {
  return {
      lastSignal(),     loadout(), archives(), neonRecovery(), descendingTower(), chlorophyllCircuit(),
      unsignedOrders(), ascensionOne(), ascensionTwo(), colosse(), eyeAndHive(), mitose(),
      prisme(),         citadelle(), ancre(), titanForge(),
  };
}

}  // namespace musicgen
