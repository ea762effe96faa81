/*
 * Turns single musical events into samples and adds them to the mix. A Sink resolves a Route once
 * into raw pointers and gains, and the render functions then work out the event's full length,
 * clip it to the track with clampLength, run their oscillators, noise, filters and envelopes, and
 * push the result through the Sink. Output is summed into the buffers, so events may overlap. A
 * hit that repeats can be rendered once through recordShot and mixed in later with addShot. Noise
 * and random phases come from an Rng built from the caller's seed, so the order of draws inside a
 * function shapes its sound.
 */
#include "Instruments.hpp"

#include <cmath>

namespace musicgen {

// Every bus except the rumble send has the track's full length, so one sample index serves a bus
// and its sends alike. The rumble send stays empty unless asked for, and Sink has to check for
// that.
Buses::Buses(int64_t n, bool rumble)
    : length(n),
      drumsL(n),
      drumsR(n),
      bass(n),
      musicL(n),
      musicR(n),
      reverbSend(n),
      delaySend(n),
      roomSend(n),
      rumbleSend(rumble ? n : 0) {}

// The Sink keeps raw pointers into the buses and owns nothing, so the Buses must outlive it and
// its buffers must not be reallocated meanwhile.
Sink::Sink(Buses& b, const Route& r) : rev_(r.reverb), dly_(r.delay), rum_(r.rumble), length_(b.length) {
  switch (r.bus) {
    case Bus::Drums:
      left_ = b.drumsL.data();
      right_ = b.drumsR.data();
      break;
    case Bus::Bass:
      left_ = b.bass.data();
      // A null right pointer marks a mono target: add and addBlock then write half the sum of both
      // sides. A centred mono sample v arrives as 0.5 * (v + v) = v, but panned hard to one side
      // it arrives as 0.5 * v.
      right_ = nullptr;
      break;
    case Bus::Music:
      left_ = b.musicL.data();
      right_ = b.musicR.data();
      break;
  }
  // The one reverb level of a route feeds a different buffer for drums than for the other buses.
  reverb_ = r.bus == Bus::Drums ? b.roomSend.data() : b.reverbSend.data();
  delay_ = b.delaySend.data();
  rumble_ = b.rumbleSend.data();
  // add and addBlock write through this pointer whenever the rumble level is not zero, so a
  // missing buffer has to force the level to zero whatever the route asks for.
  if (!rumble_) rum_ = 0.0f;
  // balance law: the centre keeps unity on both sides
  gl_ = r.gain * std::min(1.0f, 1.0f - r.pan);
  // With gain 1 and pan 0.5 the left gain is 0.5 and the right stays 1; at pan -1 the left is 1
  // and the right 0. Panning only turns the far side down and never boosts the near one.
  gr_ = r.gain * std::min(1.0f, 1.0f + r.pan);
}

// The send pointers are null here, and the zero send levels are what keep add and addBlock from
// touching them. Unity gains leave the recording unscaled, so that the route is applied only when
// the shot is replayed.
Sink::Sink(float* mono, int64_t length)
    : left_(mono),
      right_(nullptr),
      reverb_(nullptr),
      delay_(nullptr),
      rumble_(nullptr),
      gl_(1.0f),
      gr_(1.0f),
      rev_(0.0f),
      dly_(0.0f),
      rum_(0.0f),
      length_(length) {}

// Both ends are clipped: a start of -10 skips the first ten samples of the shot, and a 100-sample
// shot at 30 in a track of 50 plays only 20. A start past the end gives a count of zero or less,
// and the loop does not run.
void Sink::addShot(const std::vector<float>& shot, int64_t start, float vel) {
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(shot.size()), length_ - start);
  for (int64_t i = std::max<int64_t>(0, -start); i < n; ++i) addMono(start + i, shot[i] * vel);
}

// The buffer starts at zero and the temporary Sink adds into it, so only samples that are exactly
// zero at the end are trimmed; quiet ones stay. A render that writes nothing gives an empty shot,
// which addShot replays as silence.
std::vector<float> recordShot(int64_t maxLength, const std::function<void(Sink&)>& render) {
  std::vector<float> shot(maxLength);
  Sink sink(shot.data(), maxLength);
  render(sink);
  // trim the silent end
  size_t end = shot.size();
  while (end > 0 && shot[end - 1] == 0.0f) --end;
  shot.resize(end);
  return shot;
}

// Rounds to the nearest sample instead of truncating, so a time that falls a hair short of a
// sample through floating-point error still lands on it.
int64_t toSample(double seconds) { return static_cast<int64_t>(std::llround(seconds * RATE)); }

