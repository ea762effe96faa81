// The music player's analysis of what plays: the track's audible position for the beat
// clock, the beat pulse, the spectrum bands, the attack envelope and the energy ratio. Each
// has a fallback on the caller's clock, so the beat lives on in silence.
#include <algorithm>
#include <cmath>

#include "audio/Mix.hpp"
#include "audio/MusicManager.hpp"
#include "platform/Platform.hpp"

namespace audio {

namespace {
constexpr int FFT_SIZE = 128;
constexpr double SMOOTHING = 0.75;
constexpr std::size_t FLUX_HISTORY = 90;
constexpr int ATTACK_BINS = 28;  // the lowest 45 % of the bins: kick and bass

double band(const Spectrum& bins, double from, double to) {
  int a = static_cast<int>(std::floor(SPECTRUM_BINS * from));
  int b = std::max(a + 1, static_cast<int>(std::floor(SPECTRUM_BINS * to)));
  double sum = 0;
  for (int k = a; k < b; ++k) sum += bins[k];
  return sum / (b - a) / 255.0;
}
}  // namespace

void MusicManager::setupAnalysis() {
  auto& graph = platform_.audio;
  if (audioCtx) return;
  audioCtx = graph.createContext();
  if (!audioCtx) return;  // no synthesis graph here: the music plays on without analysis
  // The analysers read the tracks as they are; only what is heard passes the mix gain.
  analysisOut = graph.createGain(audioCtx, MUSIC_MIX_GAIN);
  graph.connect(analysisOut, graph.destination(audioCtx));
  for (auto& t : tracks)
    if (&t == current() || t.target > 0 || t.playPending) hearThroughAnalysis(t);
}

// A track is led through its analyser the first time it plays, not all at the start: each
// one takes the page its media element, and the first one starts the media framework.
void MusicManager::hearThroughAnalysis(TrackEntry& t) {
  auto& graph = platform_.audio;
  if (!audioCtx || t.analysed) return;
  t.analysed = true;  // tried once: a track the graph cannot take plays on without analysis
  platform::AudioNodeId source = graph.createMediaSource(audioCtx, t.audio);
  platform::AudioNodeId analyser = source ? graph.createAnalyser(audioCtx, FFT_SIZE, SMOOTHING) : 0;
  if (!analyser) return;
  graph.connect(source, analyser);
  graph.connect(analyser, analysisOut);
  t.analyser = analyser;
}

double MusicManager::bpm() const {
  for (const auto& t : tracks)
    if (currentName && t.key == *currentName) return t.bpm;
  return DEFAULT_BPM;
}

double MusicManager::latency() {
  auto& graph = platform_.audio;
  if (!audioCtx) return 0;
  double out = graph.outputLatency(audioCtx);
  if (out > 0) return out;
  double base = graph.baseLatency(audioCtx);
  return base > 0 ? base : 0;
}

double MusicManager::trackTime(double fallbackTime) {
  auto& p = platform_;
  TrackEntry* cur = current();
  if (!cur || p.media.paused(cur->audio)) return fallbackTime;
  double ct = p.media.currentTime(cur->audio);
  if (!(ct > 0)) return fallbackTime;
  double wall = p.clock.now() / 1000.0;
  if (!cur->ctAnchor || ct != cur->ctAnchorValue) {
    cur->ctAnchorValue = ct;
    cur->ctAnchor = wall;
  }
  double extrapolated = cur->ctAnchorValue + (wall - *cur->ctAnchor) * p.media.playbackRate(cur->audio);
  // What is heard now, not what is being decoded: the output's latency and whatever the
  // engine's decoder leaves in front of beat 0.
  return std::max(0.0, extrapolated - latency() - p.media.startLag());
}

double MusicManager::beatPulse(double fallbackTime) {
  double t = trackTime(fallbackTime);
  double x = t * bpm() / 60.0;
  double phase = x - std::floor(x);
  return std::pow(1 - phase, 2.4);
}

MusicBands MusicManager::getBands(double fallbackTime) {
  TrackEntry* cur = current();
  if (cur && cur->analyser && audioCtx) {
    platform_.audio.getByteFrequencyData(cur->analyser, cur->freqData);
    const Spectrum& f = cur->freqData;
    return MusicBands{band(f, 0, 0.12), band(f, 0.12, 0.4), band(f, 0.4, 0.85), {f.begin(), f.end()}};
  }
  double p = beatPulse(fallbackTime);
  return MusicBands{p, 0.7 * p, 0.4 * p, {}};
}

double MusicManager::getImpact(double wallTime) {
  TrackEntry* cur = current();
  if (!cur) return 0;
  if (!cur->lastImpactTime) cur->lastImpactTime = wallTime;
  double dt = std::clamp(wallTime - *cur->lastImpactTime, 0.0, 0.1);
  cur->lastImpactTime = wallTime;
  if (!cur->analyser || !audioCtx) {
    double p = beatPulse(wallTime);
    return std::max(0.0, (p - 0.55) / 0.45);
  }
  platform_.audio.getByteFrequencyData(cur->analyser, cur->freqData);
  if (!cur->prevFreqData) cur->prevFreqData = Spectrum{};
  double flux = 0;
  for (int k = 0; k < ATTACK_BINS; ++k) flux += std::max(0, int(cur->freqData[k]) - int((*cur->prevFreqData)[k]));
  *cur->prevFreqData = cur->freqData;
  double fluxNorm = flux / (ATTACK_BINS * 255.0);
  cur->fluxHistory.push_back(fluxNorm);
  if (cur->fluxHistory.size() > FLUX_HISTORY) cur->fluxHistory.pop_front();
  double floor = 0;
  for (double v : cur->fluxHistory) floor += v;
  floor /= static_cast<double>(cur->fluxHistory.size());
  if (fluxNorm > floor * 1.6 + 0.015 && cur->impact < 0.3) cur->impact = 1;
  cur->impact *= std::exp(-9 * dt);
  return cur->impact;
}

double MusicManager::getEnergyRatio(double level, double wallTime) {
  TrackEntry* cur = current();
  if (!cur) return 1;
  if (!cur->lastEnergyTime) {
    cur->lastEnergyTime = wallTime;
    cur->fastEnergy = cur->slowEnergy = level;
  }
  double dt = std::clamp(wallTime - *cur->lastEnergyTime, 0.0, 0.5);
  cur->lastEnergyTime = wallTime;
  cur->fastEnergy += (level - cur->fastEnergy) * (1 - std::exp(-dt / 1.2));
  cur->slowEnergy += (level - cur->slowEnergy) * (1 - std::exp(-dt / 9));
  return cur->fastEnergy / std::max(cur->slowEnergy, 0.05);
}

}  // namespace audio
