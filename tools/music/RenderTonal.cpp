// The song's tonal parts (riffs, pads, arpeggios) and its melodies.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenderParts.hpp"

namespace musicgen {

// Notes must come in time order. A note joins when it starts within a microsecond of the last
// one's end and has the same pan: its pitch becomes a bend, timed from the joined note's start.
// Three notes of 0.1 s at 0, 0.1 and 0.2 become one of 0.3 s with bends at 0.1 and 0.2. Velocity
// and cutoff stay those of the first note.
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

namespace {

// A chord root more than a fifth above the key's root sounds an octave lower in riffs, so
// the bass stays in its register whatever the chord.
int foldedRoot(const Theory& th, int chordDeg) {
  // The root splits into whole octaves and a remainder of 0 to 11, also for negative offsets. A
  // remainder of 7 stays, 8 becomes -4 and 10 becomes -2.
  int off = th.offset(chordDeg);
  int pc = ((off % 12) + 12) % 12;
  int oct = off - pc;
  return pc > 7 ? oct + pc - 12 : oct + pc;
}

// One struck note of the pattern: step counts sixteenths from the start of the song, len is in
// sixteenths and grows with each hold token.
struct RiffEvent {
  int64_t step;
  int len;
  int deg;  // relative to the chord root
  bool accent;
  bool tiedFromPrevious;
};

// Stacks thirds on the chord's root, then moves each note by octaves into the twelve semitones
// from center - 6 up to center + 5. Around 60, a 67 drops to 55, so chords come out inverted and
// neighbouring ones stay close. Sorting puts the lowest note first, which renderPad takes as its
// base pitch.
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

}  // namespace

// Works in two passes: the pattern becomes events with their full held lengths, then events become
// notes. A note's length depends on whether the next event is tied to it, so the events must be
// complete first.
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
      // The pattern counts from the section's start, so each section begins it afresh. Twelve
      // tokens wrap inside the bar: the section's second bar starts at token 4.
      const std::string& tok = toks[(inSec * 16 + j) % n];
      int64_t step = static_cast<int64_t>(bar) * 16 + j;
      if (tok == "-") {
        // A hold lengthens the last event only while it still sounds; after a rest or a silent bar
        // it does nothing.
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
    // The interval is measured in the scale from the unfolded chord root, then set on the folded
    // one. With steps 0 2 3 5 7 8 10, chord 5 and degree 2 give 12 - 8 = 4 above a root folded to
    // -4, which lands on part.base itself.
    float pitch = static_cast<float>(part.base + foldedRoot(th, chord) + th.offset(chord + e.deg) - th.offset(chord));
    bool nextTied = i + 1 < events.size() && events[i + 1].tiedFromPrevious;
    Note note;
    note.time = tl.stepTime(e.step);
    double len = e.len * tl.stepSec;
    // A note that slides into the next keeps its full length, so the bend comes without a gap; the
    // gate shortens only the end of a slid run.
    note.length = nextTied ? len : len * part.gate;
    note.pitch = pitch;
    note.vel = e.accent ? 1.0f : 0.78f;
    const auto& sec = tl.sectionAt(bar);
    note.cutoffMul = std::pow(brightness(sec, tl.barInSection(bar) + (e.step % 16) / 16.0), part.brightness);
    // slid notes join the one before: a slide has no new attack
    if (e.tiedFromPrevious && !line.empty()) {
      Note& last = line.back();
      // Bend times count from the start of the joined note, which may lie several events back.
      // Only pitch and length carry over: the run keeps its first event's velocity and cutoff.
      last.bends.emplace_back(static_cast<float>(note.time - last.time), pitch);
      last.length = note.time + note.length - last.time;
      continue;
    }
    line.push_back(note);
  }
  // The seed comes from the song, the part's id and the note's start, not from a running counter,
  // so adding a note elsewhere leaves this one's seed unchanged.
  for (const auto& n : line) renderSynth(part.synth, sink, n, mix(mix(song.seed, id), toSample(n.time)));
}

