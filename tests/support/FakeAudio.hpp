#pragma once
// In-memory audio graph and media elements: they keep what was asked of them for the tests
// to read, and let a test drive what the platform would do (events, settling, time passing).
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/AudioGraph.hpp"
#include "platform/Media.hpp"

namespace fakes {

class FakeMedia : public platform::Media {
 public:
  struct Element {
    std::string src;
    platform::MediaListeners listeners;
    bool loop = false;
    std::string preload;
    bool preservesPitch = true;
    double volume = 1;
    double rate = 1;
    bool paused = true;
    double currentTime = 0;
    double duration = std::numeric_limits<double>::quiet_NaN();
    int playRequests = 0;
  };
  std::map<platform::MediaId, Element> elements;
  // false: play requests are refused, as under an autoplay policy
  bool allowPlay = true;
  // true: play requests wait in `pendingPlays` until settle(); else they settle at once
  bool deferPlays = false;
  double lag = 0;

  platform::MediaId create(std::string_view src, platform::MediaListeners listeners) override;
  void setLoop(platform::MediaId id, bool loop) override { elements.at(id).loop = loop; }
  void setPreload(platform::MediaId id, std::string_view preload) override { elements.at(id).preload = preload; }
  void setPreservesPitch(platform::MediaId id, bool p) override { elements.at(id).preservesPitch = p; }
  void setVolume(platform::MediaId id, double v) override { elements.at(id).volume = v; }
  double volume(platform::MediaId id) override { return elements.at(id).volume; }
  void setPlaybackRate(platform::MediaId id, double r) override { elements.at(id).rate = r; }
  double playbackRate(platform::MediaId id) override { return elements.at(id).rate; }
  void play(platform::MediaId id, std::function<void(bool)> settled) override;
  void pause(platform::MediaId id) override { elements.at(id).paused = true; }
  bool paused(platform::MediaId id) override { return elements.at(id).paused; }
  double currentTime(platform::MediaId id) override { return elements.at(id).currentTime; }
  void setCurrentTime(platform::MediaId id, double s) override { elements.at(id).currentTime = s; }
  double duration(platform::MediaId id) override { return elements.at(id).duration; }
  double startLag() override { return lag; }

  // Settles the oldest waiting play request.
  void settle(bool ok);
  // Moves every playing element on by `seconds` of real time at its rate; one that reaches
  // its known end loops or stops and fires "ended".
  void advance(double seconds);
  void fireCanPlayThrough(platform::MediaId id);
  void fireError(platform::MediaId id);
  void fireEnded(platform::MediaId id);
  // The element created for this source, 0 when none.
  platform::MediaId bySrc(const std::string& src) const;
  std::vector<platform::MediaId> playing() const;

 private:
  struct Pending {
    platform::MediaId id;
    std::function<void(bool)> settled;
  };
  std::deque<Pending> pendingPlays_;
  int next_ = 1;
};

class FakeAudioGraph : public platform::AudioGraph {
 public:
  struct Node {
    std::string kind;  // "destination", "gain", "source", "analyser"
    platform::AudioContextId ctx = 0;
    double gain = 0;
    platform::MediaId media = 0;
    int fftSize = 0;
    double smoothing = 0;
  };
  struct Tone {
    platform::AudioContextId ctx;
    platform::AudioNodeId output;
    platform::ToneVoice voice;
    double at;  // the context time it started at
  };
  struct Noise {
    platform::AudioContextId ctx;
    platform::AudioNodeId output;
    platform::NoiseVoice voice;
    double at;
  };
  struct Context {
    std::string state = "running";
    double time = 0;
    double outputLatency = 0;
    double baseLatency = 0;
    platform::AudioNodeId destination = 0;
  };

  // false: the platform has no audio context
  bool available = true;
  // the state of a newly made context
  std::string initialState = "running";
  // false: resume requests fail
  bool resumeSucceeds = true;
  // media whose routing into a context fails
  std::vector<platform::MediaId> unroutable;
  std::string sessionType;

  std::map<platform::AudioContextId, Context> contexts;
  std::map<platform::AudioNodeId, Node> nodes;
  std::vector<std::pair<platform::AudioNodeId, platform::AudioNodeId>> connections;
  std::vector<Tone> tones;
  std::vector<Noise> noises;
  int flushes = 0;
  int resumeRequests = 0;
  // the spectrum an analyser reports, 64 bins; zeros when unset
  std::map<platform::AudioNodeId, std::array<std::uint8_t, 64>> spectra;

  platform::AudioContextId createContext() override;
  std::string state(platform::AudioContextId ctx) override { return contexts.at(ctx).state; }
  void resume(platform::AudioContextId ctx, std::function<void(bool)> done) override;
  double currentTime(platform::AudioContextId ctx) override { return contexts.at(ctx).time; }
  double sampleRate(platform::AudioContextId) override { return 48000; }
  double outputLatency(platform::AudioContextId ctx) override { return contexts.at(ctx).outputLatency; }
  double baseLatency(platform::AudioContextId ctx) override { return contexts.at(ctx).baseLatency; }
  platform::AudioNodeId destination(platform::AudioContextId ctx) override { return contexts.at(ctx).destination; }
  platform::AudioNodeId createGain(platform::AudioContextId ctx, double gain) override;
  void setGain(platform::AudioNodeId gain, double value) override { nodes.at(gain).gain = value; }
  platform::AudioNodeId createMediaSource(platform::AudioContextId ctx, platform::MediaId media) override;
  platform::AudioNodeId createAnalyser(platform::AudioContextId ctx, int fftSize, double smoothing) override;
  void connect(platform::AudioNodeId from, platform::AudioNodeId to) override { connections.emplace_back(from, to); }
  void getByteFrequencyData(platform::AudioNodeId analyser, std::span<std::uint8_t> out) override;
  void tone(platform::AudioContextId ctx, platform::AudioNodeId output, const platform::ToneVoice& v) override {
    tones.push_back({ctx, output, v, contexts.at(ctx).time});
  }
  void noise(platform::AudioContextId ctx, platform::AudioNodeId output, const platform::NoiseVoice& v) override {
    noises.push_back({ctx, output, v, contexts.at(ctx).time});
  }
  void flush() override { ++flushes; }
  void setAudioSessionType(std::string_view type) override { sessionType = type; }

  // The analyser fed by this media element, 0 when none.
  platform::AudioNodeId analyserOf(platform::MediaId media) const;
  std::size_t countNodes(const std::string& kind) const;

 private:
  platform::AudioNodeId add(Node node);
  int next_ = 1;
};

}  // namespace fakes