namespace {

// The factor that, applied once per sample, brings a level to 1/e (about 0.368) after tau seconds.
// The floor of one sample avoids a division by zero: a tau of 0 gives exp(-1) per step. Envelopes
// stepped once per block pass tau / BLOCK, which makes the same decay take the same time.
float decayCoef(float tau) { return std::exp(-1.0f / std::max(1.0f, tau * RATE)); }

// The classic six-square metal of analogue hats, at ratios that do not line up.
struct Metal {
  float phase[6];
  float dt[6];
  // Draws six start phases from the caller's generator, so where a Metal is constructed among the
  // other draws affects the noise that follows.
  explicit Metal(float baseHz, Rng& rng) {
    static const float RATIOS[6] = {1.0f, 1.4832f, 1.8003f, 2.5464f, 2.6304f, 3.8971f};
    for (int i = 0; i < 6; ++i) {
      dt[i] = baseHz * RATIOS[i] / RATE;
      phase[i] = rng.uniform();
    }
  }
  // plain squares: their aliases land high, where the hats are filtered anyway
  float tick() {
    float s = 0.0f;
    for (int i = 0; i < 6; ++i) {
      phase[i] = wrap(phase[i] + dt[i]);
      s += phase[i] < 0.5f ? 1.0f : -1.0f;
    }
    // Six squares of +1 or -1 are scaled back to -1..1: with four high and two low the result is
    // (4 - 2) / 6, or a third.
    return s * (1.0f / 6.0f);
  }
};

// How much of an event fits before the end of the track.
int64_t clampLength(const Sink& out, int64_t start, int64_t len) {
  // In a track of 1000 samples, an event of 300 at 900 gets 100, and one at 1000 or later gets 0,
  // on which the callers return early. Only the far end is checked, so start must not be negative.
  if (start >= out.length()) return 0;
  return std::min(len, out.length() - start);
}

}  // namespace

// A sine with a falling pitch forms the body and a burst of filtered noise the click. Each has its
// own decay, and they share the attack ramp, the final fade and the gain.
void renderKick(const KickSpec& k, Sink& out, int64_t start, float vel, uint64_t seed) {
  // Five time constants after the hold the body is down to exp(-5), under 1% of its level, and the
  // fade below takes it the rest of the way.
  const int64_t full = toSample(k.hold + k.decay * 5.0f);
  const int64_t len = clampLength(out, start, full);
  // After eight time constants the click is at about 0.03%, so its noise and two filters can stop
  // long before the body does.
  const int64_t clickLen = std::min(len, toSample(k.clickTau * 8.0f));
  if (len <= 0) return;
  Rng rng(seed);
  Svf hp, lp, bodyFilter[2];
  hp.set(k.clickHp, 0.6f);
  lp.set(k.clickLp, 0.6f);
  const float pc = decayCoef(k.pitchTau), zc = decayCoef(k.zapTau);
  const float bc = decayCoef(k.decay), cc = decayCoef(k.clickTau);
  const int64_t attack = std::max<int64_t>(1, toSample(0.0004));
  const int64_t hold = toSample(k.hold);
  const int64_t fade = toSample(k.decay * 1.5f);
  // Scales the clipper so that a crest of the sine at 1 comes out at 1 again: more drive adds
  // overtones, not peak level.
  const float norm = k.drive > 0.0f ? 1.0f / softClip(1.0f + k.drive) : 1.0f;
  // the body starts at its crest: the attack is one sharp step on the beat's own sample
  float pe = 1.0f, ze = 1.0f, body = 1.0f, ce = 1.0f, phase = 0.25f;
  const float g = k.gain * vel;
  for (int64_t i = 0; i < len; ++i) {
    // With the default spec the pitch starts at 48 + 122 = 170 Hz, and one pitchTau later it is 48
    // + 122 * 0.368, about 93 Hz. The zap is a second, separate fall on top of it.
    float hz = k.endHz + (k.startHz - k.endHz) * pe + k.zapHz * ze;
    pe *= pc;
    ze *= zc;
    phase += hz / RATE;
    if (phase >= 1.0f) phase -= 1.0f;
    float a = i < attack ? static_cast<float>(i) / attack : 1.0f;
    if (i >= hold) body *= bc;
    const float clean = fastSin(phase);
    float v = clean;
    if (k.drive > 0.0f) {
      // the overtones the drive adds are low-passed, the sine itself keeps its sharp start
      float added = softClip(clean * (1.0f + k.drive)) * norm - clean;
      if (k.bodyLp > 0.0f) {
        // The cutoff is reset on each sample because it follows the sweep: at a bodyLp of 2.5 it
        // goes from 425 Hz at a pitch of 170 Hz to 120 Hz at 48 Hz. The two filters run in series
        // for a steeper slope.
        for (auto& f : bodyFilter) f.set(hz * k.bodyLp, 0.6f);
        for (auto& f : bodyFilter) added = f.lp(added);
      }
      v += added;
    }
    v *= body;
    // The click is added after the body's envelope, so the body's hold and decay do not shape it.
    if (i < clickLen) {
      float n = lp.lp(hp.high(rng.bipolar()));
      v += n * ce * k.click;
      ce *= cc;
    }
    // The fade counts back from the full length, not the clipped one, so a hit near the end of the
    // track keeps the same samples as any other for as long as it lasts.
    if (full - i < fade) a *= static_cast<float>(full - i) / fade;
    out.addMono(start + i, v * a * g);
  }
}