void renderPad(const Song& song, const Timeline& tl, Buses& buses, const PadPart& part, uint64_t id) {
  const Theory th{song.root, modeSteps(song.mode)};
  Sink sink(buses, part.route);
  // Sounds the chord of the given bar as one renderChord call: the lowest note is the pitch and
  // the others are offsets from it, so 55 60 64 becomes 55 with 0, 5, 9. A gateSec of 0 means the
  // full lenSteps.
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
      // A held chord ends at a change of section or chord, where the part stops playing, or at the
      // next multiple of chordBars from the section's start. With chordBars 2, a chord repeated
      // over four bars is therefore struck twice.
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
  // A stab can be played only once its length is known, so it waits here until a new stab, a rest,
  // a silent bar or the song's end closes it. With none open, this does nothing.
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
        // The stab keeps the chord of the bar it starts in, even when it is held over the bar line
        // into another chord.
        openBar = bar;
      } else {
        flush();
      }
    }
  }
  // A stab held to the last step has nothing after it to close it.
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
    // One octave shift serves the whole bar, chosen so that the chord's root lies near the centre.
    // The arpeggio keeps its shape, where voicing would fold each note separately.
    int shift = 0;
    while (rootNote + shift < part.center - 6) shift += 12;
    while (rootNote + shift >= part.center + 6) shift -= 12;
    for (int j = 0; j < 16; j += rate) {
      const std::string& tok = toks[((inSec * 16 + j) / rate) % toks.size()];
      if (tok == "." || tok == "-") continue;
      int k = std::stoi(tok);
      // Index 4 is the third an octave up (2 + 7 steps above the chord root); index -1 is the
      // fifth an octave down (4 - 7).
      int deg = chord + TONES[((k % 3) + 3) % 3] + 7 * floorDiv(k, 3);
      int64_t step = static_cast<int64_t>(bar) * 16 + j;
      Note n;
      n.time = tl.stepTime(step);
      n.length = rate * tl.stepSec * part.gate;
      n.pitch = static_cast<float>(th.midi(deg) + shift);
      n.vel = (j % 4 == 0) ? 1.0f : 0.8f;
      n.cutoffMul = std::pow(brightness(sec, inSec + j / 16.0), part.brightness);
      // Only sounding notes advance the count, so the sides keep alternating across rests and
      // bars.
      n.pan = part.panSwing * ((count++ % 2) ? 1.0f : -1.0f);
      line.push_back(n);
    }
  }
  // Joining needs a gate of 1, since a shorter one leaves gaps, and equal pans, so notes that
  // swing left and right stay separate.
  if (part.legato) line = joinLegato(line);
  for (const auto& n : line) renderSynth(part.synth, sink, n, mix(mix(song.seed, id), toSample(n.time)));
}

// ---- melodies ----

namespace {

struct MotifNote {
  int step;  // within the 2-bar unit
  int len;
  int deg;  // scale degree relative to the key's root
};

// Finds where notes start and how long they last; the degrees stay 0 until shapeLine fills them.
// "x--.-x" gives a note of 3 steps at 0 and one of 1 step at 5: the hold after the rest is
// ignored.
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
  // x runs from 0 to 1 along the line and the result is in scale steps. The arch climbs from 0 to
  // 5, then ends at -2.
  switch (contour) {
    case 0: return x < 0.6 ? 5.0 * x / 0.6 : 5.0 - 7.0 * (x - 0.6) / 0.4;    // up to a peak, then down
    case 1: return x < 0.5 ? -4.0 * x / 0.5 : -4.0 + 6.0 * (x - 0.5) / 0.5;  // down, then back up
    case 2: return 3.0 - 6.0 * x;                                            // falling
    default: return -2.0 + 7.0 * x;                                          // rising
  }
}

