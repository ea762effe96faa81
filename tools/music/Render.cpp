#include "Render.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Grooves.hpp"
#include "Loudness.hpp"

namespace musicgen {

const int* modeSteps(Mode m) {
  static const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int DORIAN[7] = {0, 2, 3, 5, 7, 9, 10};
  static const int PHRYGIAN[7] = {0, 1, 3, 5, 7, 8, 10};
  static const int LYDIAN[7] = {0, 2, 4, 6, 7, 9, 11};
  static const int MIXOLYDIAN[7] = {0, 2, 4, 5, 7, 9, 10};
  static const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
  static const int HARMONIC[7] = {0, 2, 3, 5, 7, 8, 11};
  static const int PHRYGIAN_DOMINANT[7] = {0, 1, 4, 5, 7, 8, 10};
  switch (m) {
    case Mode::Major: return MAJOR;
    case Mode::Dorian: return DORIAN;
    case Mode::Phrygian: return PHRYGIAN;
    case Mode::Lydian: return LYDIAN;
    case Mode::Mixolydian: return MIXOLYDIAN;
    case Mode::Minor: return MINOR;
    case Mode::HarmonicMinor: return HARMONIC;
    case Mode::PhrygianDominant: return PHRYGIAN_DOMINANT;
  }
  return MINOR;
}

namespace {

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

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

uint64_t mix(uint64_t a, uint64_t b) {
  uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

std::vector<int> parseDegrees(const std::string& text) {
  std::vector<int> out;
  for (const auto& t : tokens(text)) out.push_back(std::stoi(t) - 1);
  return out;
}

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

bool plays(const std::string& on, const SectionSpan& s, int barInSection) {
  for (char c : on) {
    if (std::toupper(static_cast<unsigned char>(c)) != s.kind) continue;
    if (std::isupper(static_cast<unsigned char>(c))) return true;
    int half = s.bars / 2;
    bool leaves = s.kind == 'U' || s.kind == 'O';
    return leaves ? barInSection < half : barInSection >= half;
  }
  return false;
}

// Section-dependent brightness, 0..~1.2, for filters.
float brightness(const SectionSpan& s, double barPos) {
  float x = static_cast<float>(std::clamp(barPos / std::max(1, s.bars), 0.0, 1.0));
  switch (s.kind) {
    case 'I': return 0.3f + 0.7f * x * x;
    case 'M': return 1.0f;
    case 'B': return 0.7f + 0.15f * x;
    case 'U': return 0.5f + 0.75f * x * x;
    case 'D': return 1.15f;
    case 'O': return 1.0f - 0.6f * x;
    default: return 1.0f;
  }
}

Timeline makeTimeline(const Song& song) {
  Timeline t;
  t.bpm = song.bpm;
  t.stepSec = 15.0 / song.bpm;
  t.barSec = 240.0 / song.bpm;
  t.bars = wholeBars(song);
  t.frames = songFrames(song);
  t.sections = planSections(song);
  t.sectionOfBar.assign(t.bars, 0);
  t.chordOfBar.assign(t.bars, 0);
  const auto main = parseDegrees(song.progression);
  const auto alt = song.breakProgression.empty() ? main : parseDegrees(song.breakProgression);
  for (size_t si = 0; si < t.sections.size(); ++si) {
    const auto& s = t.sections[si];
    const auto& prog = (s.kind == 'B' || s.kind == 'U') ? alt : main;
    for (int b = 0; b < s.bars; ++b) {
      t.sectionOfBar[s.startBar + b] = static_cast<int>(si);
      t.chordOfBar[s.startBar + b] = prog[(b / song.chordBars) % prog.size()];
    }
  }
  return t;
}

// ---- drums ----

// The kick with its click silent: added to a full kick at some weight, it changes the body alone.
std::vector<float> kickBody(const Song& song) {
  KickSpec body = song.kick;
  body.click = 0.0f;
  return recordShot(toSample(2.0), [&](Sink& rec) { renderKick(body, rec, 0, 1.0f, mix(song.seed, 1000)); });
}

void renderKicks(const Song& song, const Timeline& tl, Buses& buses, std::vector<int64_t>& kickStarts) {
  Route route{Bus::Drums, 1.0f, 0.0f, song.kickReverb, 0.0f, song.rumble};
  Sink sink(buses, route);
  const double beatSec = 60.0 / song.bpm;
  const auto shot =
      recordShot(toSample(2.0), [&](Sink& rec) { renderKick(song.kick, rec, 0, 1.0f, mix(song.seed, 1000)); });
  const auto body = kickBody(song);
  const auto& weights = grooveOf(song.role).beatBody;
  for (int64_t n = 0;; ++n) {
    double t = static_cast<double>(n) * beatSec;
    int64_t at = toSample(t);
    if (at >= tl.frames - toSample(0.03)) break;
    int bar = static_cast<int>(n / 4);
    float vel;
    if (bar < tl.bars) {
      vel = (n % 4 == 0) ? 1.0f : song.weakBeatKick;
      if (tl.sectionAt(bar).kind == 'B') vel *= song.breakKick;
    } else {
      // the tail keeps a light pulse into the loop, but no hit stumbles into the downbeat
      if (tl.frames - at < toSample(0.5 * beatSec)) break;
      vel = 0.72f;
    }
    sink.addShot(shot, at, vel);
    // the groove's lighter beats keep their click and lose part of their body
    const float weight = bar < tl.bars ? weights[static_cast<size_t>(n % 4)] : 1.0f;
    if (weight != 1.0f) sink.addShot(body, at, vel * (weight - 1.0f));
    kickStarts.push_back(at);
  }
}

float stepVel(char c) {
  switch (c) {
    case 'x': return 1.0f;
    case 'X': return 1.15f;
    case 'o': return 0.55f;
    case 'O': return 0.75f;
    default: return 0.0f;
  }
}

void renderDrumPart(const Song& song, const Timeline& tl, Buses& buses, const DrumPart& part, uint64_t id) {
  if (part.pattern.empty()) return;
  Sink sink(buses, part.route);
  // a few recorded variations, played in turn
  std::vector<std::vector<float>> shots;
  for (uint64_t v = 0; v < 4; ++v) {
    uint64_t seed = mix(mix(song.seed, id), v);
    shots.push_back(recordShot(toSample(3.0), [&](Sink& rec) {
      switch (part.kind) {
        case DrumPart::Kind::Hat:
        case DrumPart::Kind::Shaker: renderHat(part.hat, rec, 0, 1.0f, seed); break;
        case DrumPart::Kind::Clap: renderClap(part.clap, rec, 0, 1.0f, seed); break;
        case DrumPart::Kind::Ride: renderRide(rec, 0, 1.0f, seed); break;
        case DrumPart::Kind::Tom: renderPitchedDrum(part.tom, rec, 0, 1.0f); break;
      }
    }));
  }
  size_t hits = 0;
  const Groove& groove = grooveOf(song.role);
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    int inSec = tl.barInSection(bar);
    if (!plays(part.on, sec, inSec)) continue;
    const std::string& pattern = !part.backbeat     ? part.pattern
                                 : isFillBar(inSec) ? fillOf(song).backbeat
                                                    : groove.backbeat;
    const size_t len = pattern.size();
    for (int j = 0; j < 16; ++j) {
      float vel = stepVel(pattern[static_cast<size_t>(inSec * 16 + j) % len]);
      if (vel <= 0.0f) continue;
      int64_t step = static_cast<int64_t>(bar) * 16 + j;
      double t = tl.stepTime(step);
      if (j % 2 == 1) t += part.swing * tl.stepSec;
      int64_t at = toSample(t);
      sink.addShot(shots[hits++ % shots.size()], at, vel);
    }
  }
}

// The groove's low hits: a short, clean drop onto the chord's root low in the bass, between
// the beats. They shape the rhythm a listener hears while staying under the game's attack
// rule, which reads the kick's click far above them.
void renderLowHits(const Song& song, const Timeline& tl, Buses& buses) {
  if (song.lowHits <= 0.0f) return;
  const Theory th{song.root, modeSteps(song.mode)};
  // a little to either side in turn, so the low end breathes rather than sitting in the middle
  Sink left(buses, Route{Bus::Drums, 1.0f, -0.3f, 0.0f, 0.0f, 0.0f});
  Sink right(buses, Route{Bus::Drums, 1.0f, 0.3f, 0.0f, 0.0f, 0.0f});
  int count = 0;
  const Groove& groove = grooveOf(song.role);
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    const int inSec = tl.barInSection(bar);
    const std::string& pattern = isFillBar(inSec) ? fillOf(song).low : groove.low;
    int note = th.midi(tl.chordOfBar[bar]);
    while (note < 40) note += 12;
    while (note >= 52) note -= 12;
    const PitchedDrumSpec drum{.hz = static_cast<float>(440.0 * std::pow(2.0, (note - 69) / 12.0)),
                               .decay = 0.07f,
                               .sweep = 0.4f,
                               .sweepTau = 0.015f,
                               .attack = 0.001,
                               .fade = 300,
                               .clip = 1.0f};
    const float scale = groove.level * song.lowHits * (sec.kind == 'B' ? song.breakKick : 1.0f);
    for (int j = 0; j < 16; ++j) {
      const float vel = stepVel(pattern[static_cast<size_t>(j) % pattern.size()]);
      if (vel <= 0.0f) continue;
      renderPitchedDrum(drum, count++ % 2 ? right : left, toSample(tl.stepTime(static_cast<int64_t>(bar) * 16 + j)),
                        vel * scale);
    }
  }
  if (groove.kicks.empty()) return;
  // the syncopated kicks: bodies without a click, which the game's attack rule does not take
  // for a beat
  Sink centre(buses, Route{Bus::Drums, 1.0f, 0.0f, 0.0f, 0.0f, song.rumble});
  const auto body = kickBody(song);
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    if (sec.kind == 'I' || sec.kind == 'B') continue;
    for (int j = 0; j < 16; ++j) {
      const float vel = stepVel(groove.kicks[static_cast<size_t>(j)]);
      if (vel > 0.0f)
        centre.addShot(body, toSample(tl.stepTime(static_cast<int64_t>(bar) * 16 + j)), vel * song.weakBeatKick);
    }
  }
}