// Several short noise bursts run into one long tail. With three bursts 9 ms apart they start at 0,
// 9 and 18 ms, and only the last rings with the tail's decay.
void renderClap(const ClapSpec& c, Sink& out, int64_t start, float vel, uint64_t seed) {
  const float lastBurst = c.spread * (c.bursts - 1);
  const int64_t full = toSample(lastBurst + c.tail * 7.0f);
  const int64_t len = clampLength(out, start, full);
  if (len <= 0) return;
  Rng rng(seed);
  Svf bp, hp;
  bp.set(c.bandHz, c.q);
  hp.set(c.lowCut, 0.7f);
  const int64_t spread = toSample(c.spread);
  const float burstC = decayCoef(0.0045f), tailC = decayCoef(c.tail), toneC = decayCoef(0.05f);
  float env = 0.0f, tone = 1.0f, phase = 0.0f;
  const int64_t attack = toSample(0.0003);
  for (int64_t i = 0; i < len; ++i) {
    // A spread that rounds to zero samples makes every sample part of the last burst, which avoids
    // dividing by zero and leaves a single hit with a tail.
    int64_t burst = spread > 0 ? i / spread : c.bursts;
    int64_t within = spread > 0 ? i % spread : i;
    bool last = burst >= c.bursts - 1;
    // The last burst counts from its own start without wrapping. Otherwise the attack would fire
    // again after each further spread and the tail would become a row of bursts.
    if (last) within = i - spread * (c.bursts - 1);
    if (within < attack) {
      // Taking the maximum lets a new burst rise out of what is left of the previous one, without
      // first dropping to zero and clicking.
      env = std::max(env, static_cast<float>(within + 1) / attack);
    } else {
      env *= last ? tailC : burstC;
    }
    float n = bp.band(rng.bipolar());
    n = hp.high(n) * 2.0f;
    float v = n * env;
    if (c.tone > 0.0f) {
      phase += c.toneHz / RATE;
      // The tone has a decay of its own, started once for the whole clap, so the later bursts do
      // not strike it again.
      v += fastSin(phase) * tone * c.tone * std::min(1.0f, static_cast<float>(i) / attack);
      tone *= toneC;
    }
    if (full - i < 200) v *= static_cast<float>(full - i) / 200.0f;
    out.addMono(start + i, v * c.gain * vel);
  }
}

void renderHat(const HatSpec& h, Sink& out, int64_t start, float vel, uint64_t seed) {
  const int64_t full = toSample(h.attack + h.decay * 5.5f);
  const int64_t len = clampLength(out, start, full);
  if (len <= 0) return;
  Rng rng(seed);
  Metal metal(420.0f, rng);
  Svf f[4];
  // Four high-passes in series give a slope far steeper than one could, so little of the noise or
  // metal leaks below hpHz.
  for (auto& s : f) s.set(h.hpHz, 0.75f);
  const int64_t attack = std::max<int64_t>(1, toSample(h.attack));
  const float dc = decayCoef(h.decay);
  float env = 1.0f;
  for (int64_t i = 0; i < len; ++i) {
    // A metal of 0.4 mixes 0.6 of the noise with 0.8 of the squares; 0 leaves noise alone and 1
    // the squares alone.
    float v = rng.bipolar() * (1.0f - h.metal) + metal.tick() * h.metal * 2.0f;
    for (auto& s : f) v = s.high(v);
    float a = i < attack ? static_cast<float>(i) / attack : env;
    // The decay waits until the attack is over, so the ramp hands over to an envelope that is
    // still at 1.
    if (i >= attack) env *= dc;
    if (full - i < 400) a *= static_cast<float>(full - i) / 400.0f;
    out.addMono(start + i, v * a * h.gain * vel);
  }
}

