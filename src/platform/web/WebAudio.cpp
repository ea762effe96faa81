/*
 * Drives the browser's audio graph by passing integer ids to the functions of js/audio.js.
 * Contexts and nodes are numbered here, and that number is the handle both sides use. Most calls
 * cross over at once, but tone() and noise() only queue numbers, and nothing of a cue reaches the
 * library until flush() sends the batch. resume() parks its callback under a token, which
 * kl_audio_resumed() later looks up and runs.
 */
#include <map>
#include <string>
#include <vector>

#include "platform/web/GlueString.hpp"
#include "platform/web/WebAudioGlue.hpp"
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

namespace {
std::map<int, std::function<void(bool)>> resumes;
int nextToken = 1;
// Contexts, destinations and other nodes all draw from this counter, so an id names one thing
// only; starting at 1 leaves 0 for failure.
int nextNode = 1;
// Voices wait here until flush(): one crossing per batch, whatever a cue is made of.
std::vector<double> voices;
// Each queued record must be exactly this long, since flush() divides by it to count voices;
// noise() pads its six values with two zeros.
constexpr int VOICE_FIELDS = 8;
}  // namespace

// Uses up two ids, even on failure: the very first call takes 1 and 2 and returns 1, and
// destination(1) then gives 2.
platform::AudioContextId WebAudioGraph::createContext() {
  int id = nextNode++;
  int dest = nextNode++;
  if (!kl_audio_create_context(id, dest)) return 0;
  destinations_[id] = dest;
  return id;
}

std::string WebAudioGraph::state(platform::AudioContextId ctx) {
  return webglue::takeString(kl_audio_state(ctx)).value_or("closed");
}

void WebAudioGraph::resume(platform::AudioContextId ctx, std::function<void(bool)> done) {
  int token = nextToken++;
  // Stored before the call, so an answer that comes at once still finds it.
  resumes[token] = std::move(done);
  kl_audio_resume(ctx, token);
}

double WebAudioGraph::currentTime(platform::AudioContextId ctx) { return kl_audio_current_time(ctx); }
double WebAudioGraph::sampleRate(platform::AudioContextId ctx) { return kl_audio_sample_rate(ctx); }
double WebAudioGraph::outputLatency(platform::AudioContextId ctx) { return kl_audio_output_latency(ctx); }
double WebAudioGraph::baseLatency(platform::AudioContextId ctx) { return kl_audio_base_latency(ctx); }

platform::AudioNodeId WebAudioGraph::destination(platform::AudioContextId ctx) {
  auto it = destinations_.find(ctx);
  return it == destinations_.end() ? 0 : it->second;
}

platform::AudioNodeId WebAudioGraph::createGain(platform::AudioContextId ctx, double gain) {
  int id = nextNode++;
  kl_audio_create_gain(ctx, id, gain);
  return id;
}

void WebAudioGraph::setGain(platform::AudioNodeId gain, double value) { kl_audio_set_gain(gain, value); }

platform::AudioNodeId WebAudioGraph::createMediaSource(platform::AudioContextId ctx, platform::MediaId media) {
  int id = nextNode++;
  return kl_audio_create_media_source(ctx, id, media) ? id : 0;
}

platform::AudioNodeId WebAudioGraph::createAnalyser(platform::AudioContextId ctx, int fftSize, double smoothing) {
  int id = nextNode++;
  return kl_audio_create_analyser(ctx, id, fftSize, smoothing) ? id : 0;
}

void WebAudioGraph::connect(platform::AudioNodeId from, platform::AudioNodeId to) { kl_audio_connect(from, to); }

void WebAudioGraph::getByteFrequencyData(platform::AudioNodeId analyser, std::span<std::uint8_t> out) {
  kl_audio_byte_frequency_data(analyser, out.data(), static_cast<int>(out.size()));
}

void WebAudioGraph::tone(platform::AudioContextId ctx, platform::AudioNodeId output, const platform::ToneVoice& v) {
  voices.insert(voices.end(), {0.0, double(ctx), double(output), double(static_cast<int>(v.wave)), v.fromFreq, v.toFreq,
                               v.duration, v.volume});
}

void WebAudioGraph::noise(platform::AudioContextId ctx, platform::AudioNodeId output, const platform::NoiseVoice& v) {
  voices.insert(voices.end(), {1.0, double(ctx), double(output), v.duration, v.volume, v.filterFreq, 0.0, 0.0});
}

void WebAudioGraph::flush() {
  if (voices.empty()) return;
  // 16 queued numbers go out as 16 / 8 = 2 voices.
  kl_audio_voices(voices.data(), static_cast<int>(voices.size() / VOICE_FIELDS));
  voices.clear();
}

void WebAudioGraph::setAudioSessionType(std::string_view type) { kl_audio_session_type(std::string(type).c_str()); }

}  // namespace webplatform

extern "C" void kl_audio_resumed(int token, int ok) {
  using namespace webplatform;
  auto it = resumes.find(token);
  if (it == resumes.end()) return;
  auto done = std::move(it->second);
  // Erased before done runs, so done may start another resume while the map is already settled.
  resumes.erase(it);
  done(ok != 0);
}
