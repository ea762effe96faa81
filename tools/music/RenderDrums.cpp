// The song's drums: the kicks, the drum parts and the groove's low and tuned hits.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "Grooves.hpp"
#include "RenderParts.hpp"

namespace musicgen {

namespace {

// The kick with its click silent: added to a full kick at some weight, it changes the body alone.
std::vector<float> kickBody(const Song& song) {
  KickSpec body = song.kick;
  body.click = 0.0f;
  return recordShot(toSample(2.0), [&](Sink& rec) { renderKick(body, rec, 0, 1.0f, mix(song.seed, 1000)); });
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

}  // namespace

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

}  // namespace musicgen