// The groove's tuned hits on the key's root and fifth, each fill with its own.
void renderGrooveHits(const Song& song, const Timeline& tl, Buses& buses) {
  const Groove& groove = grooveOf(song.role);
  if (groove.hits.empty() || song.lowHits <= 0.0f) return;
  int root = song.root;
  while (root < groove.hitLow) root += 12;
  while (root >= groove.hitLow + 12) root -= 12;
  const float rootHz = static_cast<float>(440.0 * std::pow(2.0, (root - 69) / 12.0));
  // a ghost note is softer and darker: its upper partials, which the game's attack band
  // would take for an attack, stay silent
  TunedHitSpec ghost = groove.hit;
  for (size_t k = 2; k < ghost.partials.size(); ++k) ghost.partials[k] = 0.0f;
  ghost.snap = 0.0f;
  uint64_t count = 0;
  Sink sink(buses, Route{Bus::Drums, 1.0f, 0.0f, 0.15f, 0.0f, 0.0f});
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    const int inSec = tl.barInSection(bar);
    const std::string& fill = fillOf(song).hits;
    const std::string& pattern = isFillBar(inSec) && !fill.empty() ? fill : groove.hits;
    const float scale = song.lowHits * (sec.kind == 'B' ? song.breakKick : 1.0f);
    for (size_t j = 0; j < 16 && j < pattern.size(); ++j) {
      const char c = pattern[j];
      if (c == '.') continue;
      const bool fifth = c == 'f' || c == 'F';
      const bool full = std::isupper(static_cast<unsigned char>(c)) != 0;
      renderTunedHit(full ? groove.hit : ghost, sink,
                     toSample(tl.stepTime(static_cast<int64_t>(bar) * 16 + static_cast<int64_t>(j))),
                     fifth ? rootHz * 1.5f : rootHz, (full ? 1.0f : 0.55f) * scale, mix(song.seed, 600 + count++));
    }
  }
}