void renderCrash(Sink& out, int64_t start, float vel, float decay, uint64_t seed) {
  const int64_t full = toSample(decay * 6.0f);
  const int64_t len = clampLength(out, start, full);
  if (len <= 0) return;
  Rng rng(seed);
  Metal metal(560.0f, rng);
  // kept above the kick's attack band, so the beats under a cymbal still stand out
  Svf hl[2], hr[2], ll, lr;
  for (auto& f : hl) f.set(9000.0f, 0.7f);
  for (auto& f : hr) f.set(9300.0f, 0.7f);
  ll.set(16000.0f, 0.6f);
  lr.set(16500.0f, 0.6f);
  const int64_t attack = toSample(0.0015);
  const float dc = decayCoef(decay);
  float env = 1.0f;
  for (int64_t i = 0; i < len; ++i) {
    float m = metal.tick() * 0.6f;
    // Each side gets its own noise while the metal is common to both, which makes the cymbal wide
    // but keeps its ring in the centre.
    float l = rng.bipolar() + m, r = rng.bipolar() + m;
    for (auto& f : hl) l = f.high(l);
    for (auto& f : hr) r = f.high(r);
    l = ll.lp(l);
    r = lr.lp(r);
    float a = i < attack ? static_cast<float>(i) / attack : env;
    if (i >= attack) env *= dc;
    if (full - i < 400) a *= static_cast<float>(full - i) / 400.0f;
    out.add(start + i, l * a * vel, r * a * vel);
  }
}

void renderRide(Sink& out, int64_t start, float vel, uint64_t seed) {
  const float decay = 0.32f;
  const int64_t full = toSample(decay * 6.0f);
  const int64_t len = clampLength(out, start, full);
  if (len <= 0) return;
  Rng rng(seed);
  Svf f[4];
  for (auto& s : f) s.set(11800.0f, 0.8f);
  // the bell of the cymbal is metal, not a pair of sines: pure tones held this long stand
  // out of the spectrum as whistles
  Metal metal(610.0f, rng);
  const int64_t attack = toSample(0.0008);
  const float dc = decayCoef(decay);
  float env = 1.0f;
  for (int64_t i = 0; i < len; ++i) {
    float v = rng.bipolar() * 0.7f + metal.tick() * 0.5f;
    for (auto& s : f) v = s.high(v);
    float a = i < attack ? static_cast<float>(i) / attack : env;
    if (i >= attack) env *= dc;
    if (full - i < 200) a *= static_cast<float>(full - i) / 200.0f;
    out.addMono(start + i, v * a * vel);
  }
}

// It uses no noise and takes no seed, so equal specs give identical hits.
void renderPitchedDrum(const PitchedDrumSpec& d, Sink& out, int64_t start, float vel) {
  const int64_t full = toSample(d.decay * 6.0f);
  const int64_t len = clampLength(out, start, full);
  if (len <= 0) return;
  const float pc = decayCoef(d.sweepTau), dc = decayCoef(d.decay);
  const int64_t attack = toSample(d.attack);
  const float fade = static_cast<float>(d.fade);
  float pe = 1.0f, env = 1.0f, phase = 0.0f;
  for (int64_t i = 0; i < len; ++i) {
    // With the default spec the pitch starts at 90 * 1.7 = 153 Hz and is near 113 Hz after one
    // sweepTau, closing in on 90 Hz.
    phase += d.hz * (1.0f + d.sweep * pe) / RATE;
    pe *= pc;
    float a = i < attack ? static_cast<float>(i) / attack : env;
    if (i >= attack) env *= dc;
    // full - i is at least 1 inside the loop, so a fade of 0 never enters this branch and never
    // divides by zero.
    if (full - i < d.fade) a *= static_cast<float>(full - i) / fade;
    float v = fastSin(phase);
    // The clipping comes before the envelope, so the tone keeps its colour as it rings down and
    // only its level falls.
    if (d.clip > 0.0f) v = softClip(v * d.clip);
    out.addMono(start + i, v * a * vel);
  }
}