// Writes the degrees of the notes from index `from` on and leaves the earlier ones alone. The
// random draws happen in note order, so an added or removed draw changes the notes after it for
// the same seed.
void shapeLine(std::vector<MotifNote>& notes, size_t from, int startDeg, int lo, int hi, Rng& rng, int contour) {
  const size_t n = notes.size();
  if (n == 0) return;
  const double span = std::max(1, notes.back().step + notes.back().len - notes[from].step);
  // When continuing a line, the contour is shifted to pass through the kept note: a falling one
  // starts at 3, so from degree 8 the base is 5.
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
    // Comes after the leap limit: once the previous note is in range, this can only bring the new
    // one nearer to it.
    deg = std::clamp(deg, lo, hi);
    // A repeated note usually moves one step the way the contour is heading, or the other way at
    // the edge of the range.
    if (deg == prev && i > from && rng.chance(0.7f)) {
      int dir = contourAt(contour, std::min(1.0, x + 0.1)) >= contourAt(contour, x) ? 1 : -1;
      if (deg + dir > hi || deg + dir < lo) dir = -dir;
      deg += dir;
    }
    notes[i].deg = deg;
    prev = deg;
  }
}

// Chord tones lie at most three steps apart, so three steps either way always find one. Doubling
// the distance and adding 1 below breaks ties upward: over chord 0, degree 1 goes to 2 and degree
// 5 to 4.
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

// Everything random comes from part.seed, so a part has the same phrase wherever it plays. An
// empty rhythm returns an empty phrase, which renderMelody takes as nothing to play.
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
  // Drawn even when the part sets its contour, so that setting one does not shift the draws that
  // follow.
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
  // With the centre at degree 9, home is 7; after a last note of 12 the tonic at 14 is nearer and
  // is taken, unless it lies above hi.
  int home = centerDeg - ((centerDeg % 7) + 7) % 7;  // the tonic nearest below the centre
  if (std::abs(home + 7 - last) < std::abs(home - last)) home += 7;
  if (home > hi) home -= 7;
  // The resolving note starts on the second bar's downbeat and lasts three beats, leaving the
  // fourth free before the next phrase.
  p.cadence.push_back({16, 12, home});
  return p;
}

}  // namespace

void renderMelody(const Song& song, const Timeline& tl, Buses& buses, const MelodyPart& part, uint64_t id) {
  const Theory th{song.root, modeSteps(song.mode)};
  const Phrase phrase = makePhrase(part, th);
  if (phrase.a.empty()) return;
  for (int bar = 0; bar < tl.bars; bar += 2) {
    const auto& sec = tl.sectionAt(bar);
    int inSec = tl.barInSection(bar);
    if (!plays(part.on, sec, inSec)) continue;
    // Eight bars make a round: motif, answer, motif with a varied tail, cadence. It restarts with
    // each section.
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
      // Notes on a half bar or at least a beat long are pulled to the chord; short ones between
      // them may pass through other scale degrees.
      bool strong = mn.step % 8 == 0 || mn.len >= 4;
      // the drop's second half states the theme higher: the track's climax
      const bool peak = sec.kind == 'D' && tl.barInSection(b) >= sec.bars / 2;
      // the theme's return varies its tail: the second half climbs a step, as a sequence
      const int varied = unit == 2 && k >= notes.size() / 2 ? 1 : 0;
      // Lifting comes before the pull to the chord, so raised strong notes still fit the harmony:
      // degree 3 lifted by 2 over chord 0 is 5, then 4.
      const int lifted = mn.deg + varied + (peak ? part.climax : 0);
      int deg = strong ? nearestChordTone(lifted, chord) : lifted;
      int64_t step = static_cast<int64_t>(bar) * 16 + mn.step;
      int len = mn.len;
      int64_t sectionEnd = static_cast<int64_t>(sec.startBar + sec.bars) * 16;
      // A note held past the section's last bar is cut at its end, so it does not sound into the
      // next section.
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
    // Lines are joined within one two-bar unit, so each unit starts with a new attack.
    if (part.legato) line = joinLegato(line);
    for (const auto& n : line) renderSynth(part.synth, sink, n, mix(mix(song.seed, id), toSample(n.time)));
  }
}

}  // namespace musicgen
