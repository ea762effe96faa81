/*
 * Turns a few arguments into ready parts and voices for the song files, and gathers their songs
 * into one catalogue. The part builders start from the defaults in Song.hpp and set only what
 * differs, so a change to a default there reaches the songs built with them. Some build on others:
 * a shaker starts as a hat, a music riff as a bass riff. makeSongs then joins the song lists and
 * hands out the drum fills, which depend on the final order.
 */
#include "Songs.hpp"

#include <map>

#include "Grooves.hpp"
#include "SongParts.hpp"

namespace musicgen {

namespace {

using F = SynthSpec::Filter;

}  // namespace

DrumPart hat(const std::string& pattern, const std::string& on, float gain, float decay, float pan) {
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

DrumPart shaker(const std::string& pattern, const std::string& on, float gain, float pan) {
  // The hat's own settings come first, and the lines below replace those that make it a shaker;
  // its light reverb stays.
  DrumPart d = hat(pattern, on, gain, 0.035f, pan);
  d.kind = DrumPart::Kind::Shaker;
  d.hat.attack = 0.006f;
  d.hat.metal = 0.0f;
  d.hat.hpHz = 12500.0f;
  return d;
}

DrumPart clap(const std::string& pattern, const std::string& on, float gain, float reverb) {
  DrumPart d;
  d.kind = DrumPart::Kind::Clap;
  d.pattern = pattern;
  d.on = on;
  d.clap.gain = gain;
  d.route.reverb = reverb;
  // With this set, the context's backbeat and fills play in place of the pattern given here.
  d.backbeat = true;
  return d;
}

DrumPart tom(const std::string& pattern, const std::string& on, float hz, float gain, float decay) {
  DrumPart d;
  d.kind = DrumPart::Kind::Tom;
  d.pattern = pattern;
  d.on = on;
  d.tom = {.hz = hz, .decay = decay, .clip = 0.8f};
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
                   float delay, float pan) {
  RiffPart r = bassRiff(synth, pattern, on, base);
  // Replaces the whole route, bus included, so nothing of the bass riff's routing remains.
  r.route = Route{Bus::Music, 1.0f, pan, reverb, delay, 0.0f};
  return r;
}

// Leaves stabs empty, so renderPad holds each chord; a song that wants stabs sets them on the
// returned part.
PadPart pad(const SynthSpec& synth, const std::string& on, int center, int voices, float reverb) {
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
  // joinLegato joins only notes that touch, so legato needs the full length; the default gate of
  // 0.6 would leave a gap after each note.
  a.gate = 1.0f;
  a.legato = true;
  return a;
}

MelodyPart melody(const SynthSpec& synth, const std::string& rhythm, const std::string& on, int center, uint64_t seed,
                  int contour) {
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

SynthSpec sequenceVoice(float cutoff, float accent) {
  SynthSpec s = patch::pluck();
  s.amp = {0.01f, 0.3f, 0.75f, 0.1f};
  s.fenv = {0.005f, 0.12f, 0.0f, 0.1f};
  s.envOct = 1.0f;
  s.cutoff = cutoff;
  s.keyTrack = 0.1f;  // leaps move the pitch, not the brightness
  // The steps of a joined line arrive as bends inside one note, so the accent goes with the bend,
  // not with an attack.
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

std::vector<Song> makeSongs() {
  // catalogue order: the menus, the sector floors, then the bosses
  std::vector<Song> songs = menuSongs();
  const std::vector<Song> sectors = sectorSongs(), bosses = bossSongs();
  songs.insert(songs.end(), sectors.begin(), sectors.end());
  songs.insert(songs.end(), bosses.begin(), bosses.end());
  // the tracks of one context share a groove, each with a fill of its own
  std::map<const Groove*, int> taken;
  // Songs are counted per groove by its address, in catalogue order: the first to use a groove
  // gets fill 0, the next 1. This overwrites any fill set in a song file, and a song inserted
  // earlier shifts the fills of later ones on the same groove.
  for (auto& song : songs) song.fill = taken[&grooveOf(song.role)]++;
  return songs;
}

}  // namespace musicgen