void renderTunedHit(const TunedHitSpec& h, Sink& out, int64_t start, float hz, float vel, uint64_t seed) {
  const int64_t full = toSample(h.decay * 6.0f);
  const int64_t len = clampLength(out, start, full);
  if (len <= 0) return;
  const float pc = decayCoef(h.sweepTau);
  static constexpr std::array<float, 6> HARMONIC{1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f};
  std::array<float, 6> env{}, coef{}, phase{};
  for (size_t k = 0; k < env.size(); ++k) {
    // Gain and velocity are folded into the starting levels here and in the snap, which is why the
    // output below is written without them. For the decays that follow, harmonic 1 keeps the full
    // 0.09 s of the default spec, while harmonic 8 divides it by 5.2 and gets about 17 ms.
    env[k] = h.partials[k] * h.gain * vel;
    // the higher partials ring shorter, as on a struck skin
    coef[k] = decayCoef(h.decay / (0.4f + 0.6f * HARMONIC[k]));
  }
  const int64_t attack = toSample(0.0008), fade = toSample(0.004);
  Rng rng(seed);
  Svf snap;
  snap.set(h.snapHz, 0.9f);
  const float snapC = decayCoef(0.006f);
  float se = h.snap * h.gain * vel;
  float pe = 1.0f;
  for (int64_t i = 0; i < len; ++i) {
    // The sweep bends the fundamental before the harmonics are taken from it, so the partials keep
    // their exact ratios while the pitch falls.
    const float f = hz * (1.0f + h.sweep * pe) / RATE;
    pe *= pc;
    float v = 0.0f;
    for (size_t k = 0; k < env.size(); ++k) {
      phase[k] = wrap(phase[k] + f * HARMONIC[k]);
      v += fastSin(phase[k]) * env[k];
      env[k] *= coef[k];
    }
    // Once the snap is inaudible its noise and filter are skipped; with a snap of 0 they never
    // run.
    if (se > 1e-5f) {
      v += snap.band(rng.bipolar()) * se;
      se *= snapC;
    }
    if (i < attack) v *= static_cast<float>(i) / static_cast<float>(attack);
    if (full - i < fade) v *= static_cast<float>(full - i) / static_cast<float>(fade);
    out.addMono(start + i, v);
  }
}

void renderRiser(Sink& out, int64_t start, int64_t len0, float fromHz, float toHz, float vel, uint64_t seed) {
  const int64_t len = clampLength(out, start, len0);
  if (len <= 0) return;
  Rng rng(seed);
  Svf fl, fr;
  const int64_t fade = toSample(0.02);
  float l = 0.0f, r = 0.0f;
  // Pitch and level are updated once per block, and only the noise, the filters and the end fade
  // run per sample.
  for (int64_t i = 0; i < len; i += BLOCK) {
    // Progress is measured against the requested length, so a riser cut by the end of the track
    // keeps its curve instead of being squeezed into the space left.
    float x = static_cast<float>(i) / static_cast<float>(len0);
    // The rise is even in octaves: from 200 to 3200 Hz the halfway point is 800 Hz. Both
    // frequencies must be above zero.
    float hz = fromHz * std::pow(toHz / fromHz, x);
    fl.set(hz, 2.5f);
    fr.set(hz * 1.03f, 2.5f);
    float a = x * x * vel;
    int64_t end = std::min(len, i + BLOCK);
    for (int64_t j = i; j < end; ++j) {
      l = fl.band(rng.bipolar());
      r = fr.band(rng.bipolar());
      float g = a;
      if (len0 - j < fade) g *= static_cast<float>(len0 - j) / fade;
      out.add(start + j, l * g, r * g);
    }
  }
}

void renderSwell(Sink& out, int64_t start, int64_t len0, float vel, uint64_t seed) {
  // A swell that would begin before the track loses its front, so its end stays in place: a start
  // of -100 with length 500 becomes 0 with length 400, ending at 400 either way. Its curves then
  // run over the shortened length.
  if (start < 0) {
    len0 += start;
    start = 0;
  }
  const int64_t len = clampLength(out, start, len0);
  if (len <= 0) return;
  Rng rng(seed);
  Svf hl, hr, ll, lr;
  hl.set(5000.0f, 0.7f);
  hr.set(5200.0f, 0.7f);
  const int64_t fade = toSample(0.004);
  for (int64_t i = 0; i < len; i += BLOCK) {
    float x = static_cast<float>(i) / static_cast<float>(len0);
    // The low-pass opens by two octaves over the swell, on the left from 4000 Hz through 8000 Hz
    // at the middle to 16000 Hz.
    ll.set(4000.0f * std::pow(4.0f, x), 0.7f);
    lr.set(4200.0f * std::pow(4.0f, x), 0.7f);
    // The cube keeps the swell low for long, an eighth of its level at the halfway point, and puts
    // most of the rise at the end.
    float a = x * x * x * vel;
    int64_t end = std::min(len, i + BLOCK);
    for (int64_t j = i; j < end; ++j) {
      float g = a;
      if (len0 - j < fade) g *= static_cast<float>(len0 - j) / fade;
      out.add(start + j, ll.lp(hl.high(rng.bipolar())) * g, lr.lp(hr.high(rng.bipolar())) * g);
    }
  }
}

void renderSynth(const SynthSpec& s, Sink& out, const Note& n, uint64_t seed) {
  const float pitch = 0.0f;
  renderChord(s, out, n, &pitch, 1, seed);
}