// Joins notes that follow each other without a rest into one unbroken note that changes
// pitch: a line sung in one breath has no new attacks.
std::vector<Note> joinLegato(const std::vector<Note>& notes) {
  std::vector<Note> out;
  for (const auto& n : notes) {
    if (!out.empty()) {
      Note& last = out.back();
      double lastEnd = last.time + last.length;
      if (std::fabs(n.time - lastEnd) < 1e-6 && std::fabs(n.pan - last.pan) < 1e-6) {
        last.bends.emplace_back(static_cast<float>(n.time - last.time), n.pitch);
        last.length += n.length;
        continue;
      }
    }
    out.push_back(n);
  }
  return out;
}

// ---- tonal parts ----

// A chord root more than a fifth above the key's root sounds an octave lower in riffs, so
// the bass stays in its register whatever the chord.
int foldedRoot(const Theory& th, int chordDeg) {
  int off = th.offset(chordDeg);
  int pc = ((off % 12) + 12) % 12;
  int oct = off - pc;
  return pc > 7 ? oct + pc - 12 : oct + pc;
}

struct RiffEvent {
  int64_t step;
  int len;
  int deg;  // relative to the chord root
  bool accent;
  bool tiedFromPrevious;
};

void renderRiff(const Song& song, const Timeline& tl, Buses& buses, const RiffPart& part, uint64_t id) {
  const auto toks = tokens(part.pattern);
  if (toks.empty()) return;
  const Theory th{song.root, modeSteps(song.mode)};
  const int n = static_cast<int>(toks.size());
  std::vector<RiffEvent> events;
  bool open = false;
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    int inSec = tl.barInSection(bar);
    if (!plays(part.on, sec, inSec)) {
      open = false;
      continue;
    }
    for (int j = 0; j < 16; ++j) {
      const std::string& tok = toks[(inSec * 16 + j) % n];
      int64_t step = static_cast<int64_t>(bar) * 16 + j;
      if (tok == "-") {
        if (open) events.back().len++;
        continue;
      }
      if (tok == ".") {
        open = false;
        continue;
      }
      bool accent = tok[0] == '!';
      int deg = std::stoi(accent ? tok.substr(1) : tok);
      bool tied = open && part.slide;
      events.push_back({step, 1, deg, accent, tied});
      open = true;
    }
  }
  Sink sink(buses, part.route);
  std::vector<Note> line;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    int bar = static_cast<int>(e.step / 16);
    int chord = tl.chordOfBar[bar];
    float pitch = static_cast<float>(part.base + foldedRoot(th, chord) + th.offset(chord + e.deg) - th.offset(chord));
    bool nextTied = i + 1 < events.size() && events[i + 1].tiedFromPrevious;
    Note note;
    note.time = tl.stepTime(e.step);
    double len = e.len * tl.stepSec;
    note.length = nextTied ? len : len * part.gate;
    note.pitch = pitch;
    note.vel = e.accent ? 1.0f : 0.78f;
    const auto& sec = tl.sectionAt(bar);
    note.cutoffMul = std::pow(brightness(sec, tl.barInSection(bar) + (e.step % 16) / 16.0), part.brightness);
    // slid notes join the one before: a slide has no new attack
    if (e.tiedFromPrevious && !line.empty()) {
      Note& last = line.back();
      last.bends.emplace_back(static_cast<float>(note.time - last.time), pitch);
      last.length = note.time + note.length - last.time;
      continue;
    }
    line.push_back(note);
  }
  for (const auto& n : line) renderSynth(part.synth, sink, n, mix(mix(song.seed, id), toSample(n.time)));
}