// Renders in blocks: pitch, vibrato, filter cutoff and modulation are set once per block, then the
// sources are summed into two scratch buffers, which pass through filter, low cut, drive and
// envelope in that order before reaching the Sink.
void renderChord(const SynthSpec& s, Sink& out, const Note& n, const float* offsets, int voices, uint64_t seed) {
  const int64_t start = toSample(n.time);
  if (start >= out.length()) return;
  // The release is triggered by an exact match with this sample, so it has to be one the loop
  // reaches; a negative gate would leave the note held until maxLen.
  const int64_t gate = std::max<int64_t>(1, toSample(n.length));
  const int64_t tail = toSample(s.amp.release * 7.0f + 0.01f);
  const bool cutByEnd = gate + tail >= out.length() - start;
  const int64_t maxLen = std::min(out.length() - start, gate + tail);
  Rng rng(seed);
  Adsr amp(s.amp), fenv(s.fenv);

  // one oscillator per chord tone and unison voice, all through one filter and envelope
  constexpr int MAX_OSC = 24;
  const int uni = std::clamp(s.unison, 1, 7);
  // The phase arrays hold 24 oscillators, so chord tones that do not fit are dropped: a unison of
  // 7 leaves room for 3 tones.
  voices = std::clamp(voices, 1, MAX_OSC / uni);
  const int oscCount = uni * voices;
  float sawPhase[MAX_OSC], pulsePhase[MAX_OSC];
  float ratio[MAX_OSC], panL[MAX_OSC], panR[MAX_OSC];
  for (int v = 0; v < voices; ++v) {
    float tone = std::exp2(offsets[v] / 12.0f);
    float chordPan = voices > 1 ? (static_cast<float>(v) / (voices - 1) - 0.5f) * s.spread : 0.0f;
    for (int u = 0; u < uni; ++u) {
      int o = v * uni + u;
      // x runs from -0.5 to 0.5 across the unison. Three voices at a detune of 20 cents sit at
      // -10, 0 and +10 cents, and the same x spreads them left to right.
      float x = uni > 1 ? static_cast<float>(u) / (uni - 1) - 0.5f : 0.0f;
      ratio[o] = tone * std::exp2(x * s.detune / 1200.0f);
      float p = std::clamp(x * 2.0f * s.spread + chordPan, -1.0f, 1.0f);
      panL[o] = std::min(1.0f, 1.0f - p);
      panR[o] = std::min(1.0f, 1.0f + p);
      sawPhase[o] = rng.uniform();
      pulsePhase[o] = rng.uniform();
    }
  }
  // Without spread, or with a single oscillator, both sides carry the same signal, so only the
  // left is filtered and it is copied to the right afterwards.
  const bool stereo = s.spread > 0.0f && oscCount > 1;
  const bool hasOsc = s.saw > 0.0f || s.pulse > 0.0f;
  // Detuned voices with random phases add in power rather than in level, so four of them are
  // scaled by 0.5 to sound about as loud as one.
  const float uniNorm = 1.0f / std::sqrt(static_cast<float>(uni));
  const int poles = s.steep ? 2 : 1;

  float toneRatio[MAX_OSC], voicePanL[MAX_OSC], voicePanR[MAX_OSC];
  float subPhase[MAX_OSC], sinePhase[MAX_OSC], modPhase[MAX_OSC], triPhase[MAX_OSC];
  // Sub, sine, FM and triangle have one phase per chord tone and take no part in the unison. Sine
  // and modulator start at zero, so the FM attack is alike on each note, while sub and triangle
  // start at random.
  for (int v = 0; v < voices; ++v) {
    toneRatio[v] = std::exp2(offsets[v] / 12.0f);
    float p = voices > 1 ? (static_cast<float>(v) / (voices - 1) - 0.5f) * s.spread : 0.0f;
    voicePanL[v] = std::min(1.0f, 1.0f - p);
    voicePanR[v] = std::min(1.0f, 1.0f + p);
    subPhase[v] = rng.uniform();
    sinePhase[v] = 0.0f;
    modPhase[v] = 0.0f;
    triPhase[v] = rng.uniform();
  }
  Svf fl[2], fr[2];
  Svf cutL, cutR;
  if (s.lowCut > 0.0f) {
    cutL.set(s.lowCut, 0.7f);
    cutR.set(s.lowCut, 0.7f);
  }
  float pwmPhase = rng.uniform();
  float pitch = n.glideFrom >= 0.0f ? n.glideFrom : n.pitch;
  float target = n.pitch;
  size_t bend = 0;
  // the accent swells over a few milliseconds rather than jumping: no click in the spectrum
  float accentHi = 0.0f, accentLo = 0.0f;
  const float accentC = decayCoef(std::max(0.01f, s.fenv.decay) / BLOCK);
  const float accentRise = decayCoef(0.012f / BLOCK);
  const float glideC = s.glide > 0.0f ? decayCoef(s.glide / BLOCK) : 0.0f;
  const float fmC = decayCoef(s.fmDecay / BLOCK);
  float fmEnv = 1.0f;
  // Softer notes are also darker: a velocity of 0.5 multiplies the cutoff by 2 to the power -0.6,
  // about 0.66.
  const float velCut = std::exp2((n.vel - 1.0f) * 1.2f);
  const float driveNorm = s.drive > 0.0f ? 1.0f / softClip(1.0f + s.drive) : 1.0f;
  const float g = s.gain * n.vel;
  const float nl = std::min(1.0f, 1.0f - n.pan) * g, nr = std::min(1.0f, 1.0f + n.pan) * g;
  const int64_t endFade = toSample(0.003);

  float bl[BLOCK], br[BLOCK], env[BLOCK];
  for (int64_t i = 0; i < maxLen; i += BLOCK) {
    const int cnt = static_cast<int>(std::min<int64_t>(BLOCK, maxLen - i));
    // control rate
    float t = static_cast<float>(i) / RATE;
    // Bends must be sorted by time, since the scan stops at the first one not yet due. They take
    // effect at the start of a block, and if several are due at once the last one sets the target.
    while (bend < n.bends.size() && n.bends[bend].first <= t) {
      target = n.bends[bend++].second;
      accentHi = accentLo = s.bendAccent;
    }
    accentHi *= accentC;
    accentLo *= accentRise;
    // The two parts start equal, so the accent begins at zero; the second dies away faster, and
    // what remains rises and then falls with the filter envelope's decay.
    const float accent = accentHi - accentLo;
    // With no glide the factor is 0 and the pitch jumps to the target. Otherwise a slide from 60
    // to 67 stands at about 64.4 after one glide time.
    pitch = target + (pitch - target) * glideC;
    float vib = 0.0f;
    if (s.vibCents > 0.0f && t > s.vibDelay) {
      // Vibrato fades in over 0.4 s after its delay, so it is at half depth 0.2 s in.
      float depth = std::min(1.0f, (t - s.vibDelay) / 0.4f) * s.vibCents;
      vib = depth / 100.0f * fastSin(t * s.vibRate);
    }
    const float dt = midiHz(pitch + vib) / RATE;
    if (s.filter != SynthSpec::Filter::None) {
      // Key tracking is centred on note 60: at a keyTrack of 0.5, note 72 raises a 2000 Hz cutoff
      // to about 2828 Hz. The filter envelope's level is the one the previous block ended on, as
      // this block's ticks come later.
      float cut = s.cutoff * n.cutoffMul * velCut *
                  std::exp2(s.keyTrack * (pitch - 60.0f) / 12.0f + s.envOct * fenv.level() + accent);
      for (int p = 0; p < poles; ++p) {
        fl[p].set(cut, s.q);
        // The right filter takes over the left one's new coefficients but keeps its own state,
        // which saves computing them twice without mixing the channels' memories.
        fr[p] = Svf{fr[p].ic1, fr[p].ic2, fl[p].a1, fl[p].a2, fl[p].a3, fl[p].k};
      }
    }
    float width = s.width;
    if (s.pwm > 0.0f) {
      pwmPhase += s.pwmRate * BLOCK / RATE;
      width = std::clamp(s.width + s.pwm * fastSin(pwmPhase), 0.05f, 0.95f);
    }
    const float index = (s.fmSustain + (s.fmIndex - s.fmSustain) * fmEnv) * 0.159155f;
    fmEnv *= fmC;

    for (int j = 0; j < cnt; ++j) {
      // The gate closes on its exact sample even inside a block. The filter envelope is ticked per
      // sample too, though its level is read only once per block.
      if (i + j == gate) {
        amp.gateOff();
        fenv.gateOff();
      }
      env[j] = amp.tick();
      fenv.tick();
    }
    // The whole block is cleared, even when fewer samples are left, because the oscillator loop
    // below adds to all of it.
    std::fill(bl, bl + BLOCK, 0.0f);
    std::fill(br, br + BLOCK, 0.0f);
    if (hasOsc) {
      // Each oscillator's phase over the block in closed form, so the block vectorises.
      for (int u = 0; u < oscCount; ++u) {
        const float d = dt * ratio[u];
        const float inv = 1.0f / d;
        const float gl = panL[u] * uniNorm, gr = panR[u] * uniNorm;
        const float p0 = sawPhase[u], q0 = pulsePhase[u];
        const float sawLevel = s.saw, pulseLevel = s.pulse;
        for (int j = 0; j < BLOCK; ++j) {
          float p = wrap(p0 + static_cast<float>(j) * d);
          float v = sawLevel * (2.0f * p - 1.0f - blep(p, d, inv));
          float q = wrap(q0 + static_cast<float>(j) * d);
          // The pulse falls where q reaches width, and this phase is zero at that point, so the
          // second correction smooths the falling edge as the first does the rising one.
          float q2 = wrap(q + 1.0f - width);
          float sq = (q < width ? 1.0f : -1.0f) + blep(q, d, inv) - blep(q2, d, inv);
          v += pulseLevel * sq;
          bl[j] += v * gl;
          br[j] += v * gr;
        }
        // The phase moves on by the samples actually used, not by the full block computed above.
        sawPhase[u] = wrap(p0 + static_cast<float>(cnt) * d);
        pulsePhase[u] = wrap(q0 + static_cast<float>(cnt) * d);
      }
    }
    if (s.sub > 0.0f || s.sine > 0.0f || s.fm > 0.0f || s.tri > 0.0f) {
      for (int v = 0; v < voices; ++v) {
        const float d = dt * toneRatio[v];
        const float gl = voicePanL[v], gr = voicePanR[v];
        float& sub = subPhase[v];
        float& sine = sinePhase[v];
        float& mod = modPhase[v];
        float& tri = triPhase[v];
        for (int j = 0; j < cnt; ++j) {
          float m = 0.0f;
          if (s.sub > 0.0f) {
            sub += d * 0.5f;
            if (sub >= 1.0f) sub -= 1.0f;
            m += fastSin(sub) * s.sub;
          }
          if (s.sine > 0.0f || s.fm > 0.0f) {
            sine += d;
            if (sine >= 1.0f) sine -= 1.0f;
            if (s.sine > 0.0f) m += fastSin(sine) * s.sine;
            if (s.fm > 0.0f) {
              mod += d * s.fmRatio;
              if (mod >= 1.0f) mod -= 1.0f;
              m += fastSin(sine + index * fastSin(mod)) * s.fm;
            }
          }
          if (s.tri > 0.0f) {
            tri += d;
            if (tri >= 1.0f) tri -= 1.0f;
            // Folds the phase into a triangle that is 1 at phase 0, -1 at 0.5 and back at 1 at the
            // wrap.
            m += (4.0f * std::fabs(tri - 0.5f) - 1.0f) * s.tri;
          }
          bl[j] += m * gl;
          br[j] += m * gr;
        }
      }
    }
    if (s.noise > 0.0f) {
      for (int j = 0; j < cnt; ++j) {
        float m = rng.bipolar() * s.noise;
        bl[j] += m;
        br[j] += m;
      }
    }
    if (s.filter != SynthSpec::Filter::None) {
      for (int p = 0; p < poles; ++p) {
        for (int j = 0; j < cnt; ++j) {
          float b, h;
          // One tick yields all three responses, the low-pass as its result and the others through
          // b and h. With steep set, the second pass filters the first one's output again.
          float lo = fl[p].tick(bl[j], b, h);
          bl[j] = s.filter == SynthSpec::Filter::LowPass ? lo : s.filter == SynthSpec::Filter::BandPass ? b : h;
        }
        if (stereo) {
          for (int j = 0; j < cnt; ++j) {
            float b, h;
            float lo = fr[p].tick(br[j], b, h);
            br[j] = s.filter == SynthSpec::Filter::LowPass ? lo : s.filter == SynthSpec::Filter::BandPass ? b : h;
          }
        }
      }
    }
    if (s.lowCut > 0.0f) {
      for (int j = 0; j < cnt; ++j) bl[j] = cutL.high(bl[j]);
      if (stereo)
        for (int j = 0; j < cnt; ++j) br[j] = cutR.high(br[j]);
    }
    if (!stereo)
      for (int j = 0; j < cnt; ++j) br[j] = bl[j];
    // Drive comes before envelope and velocity, so a fading or soft note is saturated as much as a
    // loud one and only its level changes.
    if (s.drive > 0.0f) {
      for (int j = 0; j < cnt; ++j) {
        bl[j] = softClip(bl[j] * (1.0f + s.drive)) * driveNorm;
        br[j] = softClip(br[j] * (1.0f + s.drive)) * driveNorm;
      }
    }
    for (int j = 0; j < cnt; ++j) {
      float a = env[j];
      // a note cut by the end of the track fades instead of stopping dead
      if (cutByEnd && maxLen - (i + j) < endFade) a *= static_cast<float>(maxLen - (i + j)) / endFade;
      bl[j] *= a * nl;
      br[j] *= a * nr;
    }
    out.addBlock(start + i, bl, br, cnt);
    // A note whose envelope has finished stops here, without computing the rest of the reserved
    // tail.
    if (amp.done()) break;
  }
}

}  // namespace musicgen