std::vector<int> voicing(const Theory& th, int chordDeg, int voices, int center) {
  static const int TONES[4] = {0, 2, 4, 6};
  std::vector<int> out;
  for (int v = 0; v < std::clamp(voices, 1, 4); ++v) {
    int note = th.midi(chordDeg + TONES[v]);
    while (note < center - 6) note += 12;
    while (note >= center + 6) note -= 12;
    out.push_back(note);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void renderPad(const Song& song, const Timeline& tl, Buses& buses, const PadPart& part, uint64_t id) {
  const Theory th{song.root, modeSteps(song.mode)};
  Sink sink(buses, part.route);
  auto play = [&](int64_t step, int lenSteps, int bar, double gateSec, float vel) {
    const auto& sec = tl.sectionAt(bar);
    auto notes = voicing(th, tl.chordOfBar[bar], part.voices, part.center);
    std::vector<float> offsets;
    offsets.reserve(notes.size());
    for (int v : notes) offsets.push_back(static_cast<float>(v - notes[0]));
    Note n;
    n.time = tl.stepTime(step);
    n.length = gateSec > 0 ? gateSec : lenSteps * tl.stepSec;
    n.pitch = static_cast<float>(notes[0]);
    n.vel = vel;
    n.cutoffMul = std::pow(brightness(sec, tl.barInSection(bar) + (step % 16) / 16.0), part.brightness);
    renderChord(part.synth, sink, n, offsets.data(), static_cast<int>(offsets.size()),
                mix(mix(song.seed, id), static_cast<uint64_t>(step)));
  };
  if (part.stabs.empty()) {
    int bar = 0;
    while (bar < tl.bars) {
      const auto& sec = tl.sectionAt(bar);
      if (!plays(part.on, sec, tl.barInSection(bar))) {
        ++bar;
        continue;
      }
      int end = bar + 1;
      while (end < tl.bars && tl.sectionOfBar[end] == tl.sectionOfBar[bar] &&
             tl.chordOfBar[end] == tl.chordOfBar[bar] && plays(part.on, sec, tl.barInSection(end)) &&
             (end - sec.startBar) % song.chordBars != 0)
        ++end;
      play(static_cast<int64_t>(bar) * 16, (end - bar) * 16, bar, 0.0, 0.8f);
      bar = end;
    }
    return;
  }
  const int len = static_cast<int>(part.stabs.size());
  int64_t openStep = -1;
  int openLen = 0, openBar = 0;
  auto flush = [&] {
    if (openStep >= 0) play(openStep, openLen, openBar, openLen * tl.stepSec * 0.92, 0.85f);
    openStep = -1;
  };
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    int inSec = tl.barInSection(bar);
    if (!plays(part.on, sec, inSec)) {
      flush();
      continue;
    }
    for (int j = 0; j < 16; ++j) {
      char c = part.stabs[(inSec * 16 + j) % len];
      int64_t step = static_cast<int64_t>(bar) * 16 + j;
      if (c == '-' && openStep >= 0) {
        ++openLen;
      } else if (c == 'x') {
        flush();
        openStep = step;
        openLen = 1;
        openBar = bar;
      } else {
        flush();
      }
    }
  }
  flush();
}

void renderArp(const Song& song, const Timeline& tl, Buses& buses, const ArpPart& part, uint64_t id) {
  const auto toks = tokens(part.pattern);
  if (toks.empty()) return;
  const Theory th{song.root, modeSteps(song.mode)};
  static const int TONES[3] = {0, 2, 4};
  Sink sink(buses, part.route);
  const int rate = std::max(1, part.rate);
  int count = 0;
  std::vector<Note> line;
  for (int bar = 0; bar < tl.bars; ++bar) {
    const auto& sec = tl.sectionAt(bar);
    int inSec = tl.barInSection(bar);
    if (!plays(part.on, sec, inSec)) continue;
    int chord = tl.chordOfBar[bar];
    int rootNote = th.midi(chord);
    int shift = 0;
    while (rootNote + shift < part.center - 6) shift += 12;
    while (rootNote + shift >= part.center + 6) shift -= 12;
    for (int j = 0; j < 16; j += rate) {
      const std::string& tok = toks[((inSec * 16 + j) / rate) % toks.size()];
      if (tok == "." || tok == "-") continue;
      int k = std::stoi(tok);
      int deg = chord + TONES[((k % 3) + 3) % 3] + 7 * floorDiv(k, 3);
      int64_t step = static_cast<int64_t>(bar) * 16 + j;
      Note n;
      n.time = tl.stepTime(step);
      n.length = rate * tl.stepSec * part.gate;
      n.pitch = static_cast<float>(th.midi(deg) + shift);
      n.vel = (j % 4 == 0) ? 1.0f : 0.8f;
      n.cutoffMul = std::pow(brightness(sec, inSec + j / 16.0), part.brightness);
      n.pan = part.panSwing * ((count++ % 2) ? 1.0f : -1.0f);
      line.push_back(n);
    }
  }
  if (part.legato) line = joinLegato(line);
  for (const auto& n : line) renderSynth(part.synth, sink, n, mix(mix(song.seed, id), toSample(n.time)));
}

// ---- melodies ----

struct MotifNote {
  int step;  // within the 2-bar unit
  int len;
  int deg;  // scale degree relative to the key's root
};

std::vector<MotifNote> rhythmOf(const std::string& rhythm) {
  std::vector<MotifNote> out;
  const int n = static_cast<int>(rhythm.size());
  for (int i = 0; i < n; ++i) {
    if (rhythm[i] == 'x') {
      out.push_back({i, 1, 0});
    } else if (rhythm[i] == '-' && !out.empty() && out.back().step + out.back().len == i) {
      out.back().len++;
    }
  }
  return out;
}

// A singable line: it follows one planned contour (arch, valley, fall or rise), moves
// mostly by steps, and rarely sits on one note for long.
double contourAt(int contour, double x) {
  switch (contour) {
    case 0: return x < 0.6 ? 5.0 * x / 0.6 : 5.0 - 7.0 * (x - 0.6) / 0.4;    // up to a peak, then down
    case 1: return x < 0.5 ? -4.0 * x / 0.5 : -4.0 + 6.0 * (x - 0.5) / 0.5;  // down, then back up
    case 2: return 3.0 - 6.0 * x;                                            // falling
    default: return -2.0 + 7.0 * x;                                          // rising
  }
}

void shapeLine(std::vector<MotifNote>& notes, size_t from, int startDeg, int lo, int hi, Rng& rng, int contour) {
  const size_t n = notes.size();
  if (n == 0) return;
  const double span = std::max(1, notes.back().step + notes.back().len - notes[from].step);
  const int base = from == 0 ? startDeg : startDeg - static_cast<int>(std::lround(contourAt(contour, 0.0)));
  int prev = from == 0 ? startDeg : notes[from - 1].deg;
  for (size_t i = from; i < n; ++i) {
    double x = (notes[i].step - notes[from].step) / span;
    int deg = base + static_cast<int>(std::lround(contourAt(contour, x)));
    float r = rng.uniform();
    if (r < 0.25f) deg += 1;
    else if (r < 0.45f) deg -= 1;
    if (i == from && from == 0) deg = startDeg;
    // no leap wider than a fifth
    deg = std::clamp(deg, prev - 4, prev + 4);
    deg = std::clamp(deg, lo, hi);
    if (deg == prev && i > from && rng.chance(0.7f)) {
      int dir = contourAt(contour, std::min(1.0, x + 0.1)) >= contourAt(contour, x) ? 1 : -1;
      if (deg + dir > hi || deg + dir < lo) dir = -dir;
      deg += dir;
    }
    notes[i].deg = deg;
    prev = deg;
  }
}

int nearestChordTone(int deg, int chord) {
  int best = deg, bestDist = 99;
  for (int d = deg - 3; d <= deg + 3; ++d) {
    int rel = (((d - chord) % 7) + 7) % 7;
    if (rel == 0 || rel == 2 || rel == 4) {
      int dist = std::abs(d - deg) * 2 + (d < deg ? 1 : 0);
      if (dist < bestDist) {
        bestDist = dist;
        best = d;
      }
    }
  }
  return best;
}

struct Phrase {
  std::vector<MotifNote> a, answer, cadence;  // 2-bar units
};

Phrase makePhrase(const MelodyPart& part, const Theory& th) {
  Rng rng(part.seed);
  int centerDeg = 0;
  {
    int best = 999;
    for (int d = -21; d <= 35; ++d) {
      int dist = std::abs(th.midi(d) - part.center);
      if (dist < best) {
        best = dist;
        centerDeg = d;
      }
    }
  }
  const int lo = centerDeg - part.range, hi = centerDeg + part.range;
  Phrase p;
  p.a = rhythmOf(part.rhythm);
  if (p.a.empty()) return p;
  int contour = rng.below(4);
  if (part.contour >= 0) contour = part.contour;
  // the contour's range sits around the centre
  double top = -99, bottom = 99;
  for (int k = 0; k <= 10; ++k) {
    top = std::max(top, contourAt(contour, k / 10.0));
    bottom = std::min(bottom, contourAt(contour, k / 10.0));
  }
  int start =
      centerDeg + static_cast<int>(std::lround(contourAt(contour, 0.0) - 0.5 * (top + bottom))) + rng.below(3) - 1;
  shapeLine(p.a, 0, start, lo, hi, rng, contour);
  // the answer keeps the first half and turns the end elsewhere
  p.answer = p.a;
  size_t keep = std::max<size_t>(1, p.a.size() / 2);
  shapeLine(p.answer, keep, p.answer[keep - 1].deg, lo, hi, rng, (contour + 1) % 4);
  // the cadence: the motif's first bar, then a long resolving note
  for (const auto& n : p.a)
    if (n.step < 16) p.cadence.push_back(n);
  int last = p.cadence.empty() ? start : p.cadence.back().deg;
  int home = centerDeg - ((centerDeg % 7) + 7) % 7;  // the tonic nearest below the centre
  if (std::abs(home + 7 - last) < std::abs(home - last)) home += 7;
  if (home > hi) home -= 7;
  p.cadence.push_back({16, 12, home});
  return p;
}

void renderMelody(const Song& song, const Timeline& tl, Buses& buses, const MelodyPart& part, uint64_t id) {
  const Theory th{song.root, modeSteps(song.mode)};
  const Phrase phrase = makePhrase(part, th);
  if (phrase.a.empty()) return;
  for (int bar = 0; bar < tl.bars; bar += 2) {
    const auto& sec = tl.sectionAt(bar);
    int inSec = tl.barInSection(bar);
    if (!plays(part.on, sec, inSec)) continue;
    int unit = (inSec / 2) % 4;
    const auto& notes = unit == 1 ? phrase.answer : unit == 3 ? phrase.cadence : phrase.a;
    Route route = part.route;
    if (sec.kind == 'B') route.gain *= part.breakGain;
    if (part.answer) route.pan = ((inSec / 2) % 2 == 0) ? -0.55f : 0.55f;
    Sink sink(buses, route);
    std::vector<Note> line;
    for (size_t k = 0; k < notes.size(); ++k) {
      const MotifNote& mn = notes[k];
      int b = bar + mn.step / 16;
      if (b >= tl.bars || tl.sectionOfBar[b] != tl.sectionOfBar[bar]) continue;
      int chord = tl.chordOfBar[b];
      bool strong = mn.step % 8 == 0 || mn.len >= 4;
      // the drop's second half states the theme higher: the track's climax
      const bool peak = sec.kind == 'D' && tl.barInSection(b) >= sec.bars / 2;
      // the theme's return varies its tail: the second half climbs a step, as a sequence
      const int varied = unit == 2 && k >= notes.size() / 2 ? 1 : 0;
      const int lifted = mn.deg + varied + (peak ? part.climax : 0);
      int deg = strong ? nearestChordTone(lifted, chord) : lifted;
      int64_t step = static_cast<int64_t>(bar) * 16 + mn.step;
      int len = mn.len;
      int64_t sectionEnd = static_cast<int64_t>(sec.startBar + sec.bars) * 16;
      if (step + len > sectionEnd) len = static_cast<int>(sectionEnd - step);
      Note n;
      n.time = tl.stepTime(step);
      n.length = len * tl.stepSec * (part.legato ? 1.0 : 0.85);
      n.pitch = static_cast<float>(th.midi(deg));
      n.vel = (mn.step % 4 == 0) ? 1.0f : 0.85f;
      n.cutoffMul = std::pow(brightness(sec, inSec + mn.step / 16.0), part.brightness);
      n.pan = part.pan;
      line.push_back(n);
    }
    if (part.legato) line = joinLegato(line);
    for (const auto& n : line) renderSynth(part.synth, sink, n, mix(mix(song.seed, id), toSample(n.time)));
  }
}

// ---- effects and mix ----

// The low boom under a drop's first downbeat: long, clean, falling an octave onto its pitch.
constexpr PitchedDrumSpec DROP_IMPACT{
    .hz = 42.0f, .decay = 0.45f, .sweep = 1.0f, .sweepTau = 0.12f, .attack = 0.002, .fade = 400, .clip = 0.0f};

// Steady, softly breathing noise around 5 kHz, independent on each side; it enters and
// leaves with the track, so the loop seam stays silent.
void renderAir(const Song& song, const Timeline& tl, Buses& buses) {
  Sink sink(buses, Route{Bus::Drums, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  Rng rng(mix(song.seed, 170));
  Svf bl, br, hl, hr;
  bl.set(6500.0f, 0.5f);
  br.set(6500.0f, 0.5f);
  hl.set(3000.0f, 0.6f);
  hr.set(3000.0f, 0.6f);
  const int64_t n = tl.frames, edge = toSample(2.0);
  const double breath = 2.0 * PI / (4.0 * tl.barSec);  // one swell every four bars
  for (int64_t i = 0; i < n; ++i) {
    float g = song.air * (0.8f + 0.2f * static_cast<float>(std::sin(breath * static_cast<double>(i) / RATE)));
    if (i < edge) g *= static_cast<float>(i) / edge;
    if (n - i < edge) g *= static_cast<float>(n - i) / edge;
    float l = hl.high(bl.lp(rng.bipolar())), r = hr.high(br.lp(rng.bipolar()));
    sink.add(i, l * g, r * g);
  }
}

void renderFx(const Song& song, const Timeline& tl, Buses& buses) {
  Sink drums(buses, Route{Bus::Drums, 1.0f, 0.0f, 0.25f, 0.0f, 0.0f});
  // the sweeps are noise: they ride with the drums, not with the tonal parts
  Sink& music = drums;
  const int64_t barLen = toSample(tl.barSec);
  for (size_t i = 0; i < tl.sections.size(); ++i) {
    const auto& s = tl.sections[i];
    int64_t at = toSample(s.startBar * tl.barSec);
    if (song.crash > 0.0f && song.crashOn.find(s.kind) != std::string::npos)
      renderCrash(drums, at, song.crash, s.kind == 'B' ? 1.1f : 0.7f, mix(song.seed, 50 + i));
    if (s.kind == 'U' && song.riser > 0.0f) {
      int64_t end = toSample((s.startBar + s.bars) * tl.barSec);
      renderRiser(music, at, end - at, 2500.0f, 13000.0f, song.riser, mix(song.seed, 80 + i));
    }
    if (s.kind == 'D') {
      // the swell stops just short of the drop: the breath before it lets the kick hit clean
      const int64_t gap = toSample(0.045);
      if (song.swell > 0.0f) renderSwell(music, at - barLen, barLen - gap, song.swell, mix(song.seed, 110 + i));
      if (song.impact > 0.0f) renderPitchedDrum(DROP_IMPACT, drums, at, song.impact);
    }
  }
  if (song.air > 0.0f) renderAir(song, tl, buses);
  // the tail leads back to the opening downbeat
  int64_t tailStart = toSample(tl.bars * tl.barSec);
  int64_t len = std::max<int64_t>(tl.frames - tailStart, toSample(60.0 / tl.bpm));
  if (song.swell > 0.0f)
    renderSwell(music, tl.frames - len, len - toSample(0.01), song.swell * 0.9f, mix(song.seed, 140));
}

// Mixes the buses into the music bus's own storage, which becomes the track.
void duckAndMix(const Song& song, Buses& b, const std::vector<int64_t>& kicks, Pcm& out, Pcm* pitched) {
  const int64_t n = b.length;
  const int64_t attack = toSample(0.0025);
  const int64_t hold = toSample(0.02);
  const int64_t release = std::max<int64_t>(1, toSample(60.0 / song.bpm * song.duckRelease));
  size_t k = 0;
  Biquad lowL = Biquad::lowShelf(140.0, -song.lowShelf), lowR = lowL, tonalLowL = lowL, tonalLowR = lowL;
  Svf hpL, hpR, tonalL, tonalR;
  hpL.set(24.0f, 0.7f);
  hpR.set(24.0f, 0.7f);
  tonalL.set(24.0f, 0.7f);
  tonalR.set(24.0f, 0.7f);
  if (pitched) {
    pitched->left.assign(n, 0.0f);
    pitched->right.assign(n, 0.0f);
  }
  for (int64_t i = 0; i < n; ++i) {
    while (k + 1 < kicks.size() && kicks[k + 1] <= i) ++k;
    float d = 0.0f;
    if (!kicks.empty() && kicks[k] <= i) {
      int64_t x = i - kicks[k];
      if (x < attack) {
        d = 0.5f - 0.5f * std::cos(static_cast<float>(PI) * static_cast<float>(x) / attack);
      } else if (x < attack + hold) {
        d = 1.0f;
      } else if (x < attack + hold + release) {
        float y = static_cast<float>(x - attack - hold) / release;
        d = 0.5f + 0.5f * std::cos(static_cast<float>(PI) * y);
      }
    }
    float gb = (1.0f - song.duckBass * d) * song.musicGain;
    float gm = (1.0f - song.duckMusic * d) * song.musicGain;
    float tl = b.bass[i] * gb + b.musicL[i] * gm;
    float tr = b.bass[i] * gb + b.musicR[i] * gm;
    if (pitched) {
      pitched->left[i] = tonalLowL.tick(tonalL.high(tl));
      pitched->right[i] = tonalLowR.tick(tonalR.high(tr));
    }
    b.musicL[i] = lowL.tick(hpL.high(b.drumsL[i] + tl));
    b.musicR[i] = lowR.tick(hpR.high(b.drumsR[i] + tr));
  }
  out.left = std::move(b.musicL);
  out.right = std::move(b.musicR);
}

// The tonal buses' equaliser, in place.
void equalise(const Song& song, Buses& b) {
  auto run = [](Samples& x, Biquad cut, Biquad air, bool shelf) {
    for (auto& v : x) {
      v = cut.tick(v);
      if (shelf) v = air.tick(v);
    }
  };
  const Biquad cut = Biquad::peak(320.0, 0.9, -song.lowMidCut);
  const Biquad air = Biquad::highShelf(3500.0, song.presence);
  run(b.bass, cut, air, false);
  run(b.musicL, cut, air, true);
  run(b.musicR, cut, air, true);
}

void normalise(const Song& song, Pcm& pcm, Pcm* pitched) {
  float peak = 1e-9f;
  const int64_t n = pcm.frames();
  for (int64_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(pcm.left[i]), std::fabs(pcm.right[i])});
  const double lufs = integratedLoudness(pcm.left, pcm.right);
  // the encoder's overshoot stays below full scale with this ceiling; peaks over the knee
  // are rounded off, so a dense track reaches its loudness without being turned down
  const float ceiling = dbGain(-1.6f), knee = 0.55f;
  const float reach = knee + 3.0f * (ceiling - knee);
  float gain = std::min(dbGain(static_cast<float>(song.loudness - lufs)), reach / peak);
  auto limit = [&](float v) {
    float a = std::fabs(v);
    if (a <= knee) return v;
    float y = knee + (ceiling - knee) * softClip((a - knee) / (ceiling - knee));
    return v < 0.0f ? -y : y;
  };
  const int64_t fade = toSample(0.006);
  for (int64_t i = 0; i < n; ++i) {
    float g = gain;
    if (n - i < fade) g *= static_cast<float>(n - i - 1) / fade;
    pcm.left[i] = limit(pcm.left[i] * g);
    pcm.right[i] = limit(pcm.right[i] * g);
    if (pitched) {
      pitched->left[i] *= g;
      pitched->right[i] *= g;
    }
  }
}

}  // namespace

int64_t songFrames(const Song& song) { return toSample(song.duration); }

int wholeBars(const Song& song) { return static_cast<int>(std::floor(song.duration * song.bpm / 240.0 + 1e-9)); }

std::vector<SectionSpan> planSections(const Song& song) {
  std::vector<SectionSpan> out;
  const int total = wholeBars(song);
  int at = 0;
  for (const auto& tok : tokens(song.sections)) {
    char kind = tok[0];
    int bars = tok.substr(1) == "*" ? total - at : std::stoi(tok.substr(1));
    if (bars <= 0) continue;
    if (at + bars > total) throw std::runtime_error(song.name + ": sections run past the end");
    out.push_back({kind, at, bars});
    at += bars;
  }
  if (at != total) throw std::runtime_error(song.name + ": sections leave bars unused");
  return out;
}

Pcm renderSong(const Song& song, Pcm* pitched) {
  const Timeline tl = makeTimeline(song);
  Buses buses(tl.frames, song.rumble > 0.0f);
  std::vector<int64_t> kicks;
  renderKicks(song, tl, buses, kicks);
  uint64_t id = 1;
  for (const auto& d : song.drums) renderDrumPart(song, tl, buses, d, id++);
  renderLowHits(song, tl, buses);
  renderGrooveHits(song, tl, buses);
  for (const auto& r : song.riffs) renderRiff(song, tl, buses, r, 100 + id++);
  for (const auto& p : song.pads) renderPad(song, tl, buses, p, 200 + id++);
  for (const auto& a : song.arps) renderArp(song, tl, buses, a, 300 + id++);
  for (const auto& m : song.melodies) renderMelody(song, tl, buses, m, 400 + id++);
  renderFx(song, tl, buses);
  if (song.rumble > 0.0f) applyRumble(buses.rumbleSend, buses.bass, 1.0f);
  applyEnsemble(buses.musicL, buses.musicR, song.width);
  applyReverb(song.reverb, buses.reverbSend, buses.musicL, buses.musicR, song.reverbWet);
  DelaySpec delay = song.delay;
  delay.time = song.delaySteps * tl.stepSec;
  applyDelay(delay, buses.delaySend, buses.musicL, buses.musicR, song.delayWet);
  ReverbSpec room;
  room.rt60 = 0.8f;
  room.size = 0.55f;
  room.damping = 8000.0f;
  room.predelay = 0.008f;
  room.lowCut = 300.0f;
  applyReverb(room, buses.roomSend, buses.drumsL, buses.drumsR, song.roomWet);
  equalise(song, buses);

  Pcm pcm;
  duckAndMix(song, buses, kicks, pcm, pitched);
  normalise(song, pcm, pitched);
  return pcm;
}

}  // namespace musicgen
